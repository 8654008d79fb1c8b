#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene.h"
#include "engine/render/gl_program.h"
#include "engine/render/motion.h"
#include "engine/render/particles.h"
#include "engine/ui/ui_screen.h"
#include "platform/clock.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky::render {
namespace {

// Light, the soft shoulder on brightness and the haze are all worked out
// per vertex (faces of boxes are flat, round shapes finely cut): a pixel
// only blends its face's sunlit and shadowed colours by the shadow lookup,
// which keeps a software rasteriser's cost per pixel low.
constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aAo;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec3 uCamPos;
uniform vec3 uFog;
uniform vec2 uDepth;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uRim;
uniform float uGlow;
uniform vec3 uHaze;
uniform vec3 uDepthColor;
#ifdef SHADOWS
uniform highp mat4 uShadowMat;
uniform float uShadowOffset;
uniform float uShadowStrength;
out highp vec3 vShadow;
out vec3 vShade;  // the colour in shadow
#endif
out vec3 vLit;    // the colour in sunlight
#ifdef TEXTURED
// The material's layers for tops and sides, and 1 for a round shape (for a
// decal: 1 when it runs along its front in steps instead of once across).
uniform vec3 uMat;
out highp vec3 vUv;  // pattern coordinates and layer
out float vDetail;   // how much of the pattern the haze leaves
#endif
vec3 finish(vec3 c, vec2 fog) {
  // A soft shoulder on brightness, so sunlit tops keep their colour
  // instead of clipping to white; then the haze and the drop.
  float lum = max(dot(c, vec3(0.3, 0.55, 0.15)), 0.0001);
  float over = max(lum - 0.75, 0.0);
  c = min(c * ((lum - over + over / (1.0 + 2.5 * over)) / lum), vec3(1.0));
  return mix(mix(c, uDepthColor, fog.y), uHaze, fog.x);
}
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 v = normalize(uCamPos - world.xyz);
  float ndl = dot(n, -uLightDir);
  // A soft two-tone ramp rather than plain cosine falloff.
  float diffuse = smoothstep(-0.2, 0.9, ndl) * 0.8 + 0.2 * clamp(ndl, 0.0, 1.0);
  float hemi = 0.5 + 0.5 * n.y;
  float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  float rim = facing * facing * facing * (0.3 + 0.7 * hemi);
  float lit = 1.0 - uGlow;
  // Light that shadows do not take (ambient, glow), and sunlight and rim.
  vec3 base = uColor.rgb * (uAmbient * (0.45 + 0.35 * hemi) * aAo * lit + vec3(uGlow));
  vec3 sun = (uColor.rgb * uLightColor * (0.62 * diffuse * (0.7 + 0.3 * aAo)) + uRim.rgb * (uRim.a * rim)) * lit;
  // Haze behind the play plane; what lies below it sinks into the drop's colour.
  float back = clamp((-world.z - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  back = back * back * (3.0 - 2.0 * back);
  float drop = clamp((uDepth.x - world.y) / max(uDepth.y, 0.001), 0.0, 1.0) * (1.0 - back);
  vec2 fog = vec2(back * uFog.z, drop * (1.0 - 0.5 * uGlow));
  vLit = finish(base + sun, fog);
#ifdef TEXTURED
  // Laid in world units from the shape's own axes, so a pattern keeps its
  // size on any piece and runs on across neighbours: tops take the x-z
  // plane, sides their own plane; round shapes are laid along the view.
  vec3 axes = vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
  vec3 p = aPos * axes + uModel[3].xyz;
  vec3 an = abs(aNormal);
#ifdef DECAL
  // Once across the broad face of its thin box (the edges read a corner of
  // the layer, which is cut away: seen edge-on they would draw a line). A
  // fringe repeats along x at a step that does not match the ground's, so
  // the two do not line up into a grid.
  vec2 uv = vec2(0.002);
  bool broad = false;
  if (axes.y <= min(axes.x, axes.z)) {
    broad = an.y > 0.5;
    uv = aPos.xz + 0.5;
  } else if (axes.z <= axes.x) {
    broad = an.z > 0.5;
    uv = vec2(aPos.x + 0.5, 0.5 - aPos.y);
  } else {
    broad = an.x > 0.5;
    uv = vec2(aPos.z + 0.5, 0.5 - aPos.y);
  }
  if (broad && uMat.z > 0.5) uv.x = p.x * 0.37;
  vUv = vec3(broad ? uv : vec2(0.002), uMat.x);
#else
  vec2 uv = vec2(p.x, -p.y);
  float layer = uMat.y;
  if (uMat.z < 0.5) {
    if (an.y > 0.7) {
      uv = p.xz;
      layer = uMat.x;
    } else if (an.x > an.z) {
      uv = vec2(p.z, -p.y);
    }
  }
  vUv = vec3(uv * 0.5, layer);  // a layer covers 2 x 2 units
#endif
  vDetail = 1.0 - max(fog.x, fog.y);
#endif
#ifdef SHADOWS
  vShade = finish(base + sun * (1.0 - uShadowStrength), fog);
  // Looked up a little off the surface, so faces do not shadow themselves.
  vShadow = (uShadowMat * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vLit;
uniform vec4 uColor;
#ifdef SHADOWS
in vec3 vShade;
in highp vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
#ifdef TEXTURED
in highp vec3 vUv;
in float vDetail;
uniform mediump sampler2DArray uMaterials;
#endif
out vec4 fragColor;

void main() {
#ifdef SHADOWS
  // One filtered lookup (a 2x2 comparison) gives a soft edge; outside the
  // map is sunlit (the clamped edge texels compare as lit).
  vec3 c = mix(vShade, vLit, texture(uShadowMap, vShadow));
#else
  vec3 c = vLit;
#endif
#ifdef TEXTURED
  // Mid-grey leaves the colour as it is.
  float t = texture(uMaterials, vUv).r;
#ifdef DECAL
  if (t < 0.1) discard;  // outside the decal's shape
#endif
  c *= mix(1.0, 2.0 * t, vDetail);
#endif
  fragColor = vec4(c, uColor.a);
}
)";

// The unit quad lies flat, so its x and z, from -0.5 to 0.5, serve as the coordinates for the
// round falloff.
constexpr const char* kBlobVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec2 vLocal;
void main() {
  vLocal = aPos.xz;
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// Doubling the distance puts 1 at the middle of each edge. The blob is darkest up to 0.35 and gone
// at 1, so the quad's corners never show.
constexpr const char* kBlobFs = R"(
in vec2 vLocal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  float r = length(vLocal) * 2.0;
  fragColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

// Reads only attribute 0, the position, so the vertex arrays of the lit meshes can be used
// unchanged.
constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform highp mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The shadow frame buffer has no colour attachment, so this colour goes nowhere; only depth is
// kept.
constexpr const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// Whether a sphere reaches into the clip volume of `m` (world to clip).
bool inFrustum(const Mat4& m, Vec3 c, float radius) {
  // glm stores columns, so the rows of the matrix are gathered by hand. A point is inside when -w
  // <= x, y, z <= w, and each of those six tests is a sum or difference of two rows.
  const Vec4 rx{m[0][0], m[1][0], m[2][0], m[3][0]}, ry{m[0][1], m[1][1], m[2][1], m[3][1]},
      rz{m[0][2], m[1][2], m[2][2], m[3][2]}, rw{m[0][3], m[1][3], m[2][3], m[3][3]};
  const Vec4 planes[6] = {rw + rx, rw - rx, rw + ry, rw - ry, rw + rz, rw - rz};
  for (const Vec4& p : planes) {
    const float len = glm::length(Vec3(p));
    // The planes are not normalised, so the radius is scaled by the plane's length instead. The
    // test errs towards drawing: a sphere just outside a corner of the volume can pass.
    if (glm::dot(Vec3(p), c) + p.w < -radius * len) return false;
  }
  return true;
}

}  // namespace

ScenePass::~ScenePass() {
  for (auto& [s, m] : meshes_) destroyMesh(m);
  for (auto& [s, m] : coarse_) destroyMesh(m);
  destroyMesh(blobQuad_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  for (const MeshProgram* p : {&plain_, &shadowed_, &plainTextured_, &shadowedTextured_, &plainDecal_, &shadowedDecal_})
    glDeleteProgram(p->id);
  glDeleteProgram(blobProg_);
  glDeleteProgram(depthProg_);
}

bool ScenePass::initMeshProgram(MeshProgram& p, const char* defines, std::string* error) {
  p.id = buildProgram(kMeshVs, kMeshFs, error, defines);
  if (!p.id) return false;
  MeshUniforms& u = p.u;
  u.viewProj = uniform(p.id, "uViewProj");
  u.model = uniform(p.id, "uModel");
  u.normalMat = uniform(p.id, "uNormalMat");
  u.color = uniform(p.id, "uColor");
  u.lightDir = uniform(p.id, "uLightDir");
  u.lightColor = uniform(p.id, "uLightColor");
  u.ambient = uniform(p.id, "uAmbient");
  u.rim = uniform(p.id, "uRim");
  u.camPos = uniform(p.id, "uCamPos");
  u.glow = uniform(p.id, "uGlow");
  u.haze = uniform(p.id, "uHaze");
  u.fog = uniform(p.id, "uFog");
  u.depthColor = uniform(p.id, "uDepthColor");
  u.depth = uniform(p.id, "uDepth");
  u.shadowMat = uniform(p.id, "uShadowMat");
  u.shadowOffset = uniform(p.id, "uShadowOffset");
  u.shadowStrength = uniform(p.id, "uShadowStrength");
  u.shadowMap = uniform(p.id, "uShadowMap");
  u.mat = uniform(p.id, "uMat");
  u.materials = uniform(p.id, "uMaterials");
  return true;
}

bool ScenePass::init(std::string* error) {
  if (!initMeshProgram(plain_, "", error) || !initMeshProgram(shadowed_, "#define SHADOWS 1\n", error) ||
      !initMeshProgram(plainTextured_, "#define TEXTURED 1\n", error) ||
      !initMeshProgram(shadowedTextured_, "#define SHADOWS 1\n#define TEXTURED 1\n", error) ||
      !initMeshProgram(plainDecal_, "#define TEXTURED 1\n#define DECAL 1\n", error) ||
      !initMeshProgram(shadowedDecal_, "#define SHADOWS 1\n#define TEXTURED 1\n#define DECAL 1\n", error))
    return false;
  materials_.load();
  blobProg_ = buildProgram(kBlobVs, kBlobFs, error);
  if (!blobProg_) return false;
  if (!sky_.init(error)) return false;
  depthProg_ = buildProgram(kDepthVs, kDepthFs, error);
  if (!depthProg_) return false;
  bu_.viewProj = uniform(blobProg_, "uViewProj");
  bu_.model = uniform(blobProg_, "uModel");
  bu_.color = uniform(blobProg_, "uColor");
  if (!particles_.init(error)) return false;
  du_.lightViewProj = uniform(depthProg_, "uLightViewProj");
  du_.model = uniform(depthProg_, "uModel");
  for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone, Shape::Star, Shape::Torus}) {
    meshes_[s] = uploadMesh(buildShape(s));
    coarse_[s] = uploadMesh(buildShape(s, true));
  }
  Mesh q;
  q.vertices = {{{-0.5f, 0, -0.5f}, {0, 1, 0}},
                {{0.5f, 0, -0.5f}, {0, 1, 0}},
                {{0.5f, 0, 0.5f}, {0, 1, 0}},
                {{-0.5f, 0, 0.5f}, {0, 1, 0}}};
  q.indices = {0, 1, 2, 0, 2, 3};
  blobQuad_ = uploadMesh(q);

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    if (error) *error = "the shadow map's frame buffer is not complete";
    return false;
  }

  return true;
}

void ScenePass::collect(const SceneObject& o, const Mat4& correction, const MotionSmoother& motion, const Mat4& view,
                        float outline) {
  if (!o.activeSelf() || o.destroyPending()) return;
  if (o.get<Canvas>()) return;  // UI draws in its own pass
  if (const auto* ol = o.get<Outline>(); ol && ol->enabled()) outline = ol->width;
  Mat4 corr = correction;
  if (o.get<InterpolatedMotion>()) corr = motion.correction(&o);
  for (const auto& c : o.components()) {
    const auto* r = dynamic_cast<const ShapeRenderer*>(c.get());
    if (!r || !r->enabled()) continue;
    const Mat4 model = corr * o.worldMatrix() * glm::scale(Mat4(1.0f), r->size);
    const Vec4 vp = view * model[3];
    // A sphere holding the unit shape (a capsule is twice as tall).
    const float reach =
        0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) +
                         glm::dot(Vec3(model[1]), Vec3(model[1])) * (r->shape == Shape::Capsule ? 4.0f : 1.0f) +
                         glm::dot(Vec3(model[2]), Vec3(model[2])));
    DrawItem item{r, model, -vp.z, reach};
    (r->color.a < 0.999f ? clear_ : opaque_).push_back(item);
    if (isDecal(r->material)) continue;  // flat on a surface: no outline, nothing to land a shadow on
    if (outline > 0.0f && r->color.a >= 0.999f && r->glow < 0.5f) outlined_.push_back({model, r->shape, outline});
    // Shadows fall on solid boxes only, not through see-through ones.
    if (r->shape == Shape::Box && r->color.a >= 0.999f) boxMats_.push_back(model);
    if (r->blobShadow) {
      const Vec3 s = glm::abs(Vec3(model[0])) + glm::abs(Vec3(model[2]));
      blobs_.push_back({Vec3(model[3]), 0.6f * std::max(s.x, s.z), 1.0f});
    }
  }
  if (const auto* m = o.get<Model>(); m && m->enabled() && m->blobShadow) {
    const Mat4 w = corr * o.worldMatrix();
    const float sc = std::max(glm::length(Vec3(w[0])), glm::length(Vec3(w[2])));
    blobs_.push_back({Vec3(w[3]), 0.45f * sc, 1.0f});
  }
  for (const SceneObject* ch : o.children()) collect(*ch, corr, motion, view, outline);
}

