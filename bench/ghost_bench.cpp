// What the ghost of a best run costs in a drawn level frame: level 1 in a
// window (vsync off, uncapped), a ghost standing in view, shown and hidden
// in turns of 100 frames; prints the median frame cost of each and the
// ghost's share. Costs are the process's CPU time, which a busy machine
// disturbs far less than wall time; run software GL on this thread:
//
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/ghost_bench [--turns N]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/core/log_sink.h"
#include "engine/core/memory_store.h"
#include "engine/core/services.h"
#include "engine/store/user_files.h"
#include "engine/window/window_system.h"
#include "game/level/best_run.h"
#include "game/level/ghost_run.h"
#include "game/register.h"

namespace {
double cpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  int turns = 10;
  for (int i = 1; i + 1 < argc; i += 2)
    if (!std::strcmp(argv[i], "--turns")) turns = std::max(1, std::atoi(argv[i + 1]));
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::setLogSink([](sky::LogLevel, std::string_view) {});
  sky::MemoryStore store;
  sky::installStore(&store);
  char folder[] = "/tmp/skyhop-ghost-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 2;
  sky::DiskUserFiles files(folder);
  sky::installUserFiles(&files);

  sky::RuntimeOptions o;
  o.headless = false;
  sky::Runtime rt(o);
  std::string err;
  if (!rt.init(&err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  sky::WindowOptions w;
  w.vsync = false;
  w.maxFps = 0;
  auto window = sky::WindowSystem::open(rt, w, &err);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", err.c_str());
    return 2;
  }
  rt.addSystem(std::move(window));
  std::vector<sky::LoadError> errors;
  if (!rt.openFirst("Level01", errors)) return 2;
  // A kept run that stands running beside the character, always in view.
  skyhop::best_run::Run run;
  run.level = "Level01";
  run.fingerprint = rt.scenes().activeFingerprint();
  run.timeMs = 60000;
  run.states = {"Run"};
  for (int k = 0; k <= 1800; ++k) {
    const float t = static_cast<float>(k) / 30.0f;
    run.samples.push_back({t, {1.5f, 0.05f, 0.0f}, 90.0f, 0, t, 1.0f});
  }
  std::string why;
  files.write(skyhop::best_run::kFolder, skyhop::best_run::fileFor("Level01"), skyhop::best_run::encode(run), &why);
  if (!rt.openFirst("Level01", errors)) return 2;

  constexpr float kDt = 1.0f / 60.0f;
  for (int i = 0; i < 60; ++i) rt.frame(kDt);
  std::vector<double> with, without;
  for (int turn = 0; turn < 2 * turns; ++turn) {
    const bool shown = turn % 2 == 0;
    if (auto* g = skyhop::GhostRun::current().get()) g->showGhostNow(shown);
    for (int i = 0; i < 100; ++i) {
      const double t0 = cpuMicros();
      rt.frame(kDt);
      const double us = cpuMicros() - t0;
      if (i >= 5) (shown ? with : without).push_back(us);
    }
  }
  const double a = median(with), b = median(without);
  std::printf("level frame, ghost shown: median %.1f us\n", a);
  std::printf("level frame, ghost hidden: median %.1f us\n", b);
  std::printf("the ghost's share: %.2f %%\n", b > 0.0 ? (a - b) / b * 100.0 : 0.0);
  rt.endRun();
  sky::installUserFiles(nullptr);
  sky::installStore(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
