// Timed routines: scaled waits, one-frame waits, time scale 0, switched-off
// components, destroyed objects and scene changes.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/routine.h"
#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"

namespace {

// Records what timed routines do, frame by frame, so the tests can compare exact resume frames.
// Waiter starts one of two coroutines from its start hook; these push events stamped with the
// frame number into a trace shared by the whole process, and a Guard local in each counts the
// coroutine frames still alive. SetUp registers Waiter and resets the trace before a test opens
// its scene.
struct Trace {
  std::vector<std::string> events;
  int alive = 0;  // locals of routine frames still alive
};
Trace& trace() {
  static Trace t;
  return t;
}

// A local of this type lives in the coroutine frame, so its destructor runs when the routine
// finishes and also when a suspended routine is destroyed.
struct Guard {
  Guard() { ++trace().alive; }
  ~Guard() { --trace().alive; }
};

class Waiter : public sky::Component {
 public:
  float seconds = 0.5f;
  int frames = 0;
  void onStart() override {
    if (frames > 0)
      startRoutine(countFrames());
    else
      startRoutine(waitOnce());
  }
  sky::Routine waitOnce() {
    Guard g;
    trace().events.push_back("begin@" + std::to_string(sky::gameClock().frameCount()));
    co_await sky::waitSeconds(seconds);
    trace().events.push_back("end@" + std::to_string(sky::gameClock().frameCount()));
  }
  sky::Routine countFrames() {
    Guard g;
    for (int i = 0; i < frames; ++i) {
      co_await sky::nextFrame();
      trace().events.push_back("tick@" + std::to_string(sky::gameClock().frameCount()));
    }
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::typeRegistry().component<Waiter>("Waiter").field("seconds", &Waiter::seconds).field("frames", &Waiter::frames);
    trace() = Trace{};
  }
  // comp is spliced into the component array, so it may hold several objects separated by commas.
  std::unique_ptr<sky::Runtime> open(const std::string& comp) {
    dir.roster({"Main", "Other"});
    dir.write("Main.json", R"({"objects": [{"name": "W", "components": [)" + comp + "]}]}");
    dir.write("Other.json", R"({"objects": []})");
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }
  skytest::SceneDir dir;
};

TEST_F(Routines, ScaledWaitResumesOnFirstFrameAtOrPastItsTime) {
  auto rt = open(R"({"type": "Waiter", "seconds": 0.5})");
  rt->runFrames(40);
  // Started in frame 1 at t = 1/60; 0.5 s later is t = 31/60, frame 31.
  EXPECT_EQ(trace().events, (std::vector<std::string>{"begin@1", "end@31"}));
  EXPECT_EQ(trace().alive, 0);
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotFrameWaits) {
  auto rt = open(R"({"type": "Waiter", "seconds": 0.1}, {"type": "Waiter", "frames": 2})");
  sky::gameClock().setTimeScale(0.0f);
  rt->runFrames(100);
  EXPECT_EQ(trace().events, (std::vector<std::string>{"begin@1", "tick@2", "tick@3"}));
  sky::gameClock().setTimeScale(1.0f);
  // The wait needs 0.1 s, which is six frames at 1/60 s: frames 101 to 106. The seventh frame is
  // spare.
  rt->runFrames(7);
  EXPECT_EQ(trace().events.back(), "end@106");  // frame 1 ran at time scale 0 too
}

TEST_F(Routines, KeepRunningWhileComponentIsSwitchedOff) {
  auto rt = open(R"({"type": "Waiter", "seconds": 0.2})");
  rt->frame();
  rt->scene()->find("W")->get<Waiter>()->setEnabled(false);
  rt->runFrames(20);
  ASSERT_EQ(trace().events.size(), 2u);
  // The wait starts at 1/60 s in frame 1; 0.2 s is 12 frames, hence frame 13.
  EXPECT_EQ(trace().events[1], "end@13");
}

TEST_F(Routines, EndWhenTheirObjectIsDestroyed) {
  auto rt = open(R"({"type": "Waiter", "seconds": 1.0})");
  rt->runFrames(2);
  EXPECT_EQ(trace().alive, 1);
  rt->scene()->find("W")->destroy();
  rt->frame();
  EXPECT_EQ(trace().alive, 0);  // the routine's frame was freed with its locals
  EXPECT_EQ(rt->scene()->routineCount(), 0u);
  // Frame 61 would have ended the 1.0 s wait; running on to frame 93 shows that nothing resumes.
  rt->runFrames(90);
  EXPECT_EQ(trace().events, (std::vector<std::string>{"begin@1"}));
}

TEST_F(Routines, EndWhenTheirSceneIsUnloaded) {
  auto rt = open(R"({"type": "Waiter", "seconds": 1.0})");
  rt->runFrames(2);
  sky::sceneLoader().load("Other");
  // load() requests the change; this frame carries it out and destroys the suspended routine.
  rt->frame();
  EXPECT_EQ(trace().alive, 0);
  rt->runFrames(90);
  EXPECT_EQ(trace().events.size(), 1u);
}

}  // namespace
