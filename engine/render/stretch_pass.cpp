#include "engine/render/stretch_pass.h"

#include "engine/render/gl_program.h"

namespace sky::render {
namespace {

constexpr const char* kStretchVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kStretchFs = R"(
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
  prog_ = buildProgram(kStretchVs, kStretchFs, error);
  if (!prog_) return false;
  tex_ = uniform(prog_, "uPicture");
  glGenVertexArrays(1, &vao_);
  return true;
}

void StretchPass::draw(GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(prog_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(tex_, 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

}  // namespace sky::render
