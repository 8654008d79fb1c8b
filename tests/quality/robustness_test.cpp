// Stores edited by hand and long random play: every scene opens and runs
// with values no writer produces, and random input with random button
// presses never crashes, leaks or corrupts the store (the sanitizer build
// runs the same tests).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/engine_types.h"
#include "engine/app/systems.h"
#include "engine/core/log_sink.h"
#include "engine/core/seeded_random.h"
#include "engine/core/virtual_input.h"
#include "engine/store/sqlite_store.h"
#include "game/level/ghost_run.h"
#include "game/register.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "platform/ui.h"
#include "tests/support/test_runtime.h"

namespace {

// Two tests share one fixture, which swallows log output and plays the whole roster against a
// store the test supplies. The first fills each known key with one bad value and expects every
// scene to open and run for a few frames without input. The second starts from an empty store,
// feeds in seeded random input, then reopens the file and checks every key and the range of a few
// values. Both judge the store through a fresh open of the same file, not through the object the
// game used.
struct Tamper {
  const char* label;
  std::int32_t value;
};

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    // The sink is process-wide, so the previous one is kept and put back in TearDown for the tests
    // that follow.
    oldSink_ = sky::setLogSink([](sky::LogLevel, std::string_view) {});
  }
  void TearDown() override { sky::setLogSink(oldSink_); }

  // Runs every scene of the roster for `frames` frames, pressing random
  // buttons when `monkey` is set.
  void playEveryScene(sky::ProgressStore& store, int frames, bool monkey, std::uint64_t seed) {
    sky::RuntimeOptions o;
    o.seed = seed;
    // The runtime only points at the caller's store, so the store must outlive this call; the
    // runtime itself is gone when the call returns.
    o.store = &store;
    sky::Runtime rt(o);
    std::string err;
    // A failed ASSERT here leaves only this helper, so the calling test still goes on to its own
    // store checks.
    ASSERT_TRUE(rt.init(&err)) << err;
    sky::CliOptions cli;
    cli.headless = true;
    // Random presses in the settings panels must not reach the player's file
    // that every other test's game reads.
    cli.settings = "robustness-run.json";
    ASSERT_TRUE(sky::installSystems(rt, cli, nullptr, &err)) << err;
    // The same seed drives the runtime and the presses, so a failing run can be repeated.
    sky::SeededRandom rnd(seed);
    const int count = rt.scenes().sceneCount();
    // One runtime and one store serve all scenes, so what one scene saves is what the next one
    // starts with.
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(rt.scenes().roster().at(i)->name);
      std::vector<sky::LoadError> errors;
      ASSERT_TRUE(rt.openFirst(i, errors)) << skytest::errorsText(errors);
      for (int f = 0; f < frames; ++f) {
        if (monkey) poke(rt, rnd);
        sky::runFrame(rt);
      }
    }
  }

  static void poke(sky::Runtime& rt, sky::SeededRandom& rnd) {
    auto& in = sky::VirtualInput::instance();
    // The upper bound is exclusive, as the button index below also relies on: rolls run 0 to 19,
    // and 5 to 19 do nothing, leaving about three frames in four without new input.
    const int roll = rnd.range(0, 20);
    if (roll == 0) in.setAxis("Horizontal", sky::VirtualInput::kScript, rnd.range(-1.0f, 1.0f));
    if (roll == 1) in.press("Jump", sky::VirtualInput::kScript);
    if (roll == 2) in.release("Jump", sky::VirtualInput::kScript);
    if (roll == 3 || roll == 4) {
      // Buttons are collected first and clicked after the loop, because a click may change the
      // object list being walked.
      std::vector<sky::UiButton*> buttons;
      for (const auto& o : rt.scene()->objects())
        if (auto* b = o->get<sky::UiButton>())
          if (b->isActiveAndEnabled() && b->interactable()) buttons.push_back(b);
      if (!buttons.empty()) {
        buttons[static_cast<std::size_t>(rnd.range(0, static_cast<int>(buttons.size())))]->click();
      }
    }
  }

  sky::LogSink oldSink_;
};

TEST_F(Robustness, TamperedStoresOpenEveryScene) {
  // The lowest value is written as a subtraction because 2147483648 does not fit an int.
  const Tamper values[] = {{"negative", -5},
                           {"huge", 2147483647},
                           {"most negative", -2147483647 - 1},
                           {"past the last level", 31},
                           {"far past it", 1000},
                           {"unknown skin", 3},
                           {"claim of 2", 2}};
  for (const Tamper& t : values) {
    SCOPED_TRACE(t.label);
    // A new directory per value keeps one round's writes out of the next.
    skytest::SceneDir dir;
    auto store = sky::engine::SqliteStore::open((dir.path() / "p.db").string());
    for (const char* key : skyhop::keys::kAll) ASSERT_TRUE(store->setInt(key, t.value));
    ASSERT_TRUE(store->setInt(skyhop::best_times::kLastWinTime, t.value));
    for (int level = 1; level <= 30; ++level) ASSERT_TRUE(store->setInt(skyhop::best_times::keyFor(level), t.value));
    ASSERT_TRUE(store->setInt(skyhop::GhostRun::kGhostsOffKey, t.value));
    playEveryScene(*store, 20, false, 1);
    // The store still opens and reads back.
    auto again = sky::engine::SqliteStore::open((dir.path() / "p.db").string());
    EXPECT_TRUE(again->persistent());
  }
}

TEST_F(Robustness, RandomPlayOfEverySceneKeepsTheStoreConsistent) {
  skytest::SceneDir dir;
  const std::string path = (dir.path() / "p.db").string();
  {
    auto store = sky::engine::SqliteStore::open(path);
    // Two rolls in 20 try a click, so 240 frames give roughly 24 tries per scene.
    playEveryScene(*store, 240, true, 7);
  }
  auto store = sky::engine::SqliteStore::open(path);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(store->movedAsidePath().empty());
  for (const auto& [key, value] : store->allValues()) {
    // A new key the game saves must be added to this list, or the test fails once random play
    // writes it; a key that is absent is not checked.
    bool known = false;
    for (const char* k : skyhop::keys::kAll) known = known || key == k;
    known = known || key == skyhop::best_times::kLastWinTime;
    for (int level = 1; level <= 30; ++level) known = known || key == skyhop::best_times::keyFor(level);
    known = known || key == skyhop::GhostRun::kGhostsOffKey;
    EXPECT_TRUE(known) << "unexpected key " << key;
    if (key == skyhop::keys::kSound || key == skyhop::GhostRun::kGhostsOffKey || key == skyhop::keys::kPlayerHodie ||
        key == skyhop::keys::kPlayerPolice) {
      EXPECT_TRUE(value == 0 || value == 1) << key << "=" << value;
    }
    // Three is the first value outside this range, which the tampering test stores as its unknown
    // skin.
    if (key == skyhop::keys::kPlayerSelection) {
      EXPECT_TRUE(value >= 0 && value <= 2) << value;
    }
  }
}

}  // namespace
