// A runtime subsystem (window, input, UI, audio, ads, drawing) plugged into
// the main loop. Each stage is optional.
#pragma once

namespace sky {

class Runtime;
class Scene;

// A windowed run's frame timing.
class FrameTimer {
 public:
  virtual ~FrameTimer() = default;
  // Real seconds since the previous call: the frame delta.
  virtual float nextFrameDelta() = 0;
  // True when the deltas are game time already (a recording's, which
  // holds each frame's scaled delta): the game's time scale is not applied
  // again, so a slow-down replays as it was played.
  virtual bool deltasScaled() const { return false; }
  // Sleeps until the next frame is due (the frame cap). The desktop loop
  // calls it between frames; a host with its own schedule (a browser's
  // animation frame) never does.
  virtual void waitForNextFrame() {}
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
