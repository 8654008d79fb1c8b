// The sky behind the 3D scene: a gradient with clouds and the stage's far
// scenery layers, drawn at half the frame's size and then stretched over
// whatever the opaque shapes left open.
#pragma once

#include "engine/render/gl_api.h"

#include <string>

#include "engine/render/gpu_resources.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sky::render {

class SkyPass {
 public:
  SkyPass() = default;
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;
  ~SkyPass();
  bool init(std::string* error);
  // Draws the sky into its half-size target (leaves that target bound).
  // With `mayKeep`, a sky that would move by less than half of one of its
  // pixels since it was last drawn is kept as it is.
  void draw(const Environment& env, const Mat4& viewProj, Vec3 camPos, int w, int h, bool mayKeep = false);
  // Stretches the last sky over the bound target where the depth is still
  // at the far plane.
  void stretch();

 private:
  struct Uniforms {
    GLint top = -1, horizon = -1, invViewProj = -1, camPos = -1, cloudColor = -1, cover = -1, noise = -1, skyline = -1,
          layerNear = -1, layerFar = -1, depthColor = -1, rows = -1;
  };
  struct Program {
    GLuint id = 0;
    Uniforms u;
  };
  // What a band of rows needs: clouds (bit 0) and the scenery layers (bit
  // 1); or, wholly below every layer's skyline, only the nearest layer.
  static constexpr int kClouds = 1, kLayers = 2, kBelow = 4, kVariants = 5;

  bool initProgram(Program& p, const char* defines, std::string* error);
  void useSkyline(Backdrop kind);
  // Binds variant `v` and sets its uniforms once per frame.
  const Uniforms& use(int v);
  // Which variant a band of rows from clip y0 to y1 needs.
  int variantFor(float y0, float y1) const;
  // What the last drawn sky was drawn from.
  struct Look {
    Color top, horizon, cloud, depth, nearLayer, farLayer;
    float clouds = 0.0f;
    Backdrop backdrop = Backdrop::None;
    bool operator==(const Look&) const = default;
  };
  static Look lookOf(const Environment& env);
  struct Drawn {
    bool valid = false;
    Look look;
    Mat4 inv{1.0f};
    Vec3 camPos{0.0f};
  };
  bool barelyMoved(const Environment& env, const Mat4& inv, Vec3 camPos) const;
  Drawn drawn_;

  Program programs_[kVariants];
  GLuint compositeProg_ = 0, vao_ = 0;
  GLint compositeSky_ = -1;
  GLuint noiseTex_ = 0, skylineTex_ = 0;
  LayerTarget target_;  // half the frame's size
  Backdrop skylineKind_ = Backdrop::None;
  // The lowest and highest skyline over all three layers, in texture units.
  float skylineLow_ = 0.0f, skylineHigh_ = 1.0f;
  // This frame's inputs, for the variants' uniforms and the bands.
  const Environment* env_ = nullptr;
  Mat4 inv_{1.0f};
  Vec3 camPos_{0.0f};
  int uniformsSet_ = 0;
};

}  // namespace sky::render
