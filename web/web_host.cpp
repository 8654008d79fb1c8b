#include "web/web_host.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/app/cli.h"

EM_JS(void, skyhopJsStoreUnavailable, (const char* why), {
  if (Module.skyhopStoreUnavailable) Module.skyhopStoreUnavailable(UTF8ToString(why));
});
EM_JS(void, skyhopJsStoreChanged, (), {
  if (Module.skyhopStoreChanged) Module.skyhopStoreChanged();
});
EM_JS(void, skyhopJsStoreFlush, (), {
  if (Module.skyhopStoreFlush) Module.skyhopStoreFlush();
});

namespace sky::web {
namespace {

// The run outlives main(): the browser calls frame() after main has returned.
std::unique_ptr<CliRun>& currentRun() {
  static std::unique_ptr<CliRun> run;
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
  if (!currentRun()->step()) {
    emscripten_cancel_main_loop();
    endRun();
  }
}

}  // namespace

int runInPage(int argc, const char* const* argv, void (*registerGame)()) {
  CliHost host;
  host.storeOpened = [](bool persistent, const std::string& why) {
    if (!persistent) skyhopJsStoreUnavailable(why.c_str());
  };
  host.storeWritten = [] { skyhopJsStoreChanged(); };

  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--headless") headless = true;
  int status = 0;
  currentRun() = CliRun::start(argc, argv, registerGame, &status, host);
  if (!currentRun()) return status;
  if (headless) {
    // No page to keep responsive: run to the end at once.
    while (currentRun()->step()) {
    }
    const int s = currentRun()->finish();
    currentRun().reset();
    return s;
  }
  emscripten_set_main_loop(frame, 0, 1);
  return 0;  // not reached: the browser now owns the loop
}

}  // namespace sky::web

// For the page and its tests: the stored progress as "key=value" lines.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_store_lines() {
  static std::string lines;
  lines = sky::web::currentRun() ? sky::web::currentRun()->storeLines() : std::string();
  return lines.c_str();
}
