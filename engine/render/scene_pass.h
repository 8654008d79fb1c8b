// The 3D pass: the sun's shadow map, then ground, shapes and models lit by
// one directional light (soft shadows, rim light, baked occlusion, haze
// behind the play plane and the drop below it), the sky (SkyPass) over
// what they left open, blob shadows, then see-through shapes far to near.
#pragma once

#include "engine/render/gl_api.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/gpu_resources.h"
#include "engine/render/materials.h"
#include "engine/render/signature.h"
#include "engine/render/particle_pass.h"
#include "engine/render/sky_pass.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sky {
class Scene;
class SceneObject;
}  // namespace sky

namespace sky::render {

class MotionSmoother;

class ScenePass {
 public:
  ScenePass() = default;
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  ~ScenePass();
  bool init(std::string* error);
  // Clears `target` (to the camera's background) and draws the scene and
  // its particles.
  void draw(const Scene& scene, const MotionSmoother& motion, int w, int h, GLuint target, TextureCache& textures);
  // The two halves of draw: what to draw (the camera, lists of shapes) and
  // a signature of everything the passes will read, equal for two frames
  // that draw the same picture; then the drawing, into a w x h target.
  std::uint64_t prepare(const Scene& scene, const MotionSmoother& motion, int w, int h);
  void render(GLuint target, TextureCache& textures);
  // Whether a moving scene's shadow map may be kept every other frame
  // (not for kept frames, so screenshots repeat).
  void reuseShadows(bool on) { reuseShadows_ = on; }
  // The prepared camera's redraw rate (0: every frame).
  float redrawRate() const { return frame_.cam ? frame_.cam->redrawRate : 0.0f; }
  // How far, in pixels of the target, the prepared frame has moved any
  // shape from where the last rendered picture shows it; very large when
  // anything else changed (a colour, the light, a shape more or less).
  float pixelsMoved() const;

 private:
  struct DrawItem {
    const ShapeRenderer* shape;
    Mat4 model;
    float depth;  // view-space distance, for sorting
    float radius;  // of a sphere around the shape, for culling
  };
  // What prepare found, for render.
  struct Frame {
    const Camera* cam = nullptr;
    const DirectionalLight* light = nullptr;
    const Environment* env = nullptr;
    Color bg;
    Mat4 view{1.0f}, viewProj{1.0f};
    Vec3 camPos{0.0f}, camForward{0.0f, 0.0f, -1.0f};
    float aspect = 1.0f, now = 0.0f;
    int w = 0, h = 0;
  };
  struct Blob {
    Vec3 at;
    float radius;
    float strength;
  };
  struct MeshUniforms {
    GLint viewProj = -1, model = -1, normalMat = -1, color = -1, lightDir = -1, lightColor = -1, ambient = -1, rim = -1,
          camPos = -1, glow = -1, haze = -1, fog = -1, depthColor = -1, depth = -1, shadowMat = -1, shadowOffset = -1,
          shadowStrength = -1, shadowMap = -1, mat = -1, materials = -1;
  };
  // The lit program, built with and without the shadow lookups and the
  // material patterns.
  struct MeshProgram {
    GLuint id = 0;
    MeshUniforms u;
  };
  struct BlobUniforms {
    GLint viewProj = -1, model = -1, color = -1;
  };
  struct DepthUniforms {
    GLint lightViewProj = -1, model = -1;
  };
  static constexpr int kShadowSize = 512;
  static constexpr float kShadowReach = 8.0f;  // |z| of the objects that receive shadows

  void collect(const SceneObject& o, const Mat4& correction, const MotionSmoother& motion, const Mat4& view,
               float outline);
  void drawOutlines(const Mat4& viewProj, Color color);
  float groundBelow(Vec3 p, float fallback) const;
  bool initMeshProgram(MeshProgram& p, const char* defines, std::string* error);
  void drawMesh(const MeshUniforms& u, Shape shape, const Mat4& model, Color color, float glow,
                Material material = Material::None);
  bool receivesShadow(const DrawItem& d) const;
  bool textured(const DrawItem& d) const;
  // 0: patterned, 1: a decal, 2: plain colour.
  int kindOf(const DrawItem& d) const;
  MeshProgram& programFor(const DrawItem& d);
  bool castsShadow(const DrawItem& d) const;
  void setFrontFace(float det);
  const GpuMesh& meshFor(Shape shape, const Mat4& model);
  // Fills the shadow map for a sun shining along `lightDir` over what the
  // camera sees; returns the map's world-to-texture matrix.
  Mat4 drawShadowMap(Vec3 lightDir, const Camera& cam, Vec3 camPos, Vec3 camForward, float aspect);

  MeshProgram plain_, shadowed_, plainTextured_, shadowedTextured_, plainDecal_, shadowedDecal_;
  MaterialTextures materials_;
  SkyPass sky_;
  GLuint blobProg_ = 0, depthProg_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  BlobUniforms bu_;
  DepthUniforms du_;
  std::map<Shape, GpuMesh> meshes_, coarse_;
  GpuMesh blobQuad_;
  // Scratch lists reused from frame to frame.
  std::vector<DrawItem> opaque_, clear_;
  struct Outlined {
    Mat4 model;
    Shape shape;
    float width;
  };
  std::vector<Outlined> outlined_;
  std::vector<Blob> blobs_;
  std::vector<Mat4> boxMats_;
  bool shadowsOn_ = false;
  // The map's contents: valid, their signature and matrix, and whether
  // they were drawn in the frame before.
  bool shadowValid_ = false, shadowFresh_ = false;
  std::uint64_t shadowSig_ = 0;
  Mat4 shadowMatrix_{0.0f};
  bool reuseShadows_ = false;
  bool frontCw_ = false;
  ParticlePass particles_;
  const Scene* lastScene_ = nullptr;
  std::uint64_t lookSig_ = 0;
  // The last rendered picture: its look and where its shapes stood.
  struct Drawn {
    bool valid = false;
    std::uint64_t look = 0;
    Mat4 viewProj{1.0f};
    std::vector<Mat4> models;
    std::vector<Mat4> blobs;
    // A blob as a unit shape: its disc is the shape's middle.
    static Mat4 blobMatrix(const Blob& b) {
      return glm::scale(glm::translate(Mat4(1.0f), b.at), Vec3(2.0f * b.radius));
    }
  } drawn_;
  Frame frame_;
};

}  // namespace sky::render