void ScenePass::drawOutlines(const Mat4& viewProj, Color color) {
  if (outlined_.empty()) return;
  // Each shape again, a little larger, showing only its far side: where the
  // shapes themselves do not cover it, a line of even width remains around
  // the silhouette. Drawn in one flat colour (glow 1).
  glCullFace(GL_FRONT);
  for (const Outlined& d : outlined_) {
    Vec3 grow;
    bool tiny = false;
    for (int a = 0; a < 3; ++a) {
      const float len = glm::length(Vec3(d.model[a]));
      tiny = tiny || len < 3.0f * d.width;  // eyes and buttons would swell
      grow[a] = len > 0.0f ? 1.0f + 2.0f * d.width / len : 1.0f;
    }
    if (tiny) continue;
    const Mat4 m = d.model * glm::scale(Mat4(1.0f), grow);
    if (!inFrustum(viewProj, Vec3(m[3]), glm::length(Vec3(m[0])) + glm::length(Vec3(m[1])))) continue;
    drawMesh(plain_.u, d.shape, m, color, 1.0f);
  }
  glCullFace(GL_BACK);
}

// The highest box top below `p` (what a shadow falls on), else the ground.
float ScenePass::groundBelow(Vec3 p, float fallback) const {
  float best = fallback;
  for (const Mat4& m : boxMats_) {
    Vec3 mn(1e30f), mx(-1e30f);
    // The three bits of k choose the sign on each axis, which gives the eight corners. A tilted
    // box is treated as its upright bounds, so its highest corner counts as its top.
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
      const Vec3 w = Vec3(m * Vec4(corner, 1.0f));
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
    }
    if (p.x < mn.x || p.x > mx.x || p.z < mn.z || p.z > mx.z) continue;
    // The 0.05 allows for an object sunk slightly into what it stands on. Blobs start from an
    // object's centre, so a box more than 0.1 high does not catch its own shadow.
    if (mx.y <= p.y + 0.05f && mx.y > best) best = mx.y;
  }
  return best;
}

