/*
 * Keeps the fullscreen, vsync and frame cap options in step between the settings panel, the window
 * and the settings file. Changes come from two sides: setOptions pushes them to the window and
 * saves, and afterLateFrame picks up fullscreen switches made by key and saves those. Without a
 * window the service just holds and saves the values. display() falls back to an in-memory object
 * when no service is installed.
 */
#include "engine/systems/display_service.h"

#include <nlohmann/json.hpp>

#include "engine/core/run_context.h"
#include "engine/loop/runtime.h"
#include "engine/systems/user_settings.h"
#include "engine/window/window_system.h"
#include "platform/log.h"

namespace sky {
namespace {

// Without a run (unit tests of game code), options live in memory.
class MemoryDisplay final : public Display {
 public:
  DisplayOptions options() const override { return options_; }
  bool setOptions(const DisplayOptions& o) override {
    options_ = o;
    return true;
  }

 private:
  DisplayOptions options_;
};

// The run's display service, when it has one.
struct InstalledDisplay {
  Display* display = nullptr;
};
// The slot belongs to the run context, not to the process, and does not own the service. The
// destructor looks it up again, so the service should end while its own run context is current.
Display*& installedDisplay() { return runContext().service<InstalledDisplay>().display; }

class DisplayService final : public RuntimeSystem, public Display {
 public:
  DisplayService(Runtime& rt, DisplayOptions initial, std::string savePath)
      : rt_(rt), options_(initial), savePath_(std::move(savePath)) {
    installedDisplay() = this;
  }
  ~DisplayService() override {
    if (installedDisplay() == this) installedDisplay() = nullptr;
  }

  DisplayOptions options() const override {
    DisplayOptions o = options_;
    // F11 and Alt+Enter switch fullscreen without the panel.
    if (const WindowSystem* w = window()) o.fullscreen = w->fullscreen();
    return o;
  }

  bool setOptions(const DisplayOptions& o) override {
    if (WindowSystem* w = window()) {
      // Each setter runs only on a difference, so changing one option does not set the others
      // again.
      if (w->fullscreen() != o.fullscreen) w->setFullscreen(o.fullscreen);
      if (w->vsync() != o.vsync) w->setVsync(o.vsync);
      // The cap is compared as a rounded number: a cap of 59.94 counts as 60, so saving the panel
      // with 60 leaves the exact cap alone.
      if (o.maxFps != static_cast<int>(w->frameCap() + 0.5)) w->setMaxFps(o.maxFps);
    }
    options_ = o;
    return save();
  }

  // A switch by key is kept like one made in the panel.
  void afterLateFrame(Runtime&) override {
    const WindowSystem* w = window();
    // The window counts its key switches; an unchanged count means there is nothing to save, so
    // the file is not written every frame.
    if (!w || w->fullscreenKeySwitches() == keySwitchesSeen_) return;
    keySwitchesSeen_ = w->fullscreenKeySwitches();
    options_.fullscreen = w->fullscreen();
    save();
  }

 private:
  bool save() const {
    const DisplayOptions& o = options_;
    if (savePath_.empty()) {
      logInfo(
          "settings: the window options last for this run only (--settings names its file, or there is no "
          "configuration folder)");
      // Having no file is not a failure: the options still hold for this run.
      return true;
    }
    const nlohmann::json fields = {{"fullscreen", o.fullscreen}, {"vsync", o.vsync}, {"maxFps", o.maxFps}};
    std::string why;
    std::vector<std::string> notes;
    const bool saved = saveSettingsFields(savePath_, "window", fields, &notes, &why);
    for (const auto& n : notes) logWarning("settings: " + n);
    if (!saved) {
      logWarning("settings: " + why);
      return false;
    }
    return true;
  }

  // May be null, in headless runs and when no WindowSystem was added, so callers check it.
  WindowSystem* window() const { return rt_.headless() ? nullptr : rt_.system<WindowSystem>(); }

  Runtime& rt_;
  DisplayOptions options_;
  std::string savePath_;
  int keySwitchesSeen_ = 0;
};

}  // namespace

Display& display() {
  // Without a display service (headless tools, tests) the run keeps the
  // options in memory, and the next run starts from the defaults.
  return installedDisplay() ? *installedDisplay() : runContext().service<MemoryDisplay>();
}

std::unique_ptr<RuntimeSystem> makeDisplayService(Runtime& rt, const Settings& settings, std::string savePath,
                                                  std::string* error) {
  WindowOptions w;
  if (!readWindowOptions(settings, w, error)) return nullptr;
  DisplayOptions o;
  o.fullscreen = w.fullscreen;
  o.vsync = w.vsync;
  // The kMaxFpsDisplay setting becomes 60 here. With a window, its own rounded cap then replaces
  // the value, so the WindowSystem has to be added to the run before this call.
  o.maxFps = w.maxFps == WindowOptions::kMaxFpsDisplay ? 60 : w.maxFps;
  if (!rt.headless())
    if (const WindowSystem* win = rt.system<WindowSystem>()) o.maxFps = static_cast<int>(win->frameCap() + 0.5);
  return std::make_unique<DisplayService>(rt, o, std::move(savePath));
}

}  // namespace sky
