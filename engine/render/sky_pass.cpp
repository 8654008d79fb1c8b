#include "engine/render/sky_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_program.h"

namespace sky::render {
namespace {

// The sky is drawn in bands of rows, and each band by the cheapest variant
// that gives the same picture there: clouds only where the cloud band can
// reach (CLOUDS), the scenery layers only between the lowest valley shade
// and the highest skyline (BACKDROP), and wholly below every skyline just
// the nearest layer's flat valley colour (BELOW).
constexpr const char* kSkyVs = R"(
uniform highp mat4 uInvViewProj;
uniform highp vec2 uRows;  // the band's lowest and highest clip-space y
out highp vec4 vFar;
void main() {
  // Two triangles over the band, corners picked by bits of the vertex id.
  vec2 p = vec2(((0x32 >> gl_VertexID) & 1) == 1 ? 1.0 : -1.0, ((0x2C >> gl_VertexID) & 1) == 1 ? uRows.y : uRows.x);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in highp vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform highp vec3 uCamPos;
uniform vec3 uCloudColor;
uniform float uCover;
uniform sampler2D uNoise;
uniform vec3 uDepthColor;
uniform vec3 uLayerNear;
#ifdef BACKDROP
// Skyline heights of the far (r), middle (g) and near (b) layers.
uniform sampler2D uSkyline;
uniform vec3 uLayerFar;

vec3 layer(vec3 c, vec3 colour, float top, float slope) {
  // Lighter along the skyline, darker towards the valley floor.
  float shade = 0.82 + 0.18 * smoothstep(top - 0.12, top, slope) + 0.1 * (1.0 - smoothstep(0.0, 0.006, top - slope));
  return mix(c, colour * shade, step(slope, top));
}
#endif
out vec4 fragColor;

void main() {
  // The view ray, homogeneous: its ratios need no normalising.
  highp vec3 d = vFar.xyz - uCamPos * vFar.w;
  highp float ahead = max(-d.z, 0.2 * abs(vFar.w));
  highp float slope = d.y / ahead;
#ifdef BELOW
  vec3 c = uLayerNear * 0.82;
#else
  highp float across = d.x / ahead;
  vec3 c = mix(uHorizon, uTop, sqrt(clamp(slope * 1.6 + 0.12, 0.0, 1.0)));
#ifdef CLOUDS
  // Clouds on a far backdrop that scrolls slowly with the camera.
  highp vec2 uv = vec2(across + uCamPos.x * 0.004, slope);
  float band = smoothstep(0.0, 0.2, slope) * (1.0 - smoothstep(0.7, 1.3, slope));
  float n = texture(uNoise, uv * vec2(0.22, 0.55)).r;
  float edge = 1.0 - uCover;
  float cloud = smoothstep(edge - 0.06, edge + 0.2, n) * band * step(0.001, uCover);
  c = mix(c, uCloudColor * (0.8 + 0.2 * smoothstep(edge, edge + 0.3, n)), cloud * 0.92);
#endif
#ifdef BACKDROP
  // Nearer layers scroll faster and stand in front of further ones.
  highp vec3 x = vec3(across) * vec3(40.0, 28.0, 18.0) + uCamPos.x * vec3(0.08, 0.25, 0.6);
  x *= 1.0 / 64.0;
  vec3 top = vec3(texture(uSkyline, vec2(x.x, 0.5)).r, texture(uSkyline, vec2(x.y, 0.5)).g,
                  texture(uSkyline, vec2(x.z, 0.5)).b) * 0.4 - 0.14 + uCamPos.y * 0.004;
  c = layer(c, uLayerFar, top.x, slope);
  c = layer(c, mix(uLayerNear, uLayerFar, 0.5), top.y, slope);
  c = layer(c, uLayerNear, top.z, slope);
#endif
#endif
  // Below the horizon the view sinks into the drop.
  c = mix(c, uDepthColor, smoothstep(-0.02, -0.35, slope));
  fragColor = vec4(c, 1.0);
}
)";

// Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen with no diagonal seam. Its depth is that of the far plane, so under a less-or-equal depth
// test it shows only where nothing nearer was drawn.
constexpr const char* kCompositeVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each sky texel covers 2x2 pixels; a nearest lookup is cheaper on a
// software rasteriser than a fetch at the pixel's own position.
constexpr const char* kCompositeFs = R"(
uniform sampler2D uSky;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uSky, vUv); }
)";

