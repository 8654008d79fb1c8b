// A runtime subsystem (window, input, UI, audio, ads, drawing) plugged into
// the main loop. Each stage is optional.
#pragma once

namespace sky {

class Runtime;
class Scene;

// Where a windowed run's frame delta comes from: real seconds since the
// previous call.
class FrameTimer {
 public:
  virtual ~FrameTimer() = default;
  virtual float nextFrameDelta() = 0;
};

class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  // Between frames, before start hooks: window events, ad events.
  virtual void beginFrame(Runtime&) {}
  // Step 2: devices or the input script, then pointer routing.
  virtual void pollInput(Runtime&) {}
  // After late-frame hooks, before destroys and scene changes.
  virtual void afterLateFrame(Runtime&) {}
  // Step 8: draw the scene, the UI and the overlays.
  virtual void draw(Runtime&, float /*interpolation*/) {}
  // A scene has become active (its creation hooks have run).
  virtual void sceneActivated(Runtime&, Scene&) {}
  // The run is ending (screenshots, recordings).
  virtual void endRun(Runtime&) {}
};

}  // namespace sky
