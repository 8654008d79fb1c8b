// Cost of one frame's hook dispatch for 1,000 objects with a mix of
// components, and heap allocations in a steady-state frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/loop/runtime.h"
#include "engine/core/scene.h"
#include "platform/clock.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace {

// Counts calls to the operator new at the end of the file, from whichever thread makes them, hence
// the atomic. The benchmark uses the difference between two readings, so allocations made while
// building the scene do not show.
std::atomic<long> gAllocs{0};

struct Spinner : sky::Component {
  float angle = 0;
  void onFrame() override { angle += sky::gameClock().deltaTime(); }
};
struct Mover : sky::Component {
  float x = 0;
  void onFrame() override { x += 1.0f; }
  void onPhysicsStep() override { x -= 0.5f; }
};
struct Late : sky::Component {
  int n = 0;
  void onLateFrame() override { ++n; }
};
struct Idle : sky::Component {};  // no hooks: must cost nothing per frame
// Keeps one endless routine alive per object, started through onStart. At 1/60 s a frame, each
// wait lasts about 15 frames, so the 120 warm-up frames already cover several resumes.
struct Ticker : sky::Component {
  int ticks = 0;
  void onStart() override { startRoutine(run()); }
  sky::Routine run() {
    for (;;) {
      co_await sky::waitSeconds(0.25f);
      ++ticks;
    }
  }
};

// With 1,000 objects each case gets 200. That makes 400 each of Spinner, Mover, Late and Idle, and
// 200 Tickers. By the overrides, 800 components take onFrame, 400 onPhysicsStep and 400
// onLateFrame.
void buildScene(sky::Scene& s, int objects) {
  for (int i = 0; i < objects; ++i) {
    auto& o = s.createObject("o", nullptr);
    switch (i % 5) {
      case 0:
        o.add<Spinner>();
        o.add<Idle>();
        break;
      case 1: o.add<Mover>(); break;
      case 2:
        o.add<Late>();
        o.add<Spinner>();
        break;
      case 3:
        o.add<Idle>();
        o.add<Ticker>();
        break;
      case 4:
        o.add<Mover>();
        o.add<Late>();
        break;
    }
  }
}

void BM_HookDispatch1000(benchmark::State& state) {
  sky::ClockDriver clock(sky::gameClock());
  clock.reset();
  sky::Scene s("bench", 0);
  sky::setActiveScene(&s);
  buildScene(s, 1000);
  // The clock moves first because Spinner reads deltaTime during dispatch. Each call runs exactly
  // one physics step, so the work per frame stays constant.
  auto frame = [&] {
    clock.beginFrame(1.0f / 60.0f);
    s.runDueStarts();
    s.dispatchPhysicsStep();
    s.dispatchFrame();
    s.resumeRoutines();
    s.dispatchLateFrame();
    s.endFrame();
  };
  for (int i = 0; i < 120; ++i) frame();  // warm up: starts done, routine pool filled
  const long before = gAllocs.load();
  long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const std::size_t visited =
      s.hookListSize(sky::kHookFrame) + s.hookListSize(sky::kHookPhysicsStep) + s.hookListSize(sky::kHookLateFrame);
  state.counters["visited_per_frame"] = static_cast<double>(visited);
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocs.load() - before) / static_cast<double>(frames);
  // kIsRate divides the visits by the elapsed time and kInvert flips that into time per visit:
  // 1,600 visits in 16 us give 10 ns. The whole frame is timed, so starts, routines and endFrame
  // are spread over the visits too.
  state.counters["ns_per_visit"] = benchmark::Counter(static_cast<double>(visited) * static_cast<double>(frames),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The scene is a local, so the global pointer has to be cleared before it is destroyed.
  sky::setActiveScene(nullptr);
}
BENCHMARK(BM_HookDispatch1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counting replacements of the global allocator (malloc-backed on purpose).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++gAllocs;
  // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
