#include "web/web_host.h"

#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/cli.h"
#include "engine/loop/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_input.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/ui.h"

// clang-format off
EM_JS(void, skyhopJsStoreUnavailable, (const char* why), {
  if (Module.skyhopStoreUnavailable) Module.skyhopStoreUnavailable(UTF8ToString(why));
});
// clang-format on
// clang-format off
EM_JS(void, skyhopJsStoreChanged, (), {
  if (Module.skyhopStoreChanged) Module.skyhopStoreChanged();
});
// clang-format on
// Browsers report no touch device until the first touch; the page knows sooner.
// clang-format off
EM_JS(int, skyhopJsTouchScreen, (), {
  return (typeof matchMedia !== 'undefined' && matchMedia('(pointer: coarse)').matches) ||
         (typeof navigator !== 'undefined' && navigator.maxTouchPoints > 0) ? 1 : 0;
});
// clang-format on
// clang-format off
EM_JS(void, skyhopJsStoreFlush, (), {
  if (Module.skyhopStoreFlush) Module.skyhopStoreFlush();
});
// clang-format on

namespace sky::web {
namespace {

// The run outlives main(): the browser calls frame() after main has returned.
std::unique_ptr<AppRun>& currentRun() {
  static std::unique_ptr<AppRun> run;
  return run;
}

void endRun() {
  auto& run = currentRun();
  const int status = run->finish();
  // The last writes reach IndexedDB before the runtime goes.
  skyhopJsStoreFlush();
  emscripten_force_exit(status);
}

void frame() {
  if (!currentRun()->runOneFrame()) {
    emscripten_cancel_main_loop();
    endRun();
  }
}

}  // namespace

int runInPage(int argc, const char* const* argv, void (*registerGame)()) {
  // A worker checking a level for the editor: no page, no loop.
  if (argc > 1 && std::string(argv[1]) == "--check-level") return runMain(argc, argv, registerGame);
  CliHost host;
  host.storeOpened = [](bool persistent, const std::string& why) {
    if (!persistent) skyhopJsStoreUnavailable(why.c_str());
  };
  host.storeWritten = [] { skyhopJsStoreChanged(); };

  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--headless") headless = true;
  int status = 0;
  currentRun() = AppRun::start(argc, argv, registerGame, &status, host);
  if (!currentRun()) return status;
  if (headless) {
    // No page to keep responsive: run to the end at once.
    while (currentRun()->runOneFrame()) {
    }
    const int s = currentRun()->finish();
    currentRun().reset();
    return s;
  }
  // On a touch screen the on-screen controls show from the start.
  if (skyhopJsTouchScreen()) {
    ui::setTouchControlsShown(true);
    VirtualInput::instance().noteDevice(VirtualInput::Device::kTouch);  // hints name the on-screen controls
  }
  emscripten_set_main_loop(frame, 0, 1);
  return 0;  // not reached: the browser now owns the loop
}

}  // namespace sky::web

namespace sky::web {
Runtime* runningRuntime() { return currentRun() ? currentRun()->runningRuntime() : nullptr; }
}  // namespace sky::web

using sky::web::runningRuntime;

// For the page and its tests: the stored progress as "key=value" lines.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_store_lines() {
  static std::string lines;
  lines = sky::web::currentRun() ? sky::web::currentRun()->storeLines() : std::string();
  return lines.c_str();
}

// For tests and the page: the active scene's name (empty before the first).
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_scene_name() {
  static std::string out;
  sky::Runtime* rt = runningRuntime();
  out = rt ? rt->scenes().activeName() : std::string();
  return out.c_str();
}
