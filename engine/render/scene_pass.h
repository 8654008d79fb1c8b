// The 3D pass: sky, ground, shapes and models lit by one directional
// light, blob shadows, then see-through shapes far to near.
#pragma once

#include "engine/render/gl_api.h"

#include <map>
#include <string>
#include <vector>

#include "engine/render/gpu_resources.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sky {
class Scene;
class SceneObject;
}

namespace sky::render {

class MotionSmoother;

class ScenePass {
 public:
  ScenePass() = default;
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  ~ScenePass();
  bool init(std::string* error);
  // Clears the target (to the camera's background) and draws the scene.
  void draw(const Scene& scene, const MotionSmoother& motion, int w, int h);

 private:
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
  struct MeshUniforms {
    GLint viewProj = -1, model = -1, normalMat = -1, color = -1, lightDir = -1, lightColor = -1, ambient = -1,
          blob = -1;
  };
  struct SkyUniforms {
    GLint top = -1, horizon = -1;
  };

  void collect(const SceneObject& o, const Mat4& correction, const MotionSmoother& motion, const Mat4& view);
  float groundBelow(Vec3 p, float fallback) const;
  void drawMesh(Shape shape, const Mat4& model, Color color);

  GLuint meshProg_ = 0, skyProg_ = 0, emptyVao_ = 0;
  MeshUniforms mu_;
  SkyUniforms su_;
  std::map<Shape, GpuMesh> meshes_;
  GpuMesh blobQuad_;
  // Scratch lists reused from frame to frame.
  std::vector<DrawItem> opaque_, clear_;
  std::vector<Blob> blobs_;
  std::vector<Mat4> boxMats_;
};

}  // namespace sky::render
