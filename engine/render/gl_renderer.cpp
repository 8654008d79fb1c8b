#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/ads/ad_overlay.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/render/shapes.h"
#include "engine/scene/assets.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky::render {

namespace {

// The shaders use only what GLES 3 also has; on a phone the first line
// becomes "#version 300 es".
constexpr const char* kVersion = "#version 330 core\nprecision mediump float;\n";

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

constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uHalf;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uHalf, 0.0, 1.0);
}
)";

constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
  if (uMode == 1) fragColor = texture(uTex, vUv) * vColor;
  else if (uMode == 2) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  else fragColor = vColor;
}
)";

GLuint compile(GLenum type, const char* body, std::string* error) {
  const GLuint s = glCreateShader(type);
  const char* parts[] = {kVersion, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint program(const char* vs, const char* fs, std::string* error) {
  const GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  const GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

GpuMesh upload(const Mesh& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

struct Texture {
  GLuint id = 0;
  int w = 0, h = 0;
};

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What a 3D pass draws: one shape with its final matrix.
struct DrawItem {
  const ShapeRenderer* shape;
  Mat4 model;
  float depth;  // view-space distance, for sorting see-through items
};

struct Blob {
  Vec3 at;
  float radius;
  float strength;
};

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProg = 0, skyProg = 0, uiProg = 0;
  GLuint emptyVao = 0;
  std::map<Shape, GpuMesh> meshes;
  GpuMesh blobQuad;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  int fbW = 0, fbH = 0;
  bool drawn = false;
  GLuint fontTex = 0;
  bool fontTried = false;
  std::map<std::string, Texture> textures;
  // Scratch lists reused from frame to frame.
  std::vector<DrawItem> opaque, clear;
  std::vector<Blob> blobs;
  std::vector<const ShapeRenderer*> boxes;
  std::vector<Mat4> boxMats;
  std::vector<ui::UiNode> uiNodes;
  std::vector<UiVertex> uiVerts;
  std::vector<GlyphQuad> glyphs;
  int uiMode = 0;
  GLuint uiTex = 0;
  bool uiScissor = false;
  GLint scissor[4] = {0, 0, 0, 0};
  Vec2 canvasHalf{640, 360};
  float pixelsPerUnit = 1.0f;

  ~Impl() {
    for (auto& [s, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &blobQuad.vao);
    glDeleteBuffers(1, &blobQuad.vbo);
    glDeleteBuffers(1, &blobQuad.ibo);
    for (auto& [p, t] : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    if (fontTex) glDeleteTextures(1, &fontTex);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colorRb);
    glDeleteRenderbuffers(1, &depthRb);
    glDeleteProgram(meshProg);
    glDeleteProgram(skyProg);
    glDeleteProgram(uiProg);
  }

  void ensureTarget(int w, int h) {
    if (fbo && w == fbW && h == fbH) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &colorRb);
      glGenRenderbuffers(1, &depthRb);
    }
    fbW = w;
    fbH = h;
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    drawn = false;
  }

  const Texture* texture(const std::string& path) {
    auto it = textures.find(path);
    if (it != textures.end()) return it->second.id ? &it->second : nullptr;
    Texture t;
    std::string why;
    if (auto full = resolveAssetPath(path, &why)) {
      int comp = 0;
      unsigned char* px = stbi_load(full->c_str(), &t.w, &t.h, &comp, 4);
      if (px) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(px);
      } else {
        logWarning("assets/" + path + ": not a readable PNG (" + stbi_failure_reason() + "); drawn as a plain rectangle");
      }
    } else {
      logWarning("picture " + path + ": expected " + why + "; drawn as a plain rectangle");
    }
    auto& slot = textures[path];
    slot = t;
    return t.id ? &slot : nullptr;
  }

  GLuint font() {
    if (fontTried) return fontTex;
    fontTried = true;
    const Font* f = Font::shared();
    if (!f) return 0;
    glGenTextures(1, &fontTex);
    glBindTexture(GL_TEXTURE_2D, fontTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f->atlasWidth(), f->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 f->atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return fontTex;
  }

  // ---- 3D ----

  void collect(const SceneObject& o, const Mat4& correction, const MotionSmoother& motion, const Mat4& view) {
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
      (r->color.a < 0.999f ? clear : opaque).push_back(item);
      if (r->shape == Shape::Box) {
        boxes.push_back(r);
        boxMats.push_back(model);
      }
      if (r->blobShadow) {
        const Vec3 s = glm::abs(Vec3(model[0])) + glm::abs(Vec3(model[2]));
        blobs.push_back({Vec3(model[3]), 0.6f * std::max(s.x, s.z), 1.0f});
      }
    }
    if (const auto* m = o.get<Model>(); m && m->enabled() && m->blobShadow) {
      const Mat4 w = corr * o.worldMatrix();
      const float sc = std::max(glm::length(Vec3(w[0])), glm::length(Vec3(w[2])));
      blobs.push_back({Vec3(w[3]), 0.45f * sc, 1.0f});
    }
    for (const SceneObject* ch : o.children()) collect(*ch, corr, motion, view);
  }

  // The highest box top below `p` (what a shadow falls on), else the ground.
  float groundBelow(Vec3 p, float fallback) const {
    float best = fallback;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Mat4& m = boxMats[i];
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

  void drawMesh(Shape shape, const Mat4& model, Color color) {
    const float det = glm::determinant(glm::mat3(model));
    if (!(std::fabs(det) > 1e-12f)) return;  // flattened to nothing
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(glGetUniformLocation(meshProg, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(glGetUniformLocation(meshProg, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4f(glGetUniformLocation(meshProg, "uColor"), color.r, color.g, color.b, color.a);
    const GpuMesh& g = meshes[shape];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  void draw3d(const Scene& scene, const MotionSmoother& motion, int w, int h) {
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
      glUseProgram(skyProg);
      glUniform3fv(glGetUniformLocation(skyProg, "uTop"), 1, glm::value_ptr(rgb(env->skyTop)));
      glUniform3fv(glGetUniformLocation(skyProg, "uHorizon"), 1, glm::value_ptr(rgb(env->skyHorizon)));
      glBindVertexArray(emptyVao);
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

    opaque.clear();
    clear.clear();
    blobs.clear();
    boxes.clear();
    boxMats.clear();
    for (const SceneObject* r : scene.roots()) collect(*r, Mat4(1.0f), motion, view);

    const Vec3 lightDir = light ? -glm::normalize(light->object().forward()) : glm::normalize(Vec3(-0.3f, -1.0f, -0.4f));
    const Color lc = light ? light->color : Color::white();
    const float li = light ? light->intensity : 0.8f;
    const Color amb = light ? light->ambient : Color::rgba(0.45f, 0.45f, 0.5f);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(meshProg);
    glUniformMatrix4fv(glGetUniformLocation(meshProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(meshProg, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3f(glGetUniformLocation(meshProg, "uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    glUniform3fv(glGetUniformLocation(meshProg, "uAmbient"), 1, glm::value_ptr(rgb(amb)));
    glUniform1i(glGetUniformLocation(meshProg, "uBlob"), 0);

    if (env && env->drawGround) {
      // A wide slab whose top is the ground, centred under the camera.
      const Vec3 c = co.position();
      const Mat4 g = glm::translate(Mat4(1.0f), {c.x, env->groundHeight - 0.5f, c.z}) *
                     glm::scale(Mat4(1.0f), {4000.0f, 1.0f, 4000.0f});
      drawMesh(Shape::Box, g, env->ground);
    }
    for (const DrawItem& d : opaque) drawMesh(d.shape->shape, d.model, d.shape->color);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Blob shadows on what lies below, fading with height.
    const float groundY = env && env->drawGround ? env->groundHeight : -1e30f;
    glUniform1i(glGetUniformLocation(meshProg, "uBlob"), 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (const Blob& b : blobs) {
      const float y = groundBelow(b.at, groundY);
      const float height = b.at.y - y;
      if (y < -1e29f || height > 8.0f) continue;
      const float fade = std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f);
      const Mat4 m = glm::translate(Mat4(1.0f), {b.at.x, y + 0.01f, b.at.z}) *
                     glm::scale(Mat4(1.0f), {b.radius * 2.0f, 1.0f, b.radius * 2.0f});
      glUniformMatrix4fv(glGetUniformLocation(meshProg, "uModel"), 1, GL_FALSE, glm::value_ptr(m));
      glUniformMatrix3fv(glGetUniformLocation(meshProg, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
      glUniform4f(glGetUniformLocation(meshProg, "uColor"), 0.0f, 0.0f, 0.0f, 0.45f * fade * b.strength);
      glBindVertexArray(blobQuad.vao);
      glDrawElements(GL_TRIANGLES, blobQuad.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUniform1i(glGetUniformLocation(meshProg, "uBlob"), 0);
    // See-through shapes last, far to near.
    std::sort(clear.begin(), clear.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    for (const DrawItem& d : clear) drawMesh(d.shape->shape, d.model, d.shape->color);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // ---- UI ----

  void flushUi() {
    if (uiVerts.empty()) return;
    if (uiScissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUniform1i(glGetUniformLocation(uiProg, "uMode"), uiMode);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uiTex);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts.size()));
    uiVerts.clear();
  }

  void setUiState(int mode, GLuint tex, const ui::UiNode& n) {
    bool clip = n.clipMin.x > -1e29f || n.clipMax.x < 1e29f || n.clipMin.y > -1e29f || n.clipMax.y < 1e29f;
    GLint box[4] = {0, 0, 0, 0};
    if (clip) {
      const Vec2 a = (glm::max(n.clipMin, -canvasHalf) + canvasHalf) * pixelsPerUnit;
      const Vec2 b = (glm::min(n.clipMax, canvasHalf) + canvasHalf) * pixelsPerUnit;
      box[0] = static_cast<GLint>(std::floor(a.x));
      box[1] = static_cast<GLint>(std::floor(a.y));
      box[2] = std::max(0, static_cast<GLint>(std::ceil(b.x)) - box[0]);
      box[3] = std::max(0, static_cast<GLint>(std::ceil(b.y)) - box[1]);
    }
    const bool same = mode == uiMode && tex == uiTex && clip == uiScissor &&
                      (!clip || std::equal(box, box + 4, scissor));
    if (same) return;
    flushUi();
    uiMode = mode;
    uiTex = tex;
    uiScissor = clip;
    std::copy(box, box + 4, scissor);
  }

  // A quad given by its local corners, mapped by `m` into canvas units.
  void quad(const ui::Affine2& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c) {
    const Vec2 a = m.apply(p0), b = m.apply({p1.x, p0.y}), d = m.apply({p0.x, p1.y}), e = m.apply(p1);
    const UiVertex v0{a.x, a.y, uv0.x, uv0.y, c.r, c.g, c.b, c.a};
    const UiVertex v1{b.x, b.y, uv1.x, uv0.y, c.r, c.g, c.b, c.a};
    const UiVertex v2{e.x, e.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a};
    const UiVertex v3{d.x, d.y, uv0.x, uv1.y, c.r, c.g, c.b, c.a};
    for (const UiVertex& v : {v0, v1, v2, v0, v2, v3}) uiVerts.push_back(v);
  }

  void drawUi(const Scene& scene, int w, int h) {
    const Vec2 canvas = ui::canvasSizeFor({static_cast<float>(w), static_cast<float>(h)});
    canvasHalf = canvas * 0.5f;
    pixelsPerUnit = ui::canvasScaleFor({static_cast<float>(w), static_cast<float>(h)});
    ui::collectUi(scene, uiNodes);
    if (uiNodes.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProg);
    glUniform2f(glGetUniformLocation(uiProg, "uHalf"), canvasHalf.x, canvasHalf.y);
    glUniform1i(glGetUniformLocation(uiProg, "uTex"), 0);
    uiMode = -1;
    uiTex = 0;
    uiScissor = false;
    const Canvas* lastCanvas = nullptr;
    ui::Affine2 toCanvas;
    for (const ui::UiNode& n : uiNodes) {
      if (!n.rect) continue;
      if (n.canvas != lastCanvas) {
        lastCanvas = n.canvas;
        if (!ui::Affine2::of(n.canvas->object().worldMatrix()).inverse(toCanvas)) toCanvas = ui::Affine2{};
      }
      const ui::Affine2 ow = ui::Affine2::of(n.object->worldMatrix());
      ui::Affine2 m;  // local -> canvas-centred units
      m.a = toCanvas.a * ow.a + toCanvas.c * ow.b;
      m.b = toCanvas.b * ow.a + toCanvas.d * ow.b;
      m.c = toCanvas.a * ow.c + toCanvas.c * ow.d;
      m.d = toCanvas.b * ow.c + toCanvas.d * ow.d;
      m.tx = toCanvas.a * ow.tx + toCanvas.c * ow.ty + toCanvas.tx;
      m.ty = toCanvas.b * ow.tx + toCanvas.d * ow.ty + toCanvas.ty;
      const Vec2 mn = n.rect->rectMin(), mx = n.rect->rectMax();
      const SceneObject& o = *n.object;
      const auto* button = o.get<UiButton>();
      const Color tint = button && button->enabled() ? button->tint() : Color::white();

      if (const auto* img = o.get<UiImage>(); img && img->enabled()) {
        Color c = mul(img->color, tint);
        c.a *= img->canvasAlpha();
        const Texture* t = img->picture.empty() ? nullptr : texture(img->picture.path);
        if (c.a > 0.0f) {
          Vec2 p0 = mn, p1 = mx;
          if (t && img->keepAspect && t->w > 0 && t->h > 0) {
            const Vec2 size = mx - mn;
            const float s = std::min(size.x / static_cast<float>(t->w), size.y / static_cast<float>(t->h));
            const Vec2 fit{static_cast<float>(t->w) * s, static_cast<float>(t->h) * s};
            p0 = (mn + mx - fit) * 0.5f;
            p1 = p0 + fit;
          }
          setUiState(t ? 1 : 0, t ? t->id : 0, n);
          quad(m, p0, p1, {0, 1}, {1, 0}, c);
        }
      } else if (const auto* tc = o.get<TouchControl>(); tc && tc->enabled()) {
        // A control with no picture of its own still shows where it is.
        setUiState(0, 0, n);
        quad(m, mn, mx, {0, 0}, {1, 1}, Color::rgba(1, 1, 1, tc->held() ? 0.45f : 0.25f));
      }
      if (const auto* s = o.get<UiSlider>(); s && s->enabled()) {
        setUiState(0, 0, n);
        quad(m, mn, mx, {0, 0}, {1, 1}, s->backgroundColor);
        const float v = clamp01(s->value());
        if (v > 0.0f) quad(m, mn, {mn.x + (mx.x - mn.x) * v, mx.y}, {0, 0}, {1, 1}, s->fillColor);
      }
      if (const auto* label = o.get<TextLabel>(); label && label->enabled() && !label->text.empty()) {
        const Font* f = Font::shared();
        const GLuint ft = font();
        if (f && ft) {
          f->layout(label->text, label->fontSize, mn, mx, label->alignment, label->wrap, glyphs);
          setUiState(2, ft, n);
          for (const GlyphQuad& g : glyphs) quad(m, g.p0, g.p1, g.uv0, g.uv1, label->color);
        }
      }
    }
    flushUi();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }

  // Overlay rects and texts come in drawable pixels, origin top left.
  void drawOverlay(const AdOverlay& ov, int w, int h) {
    if (ov.empty()) return;
    const Vec2 half{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    auto flip = [&](Vec2 p) { return Vec2(p.x - half.x, half.y - p.y); };
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProg);
    glUniform2f(glGetUniformLocation(uiProg, "uHalf"), half.x, half.y);
    glUniform1i(glGetUniformLocation(uiProg, "uTex"), 0);
    uiMode = -1;
    uiTex = 0;
    uiScissor = false;
    const ui::UiNode plain;  // no clip
    const ui::Affine2 id;
    for (const OverlayRect& r : ov.rects) {
      setUiState(0, 0, plain);
      const Vec2 a = flip(r.min), b = flip(r.max);
      quad(id, glm::min(a, b), glm::max(a, b), {0, 0}, {1, 1}, r.color);
    }
    const Font* f = Font::shared();
    const GLuint ft = font();
    if (f && ft)
      for (const OverlayText& t : ov.texts) {
        const Vec2 c = flip(t.center);
        f->layout(t.text, t.size, c - Vec2(half.x * 2.0f, t.size), c + Vec2(half.x * 2.0f, t.size), TextAlign::Center,
                  false, glyphs);
        setUiState(2, ft, plain);
        for (const GlyphQuad& g : glyphs) quad(id, g.p0, g.p1, g.uv0, g.uv1, t.color);
      }
    flushUi();
    glDisable(GL_BLEND);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string* error) {
  Impl& d = *impl_;
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  d.meshProg = program(kMeshVs, kMeshFs, error);
  d.skyProg = d.meshProg ? program(kSkyVs, kSkyFs, error) : 0;
  d.uiProg = d.skyProg ? program(kUiVs, kUiFs, error) : 0;
  if (!d.uiProg) return false;
  for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone, Shape::Star, Shape::Torus})
    d.meshes[s] = upload(buildShape(s));
  Mesh q;
  q.vertices = {{{-0.5f, 0, -0.5f}, {0, 1, 0}}, {{0.5f, 0, -0.5f}, {0, 1, 0}}, {{0.5f, 0, 0.5f}, {0, 1, 0}},
                {{-0.5f, 0, 0.5f}, {0, 1, 0}}};
  q.indices = {0, 1, 2, 0, 2, 3};
  d.blobQuad = upload(q);
  glGenVertexArrays(1, &d.emptyVao);
  glGenVertexArrays(1, &d.uiVao);
  glGenBuffers(1, &d.uiVbo);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void GlRenderer::drawFrame(const Scene* scene, float alpha, int width, int height, const AdOverlay* overlay) {
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  d.ensureTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  glViewport(0, 0, width, height);
  if (scene) {
    motion_.update(*scene, alpha, gameClock().deltaTime());
    d.draw3d(*scene, motion_, width, height);
    d.drawUi(*scene, width, height);
  } else {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (overlay) d.drawOverlay(*overlay, width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.drawn = true;
}

bool GlRenderer::hasFrame() const { return impl_->drawn; }

bool GlRenderer::writePng(const std::string& path, std::string* error) const {
  const Impl& d = *impl_;
  if (!d.drawn) {
    if (error) *error = "no frame was drawn";
    return false;
  }
  std::vector<unsigned char> px(static_cast<std::size_t>(d.fbW) * static_cast<std::size_t>(d.fbH) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, d.fbW, d.fbH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Opaque picture, top row first.
  const std::size_t row = static_cast<std::size_t>(d.fbW) * 4;
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < d.fbH; ++y) {
    const unsigned char* src = px.data() + static_cast<std::size_t>(d.fbH - 1 - y) * row;
    std::copy(src, src + row, flipped.data() + static_cast<std::size_t>(y) * row);
  }
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), d.fbW, d.fbH, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = path + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace sky::render
