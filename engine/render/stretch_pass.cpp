/*
 * Draws a texture over the current viewport with one oversized triangle and no vertex buffers.
 * init must succeed before draw, which leaves its GL state changes in place for whatever is drawn
 * next.
 */
#include "engine/render/stretch_pass.h"

#include "engine/render/gl_program.h"

namespace sky::render {

namespace {

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3); clipping leaves the full viewport,
// with vUv from 0 to 1.
constexpr const char* kVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kFs = R"(
uniform sampler2D uPicture;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

}  // namespace

StretchPass::~StretchPass() {
  glDeleteProgram(prog_);
  glDeleteVertexArrays(1, &vao_);
}

bool StretchPass::init(std::string* error) {
  prog_ = buildProgram(kVs, kFs, error);
  if (!prog_) return false;
  picture_ = uniform(prog_, "uPicture");
  glGenVertexArrays(1, &vao_);
  return true;
}

void StretchPass::draw(GLuint picture) const {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glUseProgram(prog_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  glUniform1i(picture_, 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace sky::render
