// The game window: SDL2 with an OpenGL 3.3 context, resizable, high-DPI
// aware, landscape, vsync by default; F11 or Alt+Enter toggles fullscreen.
// Each frame it pumps SDL's events (handing each to dispatchSdlEvent) and
// draws the scene and its UI. Losing focus pauses the runtime (its own
// pause, not the game's time scale) and presses the virtual button
// "FocusLost" for one frame, so a level can open its pause menu; closing
// the window quits.
//
// Settings, section "window": {"vsync": true, "width": 1280, "height": 720,
// "fullscreen": false, "maxFps": 144}. maxFps caps the frame rate where
// vsync is off or does not block: absent, it is the display's refresh rate
// (60 when unknown) and follows the display; 0 leaves it uncapped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "engine/window/frame_limiter.h"
#include "engine/window/render_scale.h"

struct SDL_Window;
union SDL_Event;

namespace sky {

namespace render {
class GlRenderer;
}

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  int maxFps = kMaxFpsDisplay;  // 0: uncapped
  static constexpr int kMaxFpsDisplay = -1;  // the display's refresh rate
  float renderScale = kRenderScaleAuto;  // of the drawable's pixels, for the 3D passes
  static constexpr float kRenderScaleAuto = 0.0f;
};

// Reads the "window" section; false with "<file>: /window/<field>: ...".
bool readWindowOptions(const Settings& settings, WindowOptions& out, std::string* error);

class WindowSystem final : public RuntimeSystem, public FrameTimer {
 public:
  ~WindowSystem() override;
  // Opens the window. nullptr with the reason.
  static std::unique_ptr<WindowSystem> open(Runtime& rt, const WindowOptions& options, std::string* error);

  void beginFrame(Runtime& rt) override;
  void pollInput(Runtime& rt) override;
  void draw(Runtime& rt, float interpolation) override;
  void sceneActivated(Runtime& rt, Scene& scene) override;
  void endRun(Runtime& rt) override;

  // Written at the end of the run from the last drawn frame.
  void setScreenshotPath(std::string path);
  // Real seconds since the previous call, clamped to 0.1 s (the frame
  // delta of a windowed run).
  float nextFrameDelta() override;
  void waitForNextFrame() override { limiter_.wait(); }
  // The frame cap in use (0: uncapped).
  double frameCap() const { return limiter_.rate(); }
  bool focused() const { return focused_; }
  SDL_Window* sdlWindow() const { return window_; }
  bool fullscreen() const;
  void setFullscreen(bool on);
  // Counts switches made by the player's keys (F11, Alt+Enter), so the
  // choice can be kept like the settings panel's.
  int fullscreenKeySwitches() const { return keySwitches_; }
  bool vsync() const { return vsync_; }
  void setVsync(bool on);
  // A cap of the player's choice (0: uncapped), in place of the display's rate.
  void setMaxFps(int fps);
  // The 3D passes' share of the drawable (kRenderScaleAuto: automatic).
  void setRenderScale(float scale);
  // The share the next frame's 3D passes draw at.
  float renderScale() const;
  const render::GlRenderer& renderer() const { return *renderer_; }

 private:
  WindowSystem() = default;
  void handle(Runtime& rt, const SDL_Event& e);
  void updateScreenSize();
  void updateFrameCap();
  // Fullscreen that the window manager ignores (or a bare X server, which
  // has none) leaves the window as it was: after a grace time the window is
  // made borderless and as large as its display instead.
  static constexpr std::uint32_t kFullscreenGraceMs = 500;
  bool coversDisplay() const;
  void checkFullscreen();
  void coverDisplay();
  void leaveFullscreen();

  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  std::unique_ptr<render::GlRenderer> renderer_;
  std::string screenshot_;
  bool focused_ = true;
  bool pausedByFocus_ = false;
  bool focusLostPending_ = false;
  int keySwitches_ = 0;
  bool focusLostHeld_ = false;
  std::uint64_t lastTick_ = 0;
  int maxFps_ = WindowOptions::kMaxFpsDisplay;
  FrameLimiter limiter_;
  bool vsync_ = true;
  int drawW_ = 0, drawH_ = 0;
  float pixelRatio_ = 1.0f;
  float fixedScale_ = WindowOptions::kRenderScaleAuto;
  DynamicScale dynamic_;
  PixelCap pixelCap_;  // asked of the page in a browser
  bool coveringDisplay_ = false;  // the fallback for an ignored request is on
  bool realSizeKnown_ = false;  // the windowing system tells the real size
  std::uint32_t fullscreenCheckUntil_ = 0;  // SDL ticks; 0: no request waiting to be checked
  struct WindowedRect {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where leaving fullscreen puts the window back
};

// The windowed run's window and drawing; nullptr with the reason (bad
// settings, no display, no OpenGL 3.3). `screenshotPath` may be empty.
std::unique_ptr<RuntimeSystem> makeWindowSystem(Runtime& rt, const Settings& settings, std::string* error,
                                                const std::string& screenshotPath = "");

}  // namespace sky
