/*
 * Builds one triangle list per frame from the rain and the particle pool and draws it with a
 * single call. init() has to succeed before draw() is used. draw() then refills verts_ from
 * nothing: addRain() appends its streaks first, quad() adds the live particles in slot order, and
 * the list is uploaded and blended over the bound target. Each vertex carries its own colour and
 * look number, so one shader serves all the looks without a state change between them.
 */
#include "engine/render/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_program.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/particles.h"

namespace sky::render {
namespace {

// Positions arrive in world space, since the quads are built on the CPU. aLook is equal at all
// corners of a quad, so interpolation leaves it unchanged for the fragment shader's thresholds.
constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aLook;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vLook;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLook = aLook;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Looks: 0 a soft round puff, 1 a four-pointed spark, 2 a flat flake,
// 3 a glyph from the font atlas.
constexpr const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vLook;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  float r = length(vUv);
  float soft = 1.0 - smoothstep(0.35, 1.0, r);
  float spark = clamp((0.05 / (abs(vUv.x * vUv.y) + 0.03)) * (1.0 - r), 0.0, 1.0) + 0.8 * (1.0 - smoothstep(0.0, 0.35, r));
  float glyph = texture(uFont, vUv).r;
  float a = vLook < 0.5 ? soft : vLook < 1.5 ? spark : vLook < 2.5 ? 1.0 : glyph;
  fragColor = vec4(vColor.rgb, vColor.a * clamp(a, 0.0, 1.0));
}
)";

}  // namespace

// GL ignores the name 0 in these calls, so a pass whose init() stopped early can be destroyed too.
// The context that owns the objects must still be current.
ParticlePass::~ParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteProgram(prog_);
}

bool ParticlePass::init(std::string* error) {
  prog_ = buildProgram(kParticleVs, kParticleFs, error);
  if (!prog_) return false;
  uViewProj_ = uniform(prog_, "uViewProj");
  uFont_ = uniform(prog_, "uFont");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so vbo_ must be bound
  // before the attributes are set.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A vertex is ten floats: position at 0, uv at 3, colour at 5, look at 9. Offsets, struct and
  // shader locations have to change together.
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
  glBindVertexArray(0);
  // A full pool of single quads needs 1024 * 6 = 6144 vertices. Full rain adds up to 1560, so the
  // vector may still grow; clear() keeps what it has gained.
  verts_.reserve(ParticlePool::kCapacity * 6 + 64);
  return true;
}

// p0 and p1 are opposite corners, measured from c along right and up; uv0 belongs to p0 and uv1 to
// p1. The triangles a-b-d and a-d-e share the diagonal.
void ParticlePass::quad(Vec3 c, Vec3 right, Vec3 up, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const float* rgba,
                        float look) {
  auto at = [&](Vec2 p, Vec2 uv) {
    const Vec3 w = c + right * p.x + up * p.y;
    return Vertex{w.x, w.y, w.z, uv.x, uv.y, rgba[0], rgba[1], rgba[2], rgba[3], look};
  };
  const Vertex a = at(p0, uv0), b = at({p1.x, p0.y}, {uv1.x, uv0.y}), d = at(p1, uv1),
               e = at({p0.x, p1.y}, {uv0.x, uv1.y});
  for (const Vertex& v : {a, b, d, a, d, e}) verts_.push_back(v);
}

void ParticlePass::addRain(const Mat4& view, float now, float amount, Color colour) {
  // Each drop falls down a column of its own that wraps in a box around the
  // camera; the columns are fixed in the world, so the rain keeps its place
  // as the view scrolls. A few hundred thin quads: cheap on any rasteriser.
  constexpr int kMaxDrops = 260;
  constexpr float kWide = 30.0f, kHigh = 16.0f, kFall = 14.0f, kLength = 0.55f, kWidth = 0.022f;
  const Mat4 camWorld = glm::inverse(view);
  const Vec3 cam = Vec3(camWorld[3]);
  const Vec3 fall = glm::normalize(Vec3(0.18f, -1.0f, 0.0f));
  // This is half the streak's width, at right angles to the fall within the x-y plane; streaks do
  // not turn to face the camera.
  const Vec3 across = glm::normalize(glm::cross(fall, Vec3(0.0f, 0.0f, 1.0f))) * kWidth;
  // Rounds down, so 0.5 gives 130 drops. A drop's numbers depend on its index alone, so more rain
  // adds drops without moving the others.
  const int drops = static_cast<int>(std::clamp(amount, 0.0f, 1.0f) * kMaxDrops);
  // Scrambles an index into a repeatable fraction from 0 up to, but not including, 1. The 24 bits
  // kept fit a float exactly.
  const auto hash = [](std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return static_cast<float>(v & 0xffffffU) / static_cast<float>(0x1000000);
  };
  for (int i = 0; i < drops; ++i) {
    const auto n = static_cast<std::uint32_t>(i) * 3U;
    const float speed = kFall * (0.85f + 0.3f * hash(n + 2));
    const float drop = std::fmod(now * speed + hash(n + 1) * kHigh, kHigh);
    // Drops from the play plane to well behind it, fewer in front.
    const float z = -9.0f + 12.0f * hash(n);
    float x = hash(n + 7) * kWide + fall.x / -fall.y * drop;
    // Wraps x into the 30 units around the camera; the inner sum handles negative remainders. With
    // x = 20 and the camera at 100, -80 leaves -20, then 10, giving 95. With the camera at 101 the
    // result is 95 again.
    x = cam.x - kWide * 0.5f + std::fmod(std::fmod(x - cam.x, kWide) + kWide, kWide);
    const Vec3 head{x, cam.y + kHigh * 0.5f - drop, z};
    const float a = colour.a * (0.6f + 0.4f * hash(n + 5));
    const float rgba[4] = {colour.r, colour.g, colour.b, a};
    const Vec3 tail = head - fall * kLength;
    // Look 2 ignores the texture coordinates and keeps the full alpha, so uv can stay zero.
    for (const Vec3& v : {head - across, head + across, tail + across, head - across, tail + across, tail - across})
      verts_.push_back(Vertex{v.x, v.y, v.z, 0.0f, 0.0f, rgba[0], rgba[1], rgba[2], rgba[3], 2.0f});
  }
}

