#include "engine/window/window_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/ads/ads_system.h"
#include "engine/loop/runtime.h"
#include "engine/loop/sdl_events.h"
#include "engine/loop/window_size.h"
#include "engine/core/json_reader.h"
#include "engine/core/virtual_input.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_screen.h"
#include "platform/clock.h"
#include "platform/log.h"

#if defined(__EMSCRIPTEN__)
// In a page, full screen is the document's (the page asks within the tap's
// grace period); the canvas follows the page's size on its own.
// clang-format off
EM_JS(int, skyhopJsFullscreen, (), { return document.fullscreenElement ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(void, skyhopJsSetFullscreen, (int on), {
  if (Module.skyhopFullscreen) Module.skyhopFullscreen(!!on);
});
// clang-format on
// The page sizes the canvas by its pixel ratio, at most `cap`.
// clang-format off
EM_JS(void, skyhopJsSetPixelCap, (float cap), {
  if (Module.skyhopSetPixelCap) Module.skyhopSetPixelCap(cap);
});
// clang-format on
#endif

namespace sky {

namespace {
constexpr const char* kFocusLost = "FocusLost";
}

bool readWindowOptions(const Settings& settings, WindowOptions& out, std::string* error) {
  JsonReader r(settings.file());
  const auto& w = settings.section("window");
  WindowOptions o = out;
  const std::string p = "/window";
  const bool ok = [&] {
    if (!r.object(w, p) || !r.onlyKeys(w, p, {"vsync", "width", "height", "fullscreen", "maxFps", "renderScale"}) ||
        !r.readBool(w, p, "vsync", o.vsync) || !r.readBool(w, p, "fullscreen", o.fullscreen))
      return false;
    constexpr const char* kPixels = "expected a whole number of pixels from 320 to 16384";
    if (!r.readInt(w, p, "width", o.width, 320, 16384, kPixels) ||
        !r.readInt(w, p, "height", o.height, 320, 16384, kPixels))
      return false;
    constexpr const char* kFps = "expected 0 (uncapped) or a whole number of frames per second from 10 to 1000";
    if (!r.readInt(w, p, "maxFps", o.maxFps, 0, 1000, kFps)) return false;
    if (o.maxFps > 0 && o.maxFps < 10) return r.fail(JsonReader::join(p, "maxFps"), kFps);
    const auto* scale = JsonReader::find(w, "renderScale");
    if (scale && scale->is_string() && scale->get_ref<const std::string&>() == "auto") {
      o.renderScale = WindowOptions::kRenderScaleAuto;
      return true;
    }
    return r.readFloat(w, p, "renderScale", o.renderScale, 0.25f, 1.0f,
                       "expected \"auto\" or a share of the window's pixels from 0.25 to 1");
  }();
  if (!ok) return r.report(error);
  out = o;
  return true;
}

std::unique_ptr<WindowSystem> WindowSystem::open(Runtime& rt, const WindowOptions& o, std::string* error) {
  (void)rt;
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // WebGL 2, which is GLES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if !defined(__EMSCRIPTEN__)
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;  // a page may go full screen only after a tap
#endif
  std::unique_ptr<WindowSystem> w(new WindowSystem());
  w->window_ = SDL_CreateWindow("Skyhop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 320, 180);
  w->gl_ = SDL_GL_CreateContext(w->window_);
  if (!w->gl_) {
    if (error) *error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(w->window_, w->gl_);
  w->setVsync(o.vsync);
  w->renderer_ = std::make_unique<render::GlRenderer>();
  std::string why;
  if (!w->renderer_->init(&why)) {
    if (error) *error = "cannot draw: " + why;
    return nullptr;
  }
  w->maxFps_ = o.maxFps;
  w->fixedScale_ = o.renderScale;
  w->dynamic_.reset(w->renderer_->softwareRasterizer() ? DynamicScale::kSoftwareStart : 1.0f);
  if (o.fullscreen) {
    // Where the request is ignored, the window comes back at this size.
    w->windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height};
    w->fullscreenCheckUntil_ = SDL_GetTicks() + kFullscreenGraceMs;
  }
  w->updateScreenSize();
  w->updateFrameCap();
  ui::setTouchControlsShown(SDL_GetNumTouchDevices() > 0);
  w->lastTick_ = SDL_GetPerformanceCounter();
  return w;
}

WindowSystem::~WindowSystem() {
  // The renderer's destructor frees GL objects, which needs this window's context to be current.
  if (gl_ && window_) SDL_GL_MakeCurrent(window_, gl_);
  renderer_.reset();  // GL objects go while the context lives
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || gl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowSystem::updateScreenSize() {
  realSizeKnown_ = refreshWindowSize(window_);
  int sdlW = 0, sdlH = 0, realW = 0, realH = 0;
  SDL_GetWindowSize(window_, &sdlW, &sdlH);
  windowSize(window_, &realW, &realH);
  const float ratioBefore = drawW_ > 0 ? pixelRatio_ : 0.0f;  // 0: the first look
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  pixelRatio_ = sdlW > 0 ? static_cast<float>(drawW_) / static_cast<float>(sdlW) : 1.0f;
#if defined(__EMSCRIPTEN__)
  // A sparser canvas from the page's cap keeps the 3D's own resolution.
  if (ratioBefore > 0.0f && pixelRatio_ > 0.0f && pixelRatio_ != ratioBefore)
    dynamic_.rescale(ratioBefore / pixelRatio_);
#else
  (void)ratioBefore;
#endif
  if (sdlW > 0 && sdlH > 0 && realW > 0 && realH > 0 && (realW != sdlW || realH != sdlH)) {
    // SDL's record is wrong: draw what the window really holds, at SDL's
    // pixels per window unit.
    drawW_ = realW * drawW_ / sdlW;
    drawH_ = realH * drawH_ / sdlH;
  }
  ui::setScreenPixels({static_cast<float>(drawW_), static_cast<float>(drawH_)});
}

bool WindowSystem::coversDisplay() const {
  if (!realSizeKnown_) return true;  // only SDL's record to go by: trust it
  SDL_Rect b{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &b) != 0) return true;  // nothing to compare: trust SDL
  int w = 0, h = 0;
  windowSize(window_, &w, &h);
  return w >= b.w && h >= b.h;
}

void WindowSystem::checkFullscreen() {
  if (fullscreenCheckUntil_ == 0) return;
  updateScreenSize();  // a window manager may take a moment to act
  if (!fullscreen() || coversDisplay()) {
    fullscreenCheckUntil_ = 0;
  } else if (SDL_TICKS_PASSED(SDL_GetTicks(), fullscreenCheckUntil_)) {
    fullscreenCheckUntil_ = 0;
    coverDisplay();
  }
}

void WindowSystem::coverDisplay() {
  SDL_Rect b{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &b) != 0) return;
  logInfo("window: the window manager ignored the request for fullscreen; the window covers the screen instead");
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, b.x, b.y);
  SDL_SetWindowSize(window_, b.w, b.h);
  coveringDisplay_ = true;
  updateScreenSize();
}

void WindowSystem::leaveFullscreen() {
  if (coveringDisplay_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    coveringDisplay_ = false;
  } else if (SDL_SetWindowFullscreen(window_, 0) != 0) {
    logWarning(std::string("window: cannot leave fullscreen: ") + SDL_GetError());
  }
  // Back to the size it had, which SDL may have lost with an ignored request.
  if (windowed_.w > 0 && windowed_.h > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  updateScreenSize();
}

void WindowSystem::updateFrameCap() {
  double fps = maxFps_;
  // This value means following the display the window is on, for example 144 on a 144 Hz screen,
  // and 60 if the rate cannot be read. Other values are used as they are, with 0 leaving the rate
  // uncapped.
  if (maxFps_ == WindowOptions::kMaxFpsDisplay) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    fps = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                                  : 60.0;
  }
#if defined(__EMSCRIPTEN__)
  fps = 0.0;  // the page's animation frames set the pace; sleeping would stall the page
#endif
  // setRate restarts the limiter's schedule, so it is called only for a new rate. Window moves
  // arrive in bursts and would otherwise keep resetting it.
  if (fps != limiter_.rate()) limiter_.setRate(fps);
}

void WindowSystem::setVsync(bool on) {
  vsync_ = on;
#if !defined(__EMSCRIPTEN__)  // in a browser the page's animation frames set the pace
  SDL_GL_MakeCurrent(window_, gl_);
  // Adaptive vsync where offered, plain vsync otherwise.
  if (on) {
    // An interval of -1 asks for adaptive vsync; a nonzero result means it is not supported.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
#endif
}

void WindowSystem::setMaxFps(int fps) {
  maxFps_ = fps;
  updateFrameCap();
}

float WindowSystem::nextFrameDelta() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - lastTick_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastTick_ = now;
  if (fixedScale_ == WindowOptions::kRenderScaleAuto && screenshot_.empty()) {
    const double rate = limiter_.rate() > 0.0 ? limiter_.rate() : 60.0;
    dynamic_.frame(dt, 1.0 / rate);
#if defined(__EMSCRIPTEN__)
    if (pixelCap_.judge(dynamic_.verdict(), dynamic_.factor(), pixelRatio_)) skyhopJsSetPixelCap(pixelCap_.cap());
#endif
  }
  // Whole microseconds, so that a run's recording keeps every delta exactly
  // in a few digits.
  return static_cast<float>(std::round(std::clamp(dt, 0.0, 0.1) * 1e6) / 1e6);
}

void WindowSystem::setRenderScale(float scale) {
  fixedScale_ = scale;
  dynamic_.reset(renderer_->softwareRasterizer() ? DynamicScale::kSoftwareStart : 1.0f);
}

float WindowSystem::renderScale() const {
  if (fixedScale_ != WindowOptions::kRenderScaleAuto) return fixedScale_;
  const float base = DynamicScale::baseFor(pixelRatio_);
  return screenshot_.empty() ? base * dynamic_.factor() : base;
}

bool WindowSystem::fullscreen() const {
#if defined(__EMSCRIPTEN__)
  return skyhopJsFullscreen() != 0;
#else
  return coveringDisplay_ ||
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
}

void WindowSystem::setFullscreen(bool on) {
  if (on == fullscreen()) return;
#if defined(__EMSCRIPTEN__)
  skyhopJsSetFullscreen(on ? 1 : 0);
#else
  if (!on) {
    fullscreenCheckUntil_ = 0;
    leaveFullscreen();
    return;
  }
  int w = 0, h = 0;
  windowSize(window_, &w, &h);
  windowed_.w = w;
  windowed_.h = h;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logWarning(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
    coverDisplay();
    return;
  }
  // Whether the window manager honours it shows in the window's real size.
  fullscreenCheckUntil_ = SDL_GetTicks() + kFullscreenGraceMs;
#endif
  updateScreenSize();
}

void WindowSystem::handle(Runtime& rt, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: rt.requestQuit(0); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (focused_) {
            focused_ = false;
            focusLostPending_ = true;
            // Takes the focus pause only if nothing else has paused the runtime. pausedByFocus_
            // remembers that, so regaining focus lifts only a pause set here.
            if (!gameClock().runtimePaused() || pausedByFocus_) {
              rt.clock().setRuntimePaused(ClockDriver::kFocus, true);
              pausedByFocus_ = true;
            }
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          if (pausedByFocus_) {
            rt.clock().setRuntimePaused(ClockDriver::kFocus, false);
            pausedByFocus_ = false;
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateScreenSize(); break;
        // Moved to another display, or the display changed its rate.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_MOVED: updateFrameCap(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // Holding the keys down sends repeats, which would flip fullscreen back and forth.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11 ||
          ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
        setFullscreen(!fullscreen());
        ++keySwitches_;
      }
      break;
    case SDL_DISPLAYEVENT: updateFrameCap(); break;
    default: break;
  }
}

void WindowSystem::beginFrame(Runtime& rt) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    handle(rt, e);
    dispatchSdlEvent(e);
  }
  checkFullscreen();
}