// A tiling value-noise picture (a few octaves) the sky's clouds are read
// from; made once, the same on every run.
std::vector<unsigned char> cloudNoise(int size) {
  std::vector<float> acc(static_cast<std::size_t>(size * size), 0.0f);
  // The state of this xorshift generator must not be 0, or it would yield nothing but zeros.
  std::uint32_t seed = 0x9e3779b9u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<float>(seed & 0xffffu) / 65535.0f;
  };
  float weight = 0.5f, total = 0.0f;
  // Each octave doubles the cells and halves the weight: 0.5, 0.25, 0.125 and 0.0625 for 4, 8, 16
  // and 32 cells. They add up to 0.9375, and dividing by that total brings the result back to the
  // full 0 to 1.
  for (int cells = 4; cells <= 32; cells *= 2) {
    std::vector<float> lattice(static_cast<std::size_t>(cells * cells));
    for (float& v : lattice) v = next();
    // Wraps both ways, so the cell after the last is the first again and the picture tiles without
    // a seam.
    auto at = [&](int x, int y) {
      return lattice[static_cast<std::size_t>(((y % cells + cells) % cells) * cells + (x % cells + cells) % cells)];
    };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Position in lattice cells: for size 128 and 4 cells, x = 48 is 1.5, halfway between
        // points 1 and 2.
        const float fx = static_cast<float>(x) * static_cast<float>(cells) / static_cast<float>(size);
        const float fy = static_cast<float>(y) * static_cast<float>(cells) / static_cast<float>(size);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        // Eases the blend to a slope of 0 at the lattice points, which would otherwise show as
        // creases.
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        acc[static_cast<std::size_t>(y * size + x)] += weight * (a + (b - a) * ty);
      }
    total += weight;
    weight *= 0.5f;
  }
  std::vector<unsigned char> out(acc.size());
  for (std::size_t i = 0; i < acc.size(); ++i)
    out[i] = static_cast<unsigned char>(std::clamp(acc[i] / total, 0.0f, 1.0f) * 255.0f + 0.5f);
  return out;
}

// Smooth 1D noise in [0, 1] that repeats every `period` units.
float noise1(float x, int period, std::uint32_t seed) {
  auto lattice = [&](int i) {
    // Hashes the wrapped index, so a point has the same height on each call without a table. The
    // unsigned arithmetic may overflow, which is well defined.
    std::uint32_t h = static_cast<std::uint32_t>((i % period + period) % period) * 747796405u + seed * 2891336453u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
  };
  // floor() and not a plain cast, which rounds towards zero and would make t negative for x below
  // 0.
  const float f = std::floor(x);
  const int i = static_cast<int>(f);
  float t = x - f;
  t = t * t * (3.0f - 2.0f * t);
  return lattice(i) + (lattice(i + 1) - lattice(i)) * t;
}

