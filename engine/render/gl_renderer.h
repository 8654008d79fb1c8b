// Draws a scene with OpenGL 3.3 core (shaders kept to the GLES 3 subset):
// sky, ground, shapes and models lit by one directional light, blob
// shadows, then the UI (images, text, sliders, button looks) on top. Frames
// go straight to the window, or to an offscreen target when they are kept,
// so that the last one can be saved as PNG. Below a render scale of 1 the
// 3D passes draw into a smaller target that is stretched over the frame
// before the UI goes on at full resolution.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/motion.h"

namespace sky {
class Scene;
struct AdOverlay;
}  // namespace sky

namespace sky::render {

// What the last drawFrame did.
struct FrameStats {
  bool drawn = false;  // false: the frame on screen still stands
  bool scene3D = false;  // the sky, shadow and scene passes ran (else a kept picture, or none)
  bool uiLayer = false;  // the UI came from its kept layer
  int uiQuads = 0;  // after culling what cannot be seen
  int uiDraws = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL 3.3 context. False with the reason.
  bool init(std::string* error);
  // Draws into the window's framebuffer (through the offscreen target when
  // frames are kept). `scene` may be null (a clear frame). The platform
  // overlay (banner, full-screen ad), if any, goes on top of the UI. False
  // when the frame would be the one already shown: nothing was drawn, and
  // there is nothing new to swap in.
  bool drawFrame(const Scene* scene, float alpha, int width, int height, const AdOverlay* overlay = nullptr);
  const FrameStats& lastFrame() const;
  // The share of the frame's width and height the 3D passes draw at
  // (clamped to 0.25..1).
  void setRenderScale(float scale);
  float renderScale() const;
  // Mesa's software drivers and the like, where each pixel costs the CPU.
  bool softwareRasterizer() const;
  // Keep each frame after it is shown, for writePng.
  void keepFrames(bool on);
  bool hasFrame() const;
  // Writes the last kept frame. False with the reason.
  bool writePng(const std::string& path, std::string* error) const;

  MotionSmoother& motion() { return motion_; }

  // A new scene took over: every scene after the first fades in from dark
  // over kSceneFade seconds of real time.
  static constexpr float kSceneFade = 0.25f;
  void sceneChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  MotionSmoother motion_;
};

}  // namespace sky::render