void ScenePass::drawMesh(const MeshUniforms& u, Shape shape, const Mat4& model, Color color, float glow,
                         Material material) {
  const float det = glm::determinant(glm::mat3(model));
  if (!(std::fabs(det) > 1e-12f)) return;  // flattened to nothing
  setFrontFace(det);
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  glUniform4f(u.color, color.r, color.g, color.b, color.a);
  glUniform1f(u.glow, std::clamp(glow, 0.0f, 1.0f));
  if (u.mat >= 0) {
    const Vec2 l = MaterialTextures::layers(material);
    const bool along = isDecal(material) ? material == Material::Fringe : shape != Shape::Box;
    glUniform3f(u.mat, l.x, l.y, along ? 1.0f : 0.0f);
  }
  const GpuMesh& g = meshFor(shape, model);
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

const GpuMesh& ScenePass::meshFor(Shape shape, const Mat4& model) {
  // Small parts (eyes, hands, fruit) cover few pixels: the coarse mesh
  // looks the same there and costs a quarter of the triangles.
  const float across =
      std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  return across < 0.6f ? coarse_[shape] : meshes_[shape];
}

void ScenePass::setFrontFace(float det) {
  // A mirroring transform turns the shapes' outward (counter-clockwise)
  // faces clockwise.
  const bool cw = det < 0.0f;
  // frontCw_ mirrors GL's state to avoid needless calls. Code that calls glFrontFace directly
  // would put the two out of step.
  if (cw != frontCw_) {
    glFrontFace(cw ? GL_CW : GL_CCW);
    frontCw_ = cw;
  }
}

// Uses the same limits on glow and distance as the choice of casters in drawShadowMap. It reads
// shadowsOn_, which draw must set before it sorts.
bool ScenePass::receivesShadow(const DrawItem& d) const {
  return shadowsOn_ && d.shape->glow < 0.5f && std::fabs(d.model[3].z) < kShadowReach;
}

bool ScenePass::textured(const DrawItem& d) const {
  return d.shape->material != Material::None && materials_.texture() != 0 && d.shape->glow < 0.5f;
}

int ScenePass::kindOf(const DrawItem& d) const {
  if (!textured(d)) return 2;
  return isDecal(d.shape->material) ? 1 : 0;
}

ScenePass::MeshProgram& ScenePass::programFor(const DrawItem& d) {
  const bool shadow = receivesShadow(d);
  switch (kindOf(d)) {
    case 0: return shadow ? shadowedTextured_ : plainTextured_;
    case 1: return shadow ? shadowedDecal_ : plainDecal_;
    default: return shadow ? shadowed_ : plain_;
  }
}

Mat4 ScenePass::drawShadowMap(Vec3 lightDir, const Camera& cam, Vec3 camPos, Vec3 camForward, float aspect) {
  // Cover what the camera sees around the play plane (z = 0), or a spot in
  // front of it when it does not look at the plane.
  float reach = 12.0f;
  if (camForward.z < -0.1f) reach = std::clamp(-camPos.z / camForward.z, 3.0f, 40.0f);
  const Vec3 centre = camPos + camForward * reach;
  const float halfH = reach * std::tan(glm::radians(std::clamp(cam.fov, 1.0f, 179.0f)) * 0.5f);
  // In whole steps of 2 units, so the map does not change size (and its
  // edges shimmer) as the camera eases in and out.
  const float half = std::min(40.0f, 2.0f * std::ceil((std::max(halfH * aspect, halfH) + 3.0f) * 0.5f));
  const Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAt(Vec3(0.0f), lightDir, up);
  // Snapped to whole texels, so shadow edges stay still while the camera moves.
  const float step = 2.0f * half / static_cast<float>(kShadowSize);
  Vec3 c = Vec3(lightView * Vec4(centre, 1.0f));
  c.x = std::floor(c.x / step) * step;
  c.y = std::floor(c.y / step) * step;
  const float depth = 80.0f;
  const Mat4 proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - depth, -c.z + depth);
  const Mat4 lightViewProj = proj * lightView;
  const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));

  // The map is drawn again only when the sun's view of its casters
  // changed, and while they keep moving only every other frame (the map
  // from the frame before, with its own matrix, still fits them).
  Signature sig;
  sig.add(lightViewProj);
  for (const DrawItem& d : opaque_)
    if (castsShadow(d)) sig.add(d.model);
  const bool same = shadowValid_ && sig.value() == shadowSig_;
  if (same || (shadowValid_ && reuseShadows_ && shadowFresh_)) {
    shadowFresh_ = false;
    return shadowMatrix_;
  }
  shadowValid_ = true;
  shadowFresh_ = true;
  shadowSig_ = sig.value();
  shadowMatrix_ = toTexture * lightViewProj;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  // The faces turned towards the sun are the nearest to it: back faces
  // add nothing to the map.
  glEnable(GL_CULL_FACE);
  glUseProgram(depthProg_);
  glUniformMatrix4fv(du_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  for (const DrawItem& d : opaque_) {
    if (!castsShadow(d) || !inFrustum(lightViewProj, Vec3(d.model[3]), d.radius)) continue;
    setFrontFace(glm::determinant(glm::mat3(d.model)));
    glUniformMatrix4fv(du_.model, 1, GL_FALSE, glm::value_ptr(d.model));
    const GpuMesh& g = coarse_[d.shape->shape];  // shadows are soft: fewer facets do
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  return shadowMatrix_;
}

bool ScenePass::castsShadow(const DrawItem& d) const {
  // Lights and decals cast no shadow; scenery far from the play plane casts
  // none on it.
  return d.shape->glow < 0.5f && !isDecal(d.shape->material) && std::fabs(d.model[3].z) <= kShadowReach;
}

std::uint64_t ScenePass::prepare(const Scene& scene, const MotionSmoother& motion, int w, int h) {
  // Effects of the scene before do not carry over.
  if (&scene != lastScene_) {
    particlePool().clear();
    lastScene_ = &scene;
    shadowValid_ = false;  // nor does its shadow map
  }
  Frame& f = frame_;
  f = Frame{};
  f.w = w;
  f.h = h;
  // The first enabled camera, light and environment on active objects.
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    if (!f.cam)
      if (auto* c = o->get<Camera>(); c && c->enabled()) f.cam = c;
    if (!f.light)
      if (auto* l = o->get<DirectionalLight>(); l && l->enabled()) f.light = l;
    if (!f.env)
      if (auto* e = o->get<Environment>(); e && e->enabled()) f.env = e;
  }
  f.bg = f.cam ? f.cam->background : Color::rgba(0.1f, 0.1f, 0.12f);
  opaque_.clear();
  clear_.clear();
  blobs_.clear();
  boxMats_.clear();
  outlined_.clear();
  f.now = gameClock().unscaledTime();
  // Two halves: `look` is everything but where things are (the camera and
  // every shape's matrix), so a change of place alone can be measured in
  // pixels (pixelsMoved).
  Signature sig, look;
  look.add(&scene);
  look.add(f.bg);
  look.add(w);
  look.add(h);
  if (!f.cam) {
    lookSig_ = look.value();
    return lookSig_;
  }

  const SceneObject& co = f.cam->object();
  Mat4 camWorld = glm::translate(Mat4(1.0f), co.position()) * glm::mat4_cast(co.rotation());
  for (const SceneObject* p = &co; p; p = p->parent())
    if (p->get<InterpolatedMotion>()) {
      camWorld = motion.correction(p) * camWorld;
      break;
    }
  if (const float shake = ui::reducedMotion() ? 0.0f : particlePool().shake(f.now); shake > 0.0f) {
    // A short jolt after a poof, by time, so it is the same at any frame rate.
    const float t = f.now - particlePool().shakeStart();
    camWorld = glm::translate(Mat4(1.0f), Vec3(std::sin(t * 71.0f), std::cos(t * 53.0f), 0.0f) * shake) * camWorld;
  }
  f.view = glm::inverse(camWorld);
  f.camPos = Vec3(camWorld[3]);
  f.camForward = -glm::normalize(Vec3(camWorld[2]));
  f.aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  const Camera& cam = *f.cam;
  const Mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fov, 1.0f, 179.0f)), f.aspect,
                                     std::max(cam.nearClip, 0.001f), std::max(cam.farClip, cam.nearClip + 0.01f));
  f.viewProj = proj * f.view;
  for (const SceneObject* r : scene.roots()) collect(*r, Mat4(1.0f), motion, f.view, 0.0f);

  // Everything the passes below read, so an unchanged frame can be kept.
  sig.add(f.viewProj);
  for (const auto* list : {&opaque_, &clear_})
    for (const DrawItem& d : *list) {
      sig.add(d.model);
      look.add(d.shape);
      look.add(d.shape->color);
      look.add(d.shape->glow);
      look.add(static_cast<int>(d.shape->shape) * 16 + static_cast<int>(d.shape->material));
    }
  for (const Blob& b : blobs_) {
    sig.add(b.at);
    sig.add(b.radius);
    look.add(b.strength);
  }
  if (const DirectionalLight* l = f.light) {
    look.add(l->object().worldMatrix());
    look.add(l->color);
    look.add(l->intensity);
    look.add(l->ambient);
    look.add(l->shadowStrength);
    look.add(l->rim);
    look.add(l->outline);
  }
  if (const Environment* e = f.env) {
    for (const Color& c :
         {e->skyTop, e->skyHorizon, e->ground, e->cloudColor, e->depthColor, e->backdropNear, e->backdropFar})
      look.add(c);
    for (float v :
         {e->groundHeight, e->clouds, e->fogStart, e->fogEnd, e->fogAmount, e->depthTop, e->depthRange, e->rain})
      look.add(v);
    look.add(static_cast<int>(e->drawGround) * 16 + static_cast<int>(e->backdrop));
  }
  // Live particles and rain move with real time.
  if (particlePool().liveCount(f.now) > 0 || (f.env && f.env->rain > 0.0f)) look.add(f.now);
  lookSig_ = look.value();
  sig.add(lookSig_);
  return sig.value();
}

