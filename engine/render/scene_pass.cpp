#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene.h"
#include "engine/render/gl_program.h"
#include "engine/render/motion.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky::render {
namespace {

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vLocal;
void main() {
  vNormal = uNormalMat * aNormal;
  vLocal = aPos;
  gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vNormal;
in vec3 vLocal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uBlob;
out vec4 fragColor;
void main() {
  if (uBlob == 1) {
    float r = length(vLocal.xz) * 2.0;
    fragColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
    return;
  }
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  // A little light from the sky on top, so undersides are not flat.
  float sky = 0.5 + 0.5 * n.y;
  vec3 c = uColor.rgb * (uAmbient * (0.75 + 0.25 * sky) + uLightColor * d);
  fragColor = vec4(c, uColor.a);
}
)";

constexpr const char* kSkyVs = R"(
out float vY;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vY = p.y;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float t = clamp(vY * 0.5 + 0.5, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

ScenePass::~ScenePass() {
  for (auto& [s, m] : meshes_) destroyMesh(m);
  destroyMesh(blobQuad_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteProgram(meshProg_);
  glDeleteProgram(skyProg_);
}

bool ScenePass::init(std::string* error) {
  meshProg_ = buildProgram(kMeshVs, kMeshFs, error);
  if (!meshProg_) return false;
  skyProg_ = buildProgram(kSkyVs, kSkyFs, error);
  if (!skyProg_) return false;
  mu_.viewProj = uniform(meshProg_, "uViewProj");
  mu_.model = uniform(meshProg_, "uModel");
  mu_.normalMat = uniform(meshProg_, "uNormalMat");
  mu_.color = uniform(meshProg_, "uColor");
  mu_.lightDir = uniform(meshProg_, "uLightDir");
  mu_.lightColor = uniform(meshProg_, "uLightColor");
  mu_.ambient = uniform(meshProg_, "uAmbient");
  mu_.blob = uniform(meshProg_, "uBlob");
  su_.top = uniform(skyProg_, "uTop");
  su_.horizon = uniform(skyProg_, "uHorizon");
  for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone, Shape::Star, Shape::Torus})
    meshes_[s] = uploadMesh(buildShape(s));
  Mesh q;
  q.vertices = {{{-0.5f, 0, -0.5f}, {0, 1, 0}}, {{0.5f, 0, -0.5f}, {0, 1, 0}}, {{0.5f, 0, 0.5f}, {0, 1, 0}},
                {{-0.5f, 0, 0.5f}, {0, 1, 0}}};
  q.indices = {0, 1, 2, 0, 2, 3};
  blobQuad_ = uploadMesh(q);
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

void ScenePass::collect(const SceneObject& o, const Mat4& correction, const MotionSmoother& motion, const Mat4& view) {
  if (!o.activeSelf() || o.destroyPending()) return;
  if (o.get<Canvas>()) return;  // UI draws in its own pass
  Mat4 corr = correction;
  if (o.get<InterpolatedMotion>()) corr = motion.correction(&o);
  for (const auto& c : o.components()) {
    const auto* r = dynamic_cast<const ShapeRenderer*>(c.get());
    if (!r || !r->enabled()) continue;
    const Mat4 model = corr * o.worldMatrix() * glm::scale(Mat4(1.0f), r->size);
    const Vec4 vp = view * model[3];
    DrawItem item{r, model, -vp.z};
    (r->color.a < 0.999f ? clear_ : opaque_).push_back(item);
    if (r->shape == Shape::Box) boxMats_.push_back(model);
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
  for (const SceneObject* ch : o.children()) collect(*ch, corr, motion, view);
}

// The highest box top below `p` (what a shadow falls on), else the ground.
float ScenePass::groundBelow(Vec3 p, float fallback) const {
  float best = fallback;
  for (const Mat4& m : boxMats_) {
    Vec3 mn(1e30f), mx(-1e30f);
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
      const Vec3 w = Vec3(m * Vec4(corner, 1.0f));
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
    }
    if (p.x < mn.x || p.x > mx.x || p.z < mn.z || p.z > mx.z) continue;
    if (mx.y <= p.y + 0.05f && mx.y > best) best = mx.y;
  }
  return best;
}

void ScenePass::drawMesh(Shape shape, const Mat4& model, Color color) {
  const float det = glm::determinant(glm::mat3(model));
  if (!(std::fabs(det) > 1e-12f)) return;  // flattened to nothing
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  glUniform4f(mu_.color, color.r, color.g, color.b, color.a);
  const GpuMesh& g = meshes_[shape];
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

void ScenePass::draw(const Scene& scene, const MotionSmoother& motion, int w, int h) {
  // The first enabled camera, light and environment on active objects.
  const Camera* cam = nullptr;
  const DirectionalLight* light = nullptr;
  const Environment* env = nullptr;
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    if (!cam)
      if (auto* c = o->get<Camera>(); c && c->enabled()) cam = c;
    if (!light)
      if (auto* l = o->get<DirectionalLight>(); l && l->enabled()) light = l;
    if (!env)
      if (auto* e = o->get<Environment>(); e && e->enabled()) env = e;
  }
  const Color bg = cam ? cam->background : Color::rgba(0.1f, 0.1f, 0.12f);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;

  if (env) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(skyProg_);
    glUniform3fv(su_.top, 1, glm::value_ptr(rgb(env->skyTop)));
    glUniform3fv(su_.horizon, 1, glm::value_ptr(rgb(env->skyHorizon)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  const SceneObject& co = cam->object();
  Mat4 camWorld = glm::translate(Mat4(1.0f), co.position()) * glm::mat4_cast(co.rotation());
  for (const SceneObject* p = &co; p; p = p->parent())
    if (p->get<InterpolatedMotion>()) {
      camWorld = motion.correction(p) * camWorld;
      break;
    }
  const Mat4 view = glm::inverse(camWorld);
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  const Mat4 proj = glm::perspective(glm::radians(std::clamp(cam->fov, 1.0f, 179.0f)), aspect,
                                     std::max(cam->nearClip, 0.001f), std::max(cam->farClip, cam->nearClip + 0.01f));
  const Mat4 viewProj = proj * view;

  opaque_.clear();
  clear_.clear();
  blobs_.clear();
  boxMats_.clear();
  for (const SceneObject* r : scene.roots()) collect(*r, Mat4(1.0f), motion, view);

  const Vec3 lightDir = light ? -glm::normalize(light->object().forward()) : glm::normalize(Vec3(-0.3f, -1.0f, -0.4f));
  const Color lc = light ? light->color : Color::white();
  const float li = light ? light->intensity : 0.8f;
  const Color amb = light ? light->ambient : Color::rgba(0.45f, 0.45f, 0.5f);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(meshProg_);
  glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(mu_.lightDir, 1, glm::value_ptr(lightDir));
  glUniform3f(mu_.lightColor, lc.r * li, lc.g * li, lc.b * li);
  glUniform3fv(mu_.ambient, 1, glm::value_ptr(rgb(amb)));
  glUniform1i(mu_.blob, 0);

  if (env && env->drawGround) {
    // A wide slab whose top is the ground, centred under the camera.
    const Vec3 c = co.position();
    const Mat4 g = glm::translate(Mat4(1.0f), {c.x, env->groundHeight - 0.5f, c.z}) *
                   glm::scale(Mat4(1.0f), {4000.0f, 1.0f, 4000.0f});
    drawMesh(Shape::Box, g, env->ground);
  }
  for (const DrawItem& d : opaque_) drawMesh(d.shape->shape, d.model, d.shape->color);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Blob shadows on what lies below, fading with height.
  const float groundY = env && env->drawGround ? env->groundHeight : -1e30f;
  glUniform1i(mu_.blob, 1);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  const glm::mat3 identity(1.0f);
  for (const Blob& b : blobs_) {
    const float y = groundBelow(b.at, groundY);
    const float height = b.at.y - y;
    if (y < -1e29f || height > 8.0f) continue;
    const float fade = std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f);
    const Mat4 m = glm::translate(Mat4(1.0f), {b.at.x, y + 0.01f, b.at.z}) *
                   glm::scale(Mat4(1.0f), {b.radius * 2.0f, 1.0f, b.radius * 2.0f});
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(m));
    glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(mu_.color, 0.0f, 0.0f, 0.0f, 0.45f * fade * b.strength);
    glBindVertexArray(blobQuad_.vao);
    glDrawElements(GL_TRIANGLES, blobQuad_.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUniform1i(mu_.blob, 0);
  // See-through shapes last, far to near.
  std::sort(clear_.begin(), clear_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  for (const DrawItem& d : clear_) drawMesh(d.shape->shape, d.model, d.shape->color);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace sky::render
