// Cost of a physics step in a level-sized world: about 100 static boxes,
// 10 dynamic bodies that never come to rest, 30 trigger volumes and one character walking
// back and forth through them. Reports microseconds per step and heap
// allocations per steady-state step (both through operator new and through
// Bullet's own allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/clock_driver.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_types.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace {

std::atomic<long> gNews{0};
std::atomic<long> gBulletAllocs{0};

void* countedAlloc(std::size_t n) {
  ++gBulletAllocs;
  return std::malloc(n);
}
void countedFree(void* p) { std::free(p); }

// Walks between two x values; the game's controller in miniature.
struct Runner : sky::Component {
  float speed = 6.0f;
  float vy = 0.0f;
  void onFrame() override {
    auto* body = get<sky::CharacterBody>();
    const float dt = sky::gameClock().deltaTime();
    const sky::Vec3 p = object().position();
    if (p.x > 50.0f) speed = -6.0f;
    if (p.x < 2.0f) speed = 6.0f;
    const bool ground = sky::physics::overlapsSphere(p - sky::Vec3(0, 1, 0), 0.15f, sky::LayerMask{1u << 8});
    vy = ground ? -1.0f : vy - 20.0f * dt;
    body->move(sky::Vec3(speed, vy, 0) * dt);
  }
};

// Throws its body up now and then so that the simulation never sleeps.
struct Hopper : sky::Component {
  int steps = 0;
  int phase = 0;
  void onPhysicsStep() override {
    if (++steps % 60 == phase) get<sky::PhysicsBody>()->setVelocity({0.5f, 4.0f, 0});
  }
};

struct Pickup : sky::Component {
  int touches = 0;
  void onTriggerEnter(sky::Collider&) override { ++touches; }
  void onTriggerExit(sky::Collider&) override { ++touches; }
};

sky::BoxCollider& box(sky::Scene& s, sky::Vec3 pos, sky::Vec3 size, int layer) {
  auto& o = s.createObject("Box", nullptr);
  o.setPosition(pos);
  o.setLayer(layer);
  auto* b = o.add<sky::BoxCollider>();
  b->size = size;
  return *b;
}

void buildLevel(sky::Scene& s) {
  // 100 static boxes: ground tiles, end walls, floating platforms.
  for (int i = 0; i < 60; ++i) box(s, {float(i), -0.5f, 0}, {1, 1, 6}, 8);
  for (int i = 0; i < 4; ++i) box(s, {i < 2 ? -1.0f : 60.0f, 1.5f + 2.0f * float(i % 2), 0}, {1, 2, 6}, 8);
  for (int i = 0; i < 36; ++i) box(s, {1.5f * float(i), 4.0f + float(i % 3), 0}, {1, 0.3f, 2}, 8);
  // 10 dynamic crates beside the path.
  for (int i = 0; i < 10; ++i) {
    auto& c = box(s, {5.0f * float(i) + 3.0f, 0.5f + 0.1f * float(i), 2.0f}, {0.6f, 0.6f, 0.6f}, 0);
    c.object().add<sky::PhysicsBody>();
    c.object().add<Hopper>()->phase = i * 6;
  }
  // 30 pick-ups on the path.
  for (int i = 0; i < 30; ++i) {
    auto& o = s.createObject("Star", nullptr);
    o.setPosition({1.7f * float(i) + 2.0f, 1.0f, 0});
    auto* t = o.add<sky::SphereCollider>();
    t->radius = 0.3f;
    t->isTrigger = true;
    o.add<Pickup>();
  }
  auto& player = s.createObject("Player", nullptr);
  player.setPosition({3, 1.02f, 0});
  player.setLayer(9);
  player.add<sky::CharacterBody>();
  player.add<Runner>();
}

void BM_PhysicsLevelStep(benchmark::State& state) {
  sky::registerPhysicsTypes();
  sky::ClockDriver clock(sky::gameClock());
  clock.reset();
  auto scene = std::make_unique<sky::Scene>("bench", 0);
  sky::setActiveScene(scene.get());
  buildLevel(*scene);
  double stepSeconds = 0.0;
  auto frame = [&] {
    // One rendered frame of exactly one fixed step.
    clock.beginFrame(sky::GameClock::kFixedStep);
    scene->runDueStarts();
    clock.enterPhysicsStep();
    scene->dispatchPhysicsStep();
    const auto t0 = std::chrono::steady_clock::now();
    scene->physics()->step(sky::GameClock::kFixedStep);
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    clock.leavePhysicsStep();
    scene->dispatchFrame();
    scene->dispatchLateFrame();
    scene->endFrame();
  };
  for (int i = 0; i < 600; ++i) frame();  // settle; pools and arrays reach their size
  stepSeconds = 0.0;
  const long news = gNews.load();
  const long bullet = gBulletAllocs.load();
  long steps = 0;
  for (auto _ : state) {
    frame();
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["world_step_us"] = stepSeconds / n * 1e6;
  state.counters["news_per_step"] = static_cast<double>(gNews.load() - news) / n;
  state.counters["bullet_allocs_per_step"] = static_cast<double>(gBulletAllocs.load() - bullet) / n;
  sky::setActiveScene(nullptr);
}
BENCHMARK(BM_PhysicsLevelStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counting replacements of the global allocator (malloc-backed on purpose).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++gNews;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  // Bullet's allocations go through its own hook, installed before any.
  btAlignedAllocSetCustom(countedAlloc, countedFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
