// Headless timing of every scene in the roster: load time, frame cost
// (median and worst, logic and physics) and heap allocations per
// steady-state frame. Prints one table row per scene.
//
//   scene_bench [--frames N] [--warmup N] [--only NAME] [--ghost 1]
//
// --ghost 1 gives every level a kept run to race (a straight run to the
// right), so that the ghost's share of a frame shows.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/core/log_sink.h"
#include "engine/core/memory_store.h"
#include "engine/core/services.h"
#include "engine/store/user_files.h"
#include "game/level/best_run.h"
#include "game/register.h"
#include "platform/render.h"

#include <execinfo.h>

namespace {
std::atomic<long> gAllocs{0};
bool gTraceAllocs = false;  // --trace-allocs: print where steady-state allocations come from
using Clock = std::chrono::steady_clock;
double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++gAllocs;
  if (gTraceAllocs) {
    gTraceAllocs = false;
    void* frames[12];
    const int depth = backtrace(frames, 12);
    backtrace_symbols_fd(frames, depth, 2);
    std::fputs("--\n", stderr);
    gTraceAllocs = true;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  int frames = 600, warmup = 120;
  std::string only;
  bool traceAllocs = false;
  bool ghost = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames"))
      frames = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--warmup"))
      warmup = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--only"))
      only = argv[i + 1];
    else if (!std::strcmp(argv[i], "--trace-allocs"))
      traceAllocs = std::atoi(argv[i + 1]) != 0;
    else if (!std::strcmp(argv[i], "--ghost"))
      ghost = std::atoi(argv[i + 1]) != 0;
  }
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::setLogSink([](sky::LogLevel, std::string_view) {});

  std::printf("%-16s %5s %10s %12s %12s %12s\n", "scene", "index", "load_ms", "median_us", "worst_us", "allocs/frame");
  sky::RuntimeOptions probeOpts;
  sky::Runtime probe(probeOpts);
  std::string err;
  if (!probe.init(&err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  char folder[] = "/tmp/skyhop-bench-XXXXXX";
  if (ghost && !::mkdtemp(folder)) return 2;
  sky::DiskUserFiles files(folder);
  if (ghost) sky::installUserFiles(&files);
  const int count = probe.scenes().sceneCount();
  const sky::Roster roster = probe.scenes().roster();
  // Every scene as it is, then the first level with an effect going off
  // every frame (the particle pool must not allocate either).
  for (int pass = 0; pass <= count; ++pass) {
    const bool effects = pass == count;
    const int index = effects ? roster.indexOf("Level01") : pass;
    if (index < 0) continue;
    const std::string name = roster.at(index)->name + (effects ? "+effects" : "");
    if (!only.empty() && name != only && roster.at(index)->name != only) continue;
    sky::MemoryStore store;
    sky::installStore(&store);
    sky::RuntimeOptions o;
    sky::Runtime rt(o);
    if (!rt.init(&err)) return 2;
    std::vector<sky::LoadError> errors;
    // The first open parses the file; a scene change in play reuses it, so
    // time a second open as well and report that one.
    if (!rt.openFirst(index, errors)) {
      std::printf("%-16s %5d %10s\n", name.c_str(), index, "broken");
      continue;
    }
    if (ghost) {
      skyhop::best_run::Run run;
      run.level = name;
      run.fingerprint = rt.scenes().activeFingerprint();
      run.timeMs = 60000;
      run.states = {"Run"};
      for (int k = 0; k <= 1800; ++k) {
        const float t = static_cast<float>(k) / 30.0f;
        run.samples.push_back({t, {4.5f * t, 0.05f, 0.0f}, 90.0f, 0, t, 1.0f});
      }
      std::string why;
      files.write(skyhop::best_run::kFolder, skyhop::best_run::fileFor(name), skyhop::best_run::encode(run), &why);
    }
    const auto t0 = Clock::now();
    if (!rt.openFirst(index, errors)) continue;
    const double loadMs = us(Clock::now() - t0) / 1000.0;
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < warmup; ++i) rt.frame();
    long allocs = 0;
    int measured = 0;
    for (int i = 0; i < frames; ++i) {
      if (rt.scene()->buildIndex() != index) break;  // the scene left by itself
      const long a0 = gAllocs.load();
      const auto f0 = Clock::now();
      gTraceAllocs = traceAllocs && i == 0;
      if (effects) {
        static constexpr sky::Effect kEffects[] = {sky::Effect::Sparkle, sky::Effect::Dust, sky::Effect::Puff,
                                                   sky::Effect::Burst,   sky::Effect::Poof, sky::Effect::Confetti};
        sky::playEffect(kEffects[i % 6], sky::Vec3(static_cast<float>(i % 20), 1.0f, 0.0f));
      }
      rt.frame();
      gTraceAllocs = false;
      costs.push_back(us(Clock::now() - f0));
      allocs += gAllocs.load() - a0;
      ++measured;
    }
    std::sort(costs.begin(), costs.end());
    const double median = costs.empty() ? 0.0 : costs[costs.size() / 2];
    const double worst = costs.empty() ? 0.0 : costs.back();
    std::printf("%-16s %5d %10.2f %12.1f %12.1f %12.2f\n", name.c_str(), index, loadMs, median, worst,
                measured ? static_cast<double>(allocs) / measured : 0.0);
    sky::installStore(nullptr);
  }
  if (ghost) {
    sky::installUserFiles(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  return 0;
}