void WindowSystem::pollInput(Runtime& rt) {
  // One frame of "FocusLost" for the game's pause menu.
  VirtualInput& in = VirtualInput::instance();
  // The release comes before the press, so the input lasts from one poll to the next. If focus was
  // lost again in between, it is released and pressed anew.
  if (focusLostHeld_) {
    in.release(kFocusLost, VirtualInput::kDevice);
    focusLostHeld_ = false;
  }
  if (focusLostPending_) {
    in.press(kFocusLost, VirtualInput::kDevice);
    focusLostPending_ = false;
    focusLostHeld_ = true;
  }
  if (Scene* s = rt.scene()) renderer_->motion().beforeSteps(*s);
}

void WindowSystem::sceneActivated(Runtime&, Scene&) {
  renderer_->motion().reset();
  renderer_->sceneChanged();
}

void WindowSystem::draw(Runtime& rt, float interpolation) {
  SDL_GL_MakeCurrent(window_, gl_);
  // The ads' banner and full-screen ad go over the game.
  AdOverlay overlay;
  if (const auto* ads = rt.system<AdsSystem>())
    overlay = ads->overlay({static_cast<float>(drawW_), static_cast<float>(drawH_)});
  renderer_->setRenderScale(renderScale());
  if (renderer_->drawFrame(rt.scene(), interpolation, drawW_, drawH_, &overlay)) {
    SDL_GL_SwapWindow(window_);
    return;
  }
#if !defined(__EMSCRIPTEN__)
  // Nothing new to show: without a cap nor a blocking swap to pace it, the
  // loop would spin through identical frames.
  if (limiter_.rate() <= 0.0) SDL_Delay(4);
#endif
}

void WindowSystem::setScreenshotPath(std::string path) {
  screenshot_ = std::move(path);
  // The last frame is saved after its swap, so frames must be kept.
  renderer_->keepFrames(!screenshot_.empty());
}

void WindowSystem::endRun(Runtime&) {
  if (screenshot_.empty()) return;
  SDL_GL_MakeCurrent(window_, gl_);
  std::string why;
  if (!renderer_->writePng(screenshot_, &why))
    std::fprintf(stderr, "skyhop: --screenshot %s: %s\n", screenshot_.c_str(), why.c_str());
}

std::unique_ptr<RuntimeSystem> makeWindowSystem(Runtime& rt, const Settings& settings, std::string* error,
                                                const std::string& screenshotPath) {
  WindowOptions o;
  // The settings are checked before anything is opened, so a bad field gives an error without a
  // window appearing.
  if (!readWindowOptions(settings, o, error)) return nullptr;
  auto w = WindowSystem::open(rt, o, error);
  if (!w) return nullptr;
  w->setScreenshotPath(screenshotPath);
  return w;
}

}  // namespace sky
