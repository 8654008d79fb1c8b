// Each run starts from a fresh world and takes all its state with it.
#include <gtest/gtest.h>

#include "engine/bot/level_check.h"
#include "engine/core/memory_store.h"
#include "engine/core/run_context.h"
#include "engine/core/services.h"
#include "engine/core/virtual_input.h"
#include "engine/store/user_files.h"
#include "engine/ui/ui_screen.h"
#include "platform/clock.h"
#include "platform/store.h"
#include "tests/support/test_runtime.h"

namespace {

// The tests start, nest and end several runtimes in one process and check which run's state the
// global accessors return. Clock, input, screen and progress store are reached through free
// functions or a singleton, and the newest live run answers them, except while another run is
// being driven or used. The fixture supplies a scene with one object, so what differs between runs
// comes from the tests.
class RunContexts : public ::testing::Test {
 protected:
  std::unique_ptr<sky::Runtime> runtime(sky::ProgressStore* store = nullptr) {
    sky::RuntimeOptions o;
    o.roster = roster;
    // With null here the run uses a store installed beforehand, or a memory store of its own if
    // there is none.
    o.store = store;
    auto rt = std::make_unique<sky::Runtime>(std::move(o));
    std::string err;
    EXPECT_TRUE(rt->init(&err)) << err;
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }
  void SetUp() override {
    dir.write("Main.json", R"({"objects": [{"name": "A"}]})");
    roster = dir.roster({"Main"});
  }
  skytest::SceneDir dir;
  std::string roster;
};

TEST_F(RunContexts, ANewRunForgetsWhatTheLastOneLeftBehind) {
  {
    auto rt = runtime();
    rt->runFrames(3);
    sky::gameClock().setTimeScale(0.0f);
    sky::VirtualInput::instance().press("Jump", sky::VirtualInput::kScript);
    sky::ui::setScreenPixels({333, 222});
    sky::progressStore().setInt("k", 7);
  }
  auto rt = runtime();
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
  // Opening the first scene does not count as a frame; the count moves only once frames are run.
  EXPECT_EQ(sky::gameClock().frameCount(), 0);
  EXPECT_FALSE(sky::VirtualInput::instance().button("Jump"));
  EXPECT_NE(sky::ui::screen().pixels, sky::Vec2(333, 222));
  EXPECT_EQ(sky::progressStore().getInt("k"), 0);  // the last run's memory store went with it
  rt->runFrames(1);
  EXPECT_EQ(sky::gameClock().frameCount(), 1);
}

TEST_F(RunContexts, TheStoreComesFromTheRunOrFromOutsideIt) {
  // Both stores are declared ahead of the runs that use them, so they are destroyed after them.
  sky::MemoryStore outside, own;
  sky::installStore(&outside);
  {
    auto rt = runtime();
    sky::progressStore().setInt("a", 1);
    auto other = runtime(&own);
    sky::progressStore().setInt("b", 2);
  }
  // Uninstalled before the local store goes out of scope, so no global pointer to it is left.
  sky::installStore(nullptr);
  EXPECT_EQ(outside.getInt("a"), 1);
  EXPECT_EQ(outside.getInt("b"), 0);
  EXPECT_EQ(own.getInt("b"), 2);
}

// The app lends the player's files and the checker to a context of its own
// before its runtime exists: the runtime, and a run inside it (the bot's),
// see them; once the app's context ends they are gone.
TEST_F(RunContexts, WhatARunLentIsSeenByTheRunsItCoversAndGoesWithIt) {
  sky::DiskUserFiles files(dir.path().string());
  sky::ProcessLevelChecker checker;
  {
    sky::RunContext app;
    sky::installUserFiles(&files);
    sky::installLevelChecker(&checker);
    auto rt = runtime();
    EXPECT_EQ(&sky::userFiles(), &files);
    EXPECT_EQ(&sky::levelChecker(), &checker);
    {
      auto bot = runtime();
      EXPECT_EQ(&sky::userFiles(), &files);
      EXPECT_EQ(&sky::levelChecker(), &checker);
    }
    // What the runtime lends over it is its own, and goes with it.
    sky::DiskUserFiles own((dir.path() / "own").string());
    {
      auto other = runtime();
      sky::installUserFiles(&own);
      EXPECT_EQ(&sky::userFiles(), &own);
    }
    EXPECT_EQ(&sky::userFiles(), &files);
  }
  EXPECT_NE(&sky::userFiles(), &files);
  EXPECT_NE(&sky::levelChecker(), &checker);
  std::string err;
  EXPECT_FALSE(sky::levelChecker().start({}, &err));
  EXPECT_NE(err.find("needs the desktop game"), std::string::npos) << err;
}

TEST_F(RunContexts, RunsEndedOutOfOrderLeaveTheLiveOneInstalled) {
  sky::GameClock* const outside = &sky::gameClock();
  auto a = runtime();
  auto b = runtime();
  EXPECT_EQ(&sky::gameClock(), &b->context().clock);
  a->runFrames(2);  // drives its own run, then hands back
  // These two frames count on a's clock only, which is why b still reports 1 after its single
  // frame further down.
  EXPECT_EQ(a->context().clock.frameCount(), 2);
  EXPECT_EQ(&sky::gameClock(), &b->context().clock);
  {
    sky::RunContext::Use use(a->context());
    sky::RunContext inner;  // made while a runs: still goes on top of b
    EXPECT_EQ(&sky::gameClock(), &inner.clock);
  }
  EXPECT_EQ(&sky::gameClock(), &b->context().clock);
  // The older run ends first here, so its removal must take it out from below b without touching
  // what is on top.
  a.reset();
  EXPECT_EQ(&sky::gameClock(), &b->context().clock);
  b->runFrames(1);
  EXPECT_EQ(sky::gameClock().frameCount(), 1);
  b.reset();
  // With both runs gone, the clock that was current before them is current again.
  EXPECT_EQ(&sky::gameClock(), outside);
}

}  // namespace