// The skylines of a backdrop's three layers over 64 units of x, which the
// sky shader repeats: far layer in red, middle in green, near in blue.
std::vector<unsigned char> skylines(Backdrop kind, int width) {
  std::vector<unsigned char> out(static_cast<std::size_t>(width) * 4, 0);
  constexpr float kSpan = 64.0f;
  for (int u = 0; u < width; ++u) {
    const float x = kSpan * static_cast<float>(u) / static_cast<float>(width);
    for (int l = 0; l < 3; ++l) {
      const float depth = static_cast<float>(2 - l);  // 2 far .. 0 near
      const auto seed = static_cast<std::uint32_t>(l + 1);
      float h = 0.0f;
      if (kind == Backdrop::Hills) {
        h = 0.02f + 0.07f * depth + (0.1f + 0.06f * depth) * noise1(x * 0.25f, 16, seed);
      } else if (kind == Backdrop::Trees) {
        const float p = x * 0.3125f + 0.37f * depth;
        const float f = (p - std::floor(p)) * 2.0f - 1.0f;
        const float crown = std::sqrt(std::max(0.0f, 1.0f - f * f));
        h = 0.02f + 0.05f * depth + (0.035f + 0.02f * depth) * crown + 0.03f * noise1(x * 0.5f, 32, seed);
      } else if (kind == Backdrop::Ridges) {
        const float sharp = 1.0f - std::fabs(noise1(x * 0.75f, 48, seed + 7) * 2.0f - 1.0f);
        h = 0.01f + 0.06f * depth + (0.06f + 0.05f * depth) * noise1(x * 0.25f, 16, seed) +
            0.045f * sharp * sharp * sharp;
      }
      out[static_cast<std::size_t>(u) * 4 + static_cast<std::size_t>(l)] =
          static_cast<unsigned char>(std::clamp(h / 0.4f, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return out;
}

Vec3 asVec3(Color c) { return {c.r, c.g, c.b}; }

// Where the shader's skyline heights sit: texture value * 0.4 - 0.14, lifted
// a little as the camera rises.
float skylineSlope(float texel, float camY) { return texel * 0.4f - 0.14f + camY * 0.004f; }

}  // namespace

SkyPass::~SkyPass() {
  for (Program& p : programs_) glDeleteProgram(p.id);
  glDeleteProgram(compositeProg_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &noiseTex_);
  glDeleteTextures(1, &skylineTex_);
}

// Looks up the same names for each variant, though the defines compile some of them out. GL
// reports -1 for those and ignores a glUniform call on -1, so use() can set one list for all.
bool SkyPass::initProgram(Program& p, const char* defines, std::string* error) {
  p.id = buildProgram(kSkyVs, kSkyFs, error, defines);
  if (!p.id) return false;
  Uniforms& u = p.u;
  u.top = uniform(p.id, "uTop");
  u.horizon = uniform(p.id, "uHorizon");
  u.invViewProj = uniform(p.id, "uInvViewProj");
  u.camPos = uniform(p.id, "uCamPos");
  u.cloudColor = uniform(p.id, "uCloudColor");
  u.cover = uniform(p.id, "uCover");
  u.noise = uniform(p.id, "uNoise");
  u.skyline = uniform(p.id, "uSkyline");
  u.layerNear = uniform(p.id, "uLayerNear");
  u.layerFar = uniform(p.id, "uLayerFar");
  u.depthColor = uniform(p.id, "uDepthColor");
  u.rows = uniform(p.id, "uRows");
  return true;
}

bool SkyPass::init(std::string* error) {
  static constexpr const char* kDefines[kVariants] = {"", "#define CLOUDS 1\n", "#define BACKDROP 1\n",
                                                      "#define CLOUDS 1\n#define BACKDROP 1\n", "#define BELOW 1\n"};
  for (int v = 0; v < kVariants; ++v)
    if (!initProgram(programs_[v], kDefines[v], error)) return false;
  compositeProg_ = buildProgram(kCompositeVs, kCompositeFs, error);
  if (!compositeProg_) return false;
  compositeSky_ = uniform(compositeProg_, "uSky");
  glGenVertexArrays(1, &vao_);

  constexpr int kNoise = 128;
  const std::vector<unsigned char> noise = cloudNoise(kNoise);
  glGenTextures(1, &noiseTex_);
  glBindTexture(GL_TEXTURE_2D, noiseTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoise, kNoise, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return true;
}

// Binds the skyline to unit 2, where use() points uSkyline, and makes it anew if the kind has
// changed. It leaves unit 0 active, which draw() relies on when it binds the noise next.
void SkyPass::useSkyline(Backdrop kind) {
  glActiveTexture(GL_TEXTURE2);
  if (!skylineTex_) glGenTextures(1, &skylineTex_);
  glBindTexture(GL_TEXTURE_2D, skylineTex_);
  if (kind != skylineKind_) {
    // Made again only when a scene with another kind of backdrop shows.
    constexpr int kWidth = 1024;
    const std::vector<unsigned char> px = skylines(kind, kWidth);
    // Lowest and highest height over all three layers. The fourth byte is an unused 0 and would
    // pull the minimum down. Linear filtering only blends neighbouring texels, so what the shader
    // reads stays within these limits.
    unsigned char low = 255, high = 0;
    for (std::size_t i = 0; i < px.size(); ++i)
      if (i % 4 != 3) {
        low = std::min(low, px[i]);
        high = std::max(high, px[i]);
      }
    skylineLow_ = static_cast<float>(low) / 255.0f;
    skylineHigh_ = static_cast<float>(high) / 255.0f;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    skylineKind_ = kind;
  }
  glActiveTexture(GL_TEXTURE0);
}

const SkyPass::Uniforms& SkyPass::use(int v) {
  const Program& p = programs_[v];
  glUseProgram(p.id);
  if (uniformsSet_ & (1 << v)) return p.u;
  uniformsSet_ |= 1 << v;
  const Environment& env = *env_;
  const Uniforms& u = p.u;
  glUniformMatrix4fv(u.invViewProj, 1, GL_FALSE, glm::value_ptr(inv_));
  glUniform3fv(u.top, 1, glm::value_ptr(asVec3(env.skyTop)));
  glUniform3fv(u.horizon, 1, glm::value_ptr(asVec3(env.skyHorizon)));
  glUniform3fv(u.camPos, 1, glm::value_ptr(camPos_));
  glUniform3fv(u.cloudColor, 1, glm::value_ptr(asVec3(env.cloudColor)));
  glUniform1f(u.cover, std::clamp(env.clouds, 0.0f, 1.0f));
  glUniform3fv(u.depthColor, 1, glm::value_ptr(asVec3(env.depthColor)));
  glUniform1i(u.noise, 0);
  glUniform3fv(u.layerNear, 1, glm::value_ptr(asVec3(env.backdropNear)));
  glUniform3fv(u.layerFar, 1, glm::value_ptr(asVec3(env.backdropFar)));
  glUniform1i(u.skyline, 2);
  return u;
}

// Picks the variant for the rows between clip-space heights y0 and y1. It may choose one that does
// more than needed, but must not leave out a part that would show, so in doubt it returns
// `everything`.
int SkyPass::variantFor(float y0, float y1) const {
  const bool backdrop = env_->backdrop != Backdrop::None;
  const int everything = kClouds | (backdrop ? kLayers : 0);
  // The view ray's slope over the band: a ratio of two linear functions of
  // the screen position, so it is the largest and smallest at the band's
  // corners, as long as the ray looks ahead everywhere in it.
  float lo = 1e30f, hi = -1e30f, wSign = 0.0f;
  for (float y : {y0, y1})
    for (float x : {-1.0f, 1.0f}) {
      // The corner's point on the far plane, kept homogeneous and turned into a ray just as in the
      // shader.
      const Vec4 far = inv_ * Vec4(x, y, 1.0f, 1.0f);
      const Vec3 d = Vec3(far) - camPos_ * far.w;
      const float s = far.w < 0.0f ? -1.0f : 1.0f;
      // If w changes sign between corners it passes 0 inside the band, and the corners no longer
      // bound the slope.
      if (wSign != 0.0f && s != wSign) return everything;
      wSign = s;
      // Slightly stricter than the shader's limit of 0.2, so that its `ahead` is plain -d.z over
      // the whole band. Written as a negation so that NaN also ends up here.
      if (!(-d.z > 0.21f * std::fabs(far.w))) return everything;
      const float slope = d.y / -d.z;
      lo = std::min(lo, slope);
      hi = std::max(hi, slope);
    }
  constexpr float kMargin = 0.01f;  // for the rounding between here and the shader
  int v = 0;
  // The same limits as in the shader: no clouds for a cover under 0.001, nor outside slopes 0 to
  // 1.3.
  if (std::clamp(env_->clouds, 0.0f, 1.0f) >= 0.001f && hi > -kMargin && lo < 1.3f + kMargin) v |= kClouds;
  if (backdrop) {
    // Every layer covers rows lower than its valley shade (0.12 below the
    // skyline) with its flat colour, and the nearest layer covers them all.
    if (hi < skylineSlope(skylineLow_, camPos_.y) - 0.12f - kMargin) return kBelow;
    if (lo < skylineSlope(skylineHigh_, camPos_.y) + kMargin) v |= kLayers;
  }
  return v;
}

namespace {

// Where the view ray through a clip-space point meets the sky, as the
// shader reads it: (across, slope).
Vec2 skyAt(const Mat4& inv, Vec3 camPos, float x, float y) {
  const Vec4 far = inv * Vec4(x, y, 1.0f, 1.0f);
  const Vec3 d = Vec3(far) - camPos * far.w;
  const float ahead = std::max(-d.z, 0.2f * std::fabs(far.w));
  return {d.x / ahead, d.y / ahead};
}

}  // namespace

SkyPass::Look SkyPass::lookOf(const Environment& env) {
  return {env.skyTop,       env.skyHorizon,  env.cloudColor, env.depthColor,
          env.backdropNear, env.backdropFar, env.clouds,     env.backdrop};
}

bool SkyPass::barelyMoved(const Environment& env, const Mat4& inv, Vec3 camPos) const {
  if (!drawn_.valid || !(lookOf(env) == drawn_.look)) return false;
  float across = 0.0f, slope = 0.0f;
  for (float y : {-1.0f, 1.0f})
    for (float x : {-1.0f, 1.0f}) {
      const Vec2 was = skyAt(drawn_.inv, drawn_.camPos, x, y), now = skyAt(inv, camPos, x, y);
      across = std::max(across, std::fabs(now.x - was.x));
      slope = std::max(slope, std::fabs(now.y - was.y));
    }
  // The far scenery scrolls with the camera: the nearest layer by a
  // thirtieth of its x; the skylines rise with its y.
  across += std::fabs(camPos.x - drawn_.camPos.x) / 30.0f;
  slope += std::fabs(camPos.y - drawn_.camPos.y) * 0.004f;
  const float wide = std::fabs(skyAt(inv, camPos, 1.0f, 0.0f).x - skyAt(inv, camPos, -1.0f, 0.0f).x);
  const float tall = std::fabs(skyAt(inv, camPos, 0.0f, 1.0f).y - skyAt(inv, camPos, 0.0f, -1.0f).y);
  if (!(wide > 0.0f && tall > 0.0f)) return false;
  constexpr float kStill = 0.5f;  // of one of the sky's pixels
  return across * static_cast<float>(target_.width()) / wide < kStill &&
         slope * static_cast<float>(target_.height()) / tall < kStill;
}

void SkyPass::draw(const Environment& env, const Mat4& viewProj, Vec3 camPos, int w, int h, bool mayKeep) {
  const int sw = std::max(1, (w + 1) / 2), sh = std::max(1, (h + 1) / 2);
  const Mat4 inv = glm::inverse(viewProj);
  if (mayKeep && target_.fbo() && sw == target_.width() && sh == target_.height() && barelyMoved(env, inv, camPos)) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo());
    return;
  }
  drawn_ = {true, lookOf(env), inv, camPos};
  target_.ensure(sw, sh);
  glActiveTexture(GL_TEXTURE0);  // the noise goes on unit 0 below
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo());
  glViewport(0, 0, sw, sh);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  env_ = &env;
  inv_ = inv;
  camPos_ = camPos;
  uniformsSet_ = 0;
  if (env.backdrop != Backdrop::None) useSkyline(env.backdrop);
  glBindTexture(GL_TEXTURE_2D, noiseTex_);
  glBindVertexArray(vao_);
  // Band edges on whole multiples of 4 rows: the software rasteriser shades
  // 4x4 blocks, and a block cut by an edge would be shaded twice.
  constexpr int kBands = 12;
  int runStart = 0, runVariant = -1, row0 = 0;
  auto flush = [&](int rowEnd) {
    if (runVariant < 0 || rowEnd <= runStart) return;
    const Uniforms& u = use(runVariant);
    glUniform2f(u.rows, 2.0f * static_cast<float>(runStart) / static_cast<float>(sh) - 1.0f,
                2.0f * static_cast<float>(rowEnd) / static_cast<float>(sh) - 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  };
  for (int b = 0; b < kBands; ++b) {
    const int row1 = b == kBands - 1 ? sh : std::min(sh, (sh * (b + 1) / kBands + 3) / 4 * 4);
    if (row1 <= row0) continue;
    const int v = variantFor(2.0f * static_cast<float>(row0) / static_cast<float>(sh) - 1.0f,
                             2.0f * static_cast<float>(row1) / static_cast<float>(sh) - 1.0f);
    if (v != runVariant) {
      flush(row0);
      runStart = row0;
      runVariant = v;
    }
    row0 = row1;
  }
  flush(sh);
}

void SkyPass::stretch() {
  glUseProgram(compositeProg_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.texture());
  glUniform1i(compositeSky_, 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace sky::render