namespace {

// Where the unit shape's centre and three of its faces land, in pixels of a
// w x h target; false if one lies behind the camera.
bool landmarks(const Mat4& viewProj, const Mat4& model, bool tall, int w, int h, Vec2 out[4]) {
  const Vec4 local[4] = {{0.0f, 0.0f, 0.0f, 1.0f},
                         {0.5f, 0.0f, 0.0f, 1.0f},
                         {0.0f, tall ? 1.0f : 0.5f, 0.0f, 1.0f},
                         {0.0f, 0.0f, 0.5f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    const Vec4 c = viewProj * (model * local[i]);
    if (c.w <= 1e-4f) return false;
    out[i] = {(c.x / c.w) * 0.5f * static_cast<float>(w), (c.y / c.w) * 0.5f * static_cast<float>(h)};
  }
  return true;
}

}  // namespace

float ScenePass::pixelsMoved() const {
  constexpr float kFar = 1e9f;
  const Frame& f = frame_;
  if (!drawn_.valid || drawn_.look != lookSig_ || !f.cam) return kFar;
  if (drawn_.models.size() != opaque_.size() + clear_.size() || drawn_.blobs.size() != blobs_.size()) return kFar;
  float most = 0.0f;
  std::size_t i = 0;
  for (const auto* list : {&opaque_, &clear_})
    for (const DrawItem& d : *list) {
      const bool tall = d.shape->shape == Shape::Capsule;
      Vec2 now[4], then[4];
      if (!landmarks(f.viewProj, d.model, tall, f.w, f.h, now) ||
          !landmarks(drawn_.viewProj, drawn_.models[i], tall, f.w, f.h, then))
        return kFar;
      for (int k = 0; k < 4; ++k) most = std::max(most, glm::length(now[k] - then[k]));
      ++i;
    }
  for (std::size_t b = 0; b < blobs_.size(); ++b) {
    Vec2 now[4], then[4];
    if (!landmarks(f.viewProj, drawn_.blobMatrix(blobs_[b]), false, f.w, f.h, now) ||
        !landmarks(drawn_.viewProj, drawn_.blobs[b], false, f.w, f.h, then))
      return kFar;
    for (int k = 0; k < 4; ++k) most = std::max(most, glm::length(now[k] - then[k]));
  }
  return most;
}

void ScenePass::draw(const Scene& scene, const MotionSmoother& motion, int w, int h, GLuint target,
                     TextureCache& textures) {
  prepare(scene, motion, w, h);
  render(target, textures);
}

void ScenePass::render(GLuint target, TextureCache& textures) {
  const Frame& f = frame_;
  // Where everything stood in this picture, before the lists are sorted.
  drawn_.valid = f.cam != nullptr;
  drawn_.look = lookSig_;
  drawn_.viewProj = f.viewProj;
  drawn_.models.clear();
  for (const auto* list : {&opaque_, &clear_})
    for (const DrawItem& d : *list) drawn_.models.push_back(d.model);
  drawn_.blobs.clear();
  for (const Blob& b : blobs_) drawn_.blobs.push_back(Drawn::blobMatrix(b));
  const int w = f.w, h = f.h;
  glClearColor(f.bg.r, f.bg.g, f.bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.cam) return;
  const DirectionalLight* light = f.light;
  const Environment* env = f.env;
  const Mat4& view = f.view;
  const Mat4& viewProj = f.viewProj;
  const Vec3 camPos = f.camPos;
  const float now = f.now;
  const Vec3 lightDir = light ? -glm::normalize(light->object().forward()) : glm::normalize(Vec3(-0.3f, -1.0f, -0.4f));
  const Color lc = light ? light->color : Color::white();
  const float li = light ? light->intensity : 0.8f;
  const Color amb = light ? light->ambient : Color::rgba(0.45f, 0.45f, 0.5f);
  const Color rim = light ? light->rim : Color::rgba(1, 1, 1, 0.3f);
  const float shadowStrength = light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f;

  Mat4 shadowMat(0.0f);  // everything outside the map: unshadowed
  shadowsOn_ = shadowStrength > 0.0f;
  if (shadowsOn_) shadowMat = drawShadowMap(lightDir, *f.cam, camPos, f.camForward, f.aspect);
  if (env) sky_.draw(*env, viewProj, camPos, w, h, reuseShadows_);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Every shape is closed, so the faces turned away lie behind its front:
  // skipping them saves shading pixels that would be drawn over.
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  for (MeshProgram* p : {&plain_, &shadowed_, &plainTextured_, &shadowedTextured_, &plainDecal_, &shadowedDecal_}) {
    const MeshUniforms& u = p->u;
    glUseProgram(p->id);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3f(u.lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3fv(u.ambient, 1, glm::value_ptr(rgb(amb)));
    glUniform4f(u.rim, rim.r, rim.g, rim.b, rim.a);
    glUniform3fv(u.camPos, 1, glm::value_ptr(camPos));
    glUniform1f(u.shadowStrength, shadowStrength);
    glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform1f(u.shadowOffset, 0.09f);
    glUniform1i(u.shadowMap, 1);
    glUniform1i(u.materials, 2);
    if (env) {
      glUniform3fv(u.haze, 1, glm::value_ptr(rgb(env->skyHorizon)));
      glUniform3f(u.fog, env->fogStart, env->fogEnd, std::clamp(env->fogAmount, 0.0f, 1.0f));
      glUniform3fv(u.depthColor, 1, glm::value_ptr(rgb(env->depthColor)));
      glUniform2f(u.depth, env->depthTop, env->depthRange);
    } else {
      glUniform3f(u.fog, 0.0f, 1.0f, 0.0f);
      glUniform2f(u.depth, -1e30f, 1.0f);
    }
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D_ARRAY, materials_.texture());
  glActiveTexture(GL_TEXTURE0);

  // What takes shadows first (near the play plane, so near the camera),
  // then the scenery; each near to far, so hidden pixels are rejected by
  // the depth test before they are shaded.
  // Within each, patterned shapes, then the decals on them (drawn over
  // what is already there, so only their own pixels are shaded), then
  // plain ones: the program changes at most five times.
  std::sort(opaque_.begin(), opaque_.end(), [this](const DrawItem& a, const DrawItem& b) {
    const bool ra = receivesShadow(a), rb = receivesShadow(b);
    if (ra != rb) return ra;
    const int ka = kindOf(a), kb = kindOf(b);
    return ka != kb ? ka < kb : a.depth < b.depth;
  });
  const MeshProgram* bound = nullptr;
  for (const DrawItem& d : opaque_) {
    if (!inFrustum(viewProj, Vec3(d.model[3]), d.radius)) continue;
    const MeshProgram& p = programFor(d);
    if (&p != bound) {
      glUseProgram(p.id);
      bound = &p;
    }
    drawMesh(p.u, d.shape->shape, d.model, d.shape->color, d.shape->glow, d.shape->material);
  }
  glUseProgram(plain_.id);
  drawOutlines(viewProj, light ? light->outline : DirectionalLight{}.outline);
  if (env && env->drawGround) {
    // A wide slab whose top is the ground, centred under the camera.
    const Mat4 g = glm::translate(Mat4(1.0f), {camPos.x, env->groundHeight - 0.5f, camPos.z}) *
                   glm::scale(Mat4(1.0f), {4000.0f, 1.0f, 4000.0f});
    drawMesh(plain_.u, Shape::Box, g, env->ground, 0.0f);
  }
  glDisable(GL_CULL_FACE);

  if (env) {
    // Only where nothing opaque was drawn (depth still at the far plane).
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_.stretch();
    glDepthFunc(GL_LESS);
  }

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Blob shadows on what lies below, fading with height: they mark where a
  // jump will land.
  const float groundY = env && env->drawGround ? env->groundHeight : -1e30f;
  glUseProgram(blobProg_);
  glUniformMatrix4fv(bu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  for (const Blob& b : blobs_) {
    const float y = groundBelow(b.at, groundY);
    const float height = b.at.y - y;
    if (y < -1e29f || height > 8.0f) continue;
    const float fade = std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f);
    const Mat4 m = glm::translate(Mat4(1.0f), {b.at.x, y + 0.01f, b.at.z}) *
                   glm::scale(Mat4(1.0f), {b.radius * 2.0f, 1.0f, b.radius * 2.0f});
    glUniformMatrix4fv(bu_.model, 1, GL_FALSE, glm::value_ptr(m));
    glUniform4f(bu_.color, 0.0f, 0.0f, 0.0f, 0.35f * fade * b.strength);
    glBindVertexArray(blobQuad_.vao);
    glDrawElements(GL_TRIANGLES, blobQuad_.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUseProgram(plain_.id);
  // See-through shapes last, far to near.
  std::sort(clear_.begin(), clear_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  for (const DrawItem& d : clear_)
    if (inFrustum(viewProj, Vec3(d.model[3]), d.radius))
      drawMesh(plain_.u, d.shape->shape, d.model, d.shape->color, d.shape->glow);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  particles_.draw(view, viewProj, now, textures, env ? env->rain : 0.0f, env ? env->rainColor : Color::white());
}

}  // namespace sky::render