void ParticlePass::draw(const Mat4& view, const Mat4& viewProj, float now, TextureCache& textures, float rain,
                        Color colour) {
  const ParticlePool& pool = particlePool();
  verts_.clear();
  if (rain > 0.0f) addRain(view, now, rain, colour);
  // The camera's right and up in the world: quads face the viewer.
  const Vec3 right{view[0][0], view[1][0], view[2][0]};
  // GLM indexes by column first, so this reads the second row of the view matrix, which is the
  // camera's up axis without needing an inverse.
  const Vec3 up{view[0][1], view[1][1], view[2][1]};
  // Marked as tried before the font is known to exist, so a missing font is asked for once and
  // labels then draw nothing.
  if (!labelTried_) {
    labelTried_ = true;
    if (const Font* f = Font::shared(FontFace::Display))
      f->layout("+1", 100.0f, {-200, -60}, {200, 60}, TextAlign::Center, false, label_);
  }
  bool inverted = false;
  Mat4 toWorld(1.0f);
  for (const Particle& p : pool.particles()) {
    if (p.life <= 0.0f) continue;
    const float t = now - p.born;
    // Particles may be born in the future, as the later Collect sparks are, and wait here until
    // due. This matches the test in liveCount(), which ScenePass uses to notice a changing
    // picture.
    if (t < 0.0f || t >= p.life) continue;
    const float k = t / p.life;
    Vec3 c = p.origin + p.velocity * t - Vec3(0.0f, 0.5f * p.gravity * t * t, 0.0f);
    if (p.homing) {
      // The screen point at the particle's own depth, reached on a low arc,
      // slowly at first: the spark leaves the pick-up, then darts home.
      if (!inverted) {
        toWorld = glm::inverse(viewProj);
        inverted = true;
      }
      const Vec4 clip = viewProj * Vec4(p.origin, 1.0f);
      // Screen shares 0..1 become clip coordinates -1..1, multiplied by w because the division is
      // still to come. Keeping the origin's z and w puts the target at the same depth.
      const Vec4 at =
          toWorld * Vec4((p.toScreen.x * 2.0f - 1.0f) * clip.w, (p.toScreen.y * 2.0f - 1.0f) * clip.w, clip.z, clip.w);
      const Vec3 target = Vec3(at) / at.w;
      const float e = k * k;
      // Halfway through its life the spark has covered a quarter of the path. The sine adds up to
      // 0.8 units there and nothing at either end.
      c = p.origin + (target - p.origin) * e + up * (std::sin(k * 3.14159265f) * 0.8f);
    }
    const float size = p.size0 + (p.size1 - p.size0) * k;
    float rgba[4] = {p.color.r, p.color.g, p.color.b, p.color.a * (1.0f - k * k)};
    if (p.look == ParticleLook::Label) {
      // "+1" rises and fades; glyph quads come in font pixels (100 = size).
      const float s = size / 100.0f;
      for (const GlyphQuad& g : label_) quad(c, right, up, g.p0 * s, g.p1 * s, g.uv0, g.uv1, rgba, 3.0f);
      continue;
    }
    Vec3 r = right, u = up;
    if (p.spin != 0.0f) {
      const float a = p.spin * t, cs = std::cos(a), sn = std::sin(a);
      r = right * cs + up * sn;
      u = up * cs - right * sn;
    }
    // The enum's values are the shader's look numbers, so their order matters. Coordinates from -1
    // to 1 put radius 1 at the middle of each edge, where a soft puff has faded out.
    quad(c, r, u, {-size, -size}, {size, size}, {-1, -1}, {1, 1}, rgba, static_cast<float>(p.look));
  }
  if (verts_.empty()) return;
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so the target's alpha builds up as coverage instead of
  // being multiplied by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(prog_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures.font(FontFace::Display));
  glUniform1i(uFont_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  // Depth writes must be back on before the next frame, because glClear obeys this mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace sky::render
