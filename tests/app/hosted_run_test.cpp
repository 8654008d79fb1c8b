// A run driven one frame per call, as a browser's animation frame or a
// phone's render callback drives it: the same ends as the desktop loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cli.h"
#include "engine/loop/runtime.h"
#include "engine/core/log_sink.h"
#include "game/register.h"
#include "tests/support/test_runtime.h"

namespace {

struct Hosted {
  int status = -1;
  long long calls = 0;  // calls that returned true
  long long frames = 0;
  std::string scene;
};

Hosted host(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"skyhop"};
  for (const auto& a : args) argv.push_back(a.c_str());
  Hosted h;
  auto run = sky::AppRun::start(static_cast<int>(argv.size()), argv.data(), &skyhop::registerGameTypes, &h.status);
  if (!run) return h;
  while (run->runOneFrame()) {
    ++h.calls;
    EXPECT_LT(h.calls, 100000) << "the run never ended";
    if (h.calls >= 100000) break;
  }
  h.frames = run->runtime().framesRun();
  h.scene = run->runtime().scenes().activeName();
  EXPECT_FALSE(run->runOneFrame()) << "a finished run ran on";
  h.status = run->finish();
  EXPECT_EQ(run->finish(), h.status);
  return h;
}

class HostedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = sky::setLogSink([](sky::LogLevel, std::string_view) {});
  }
  void TearDown() override { sky::setLogSink(old_); }
  std::string store() const { return (dir.path() / "p.db").string(); }
  skytest::SceneDir dir;
  sky::LogSink old_;
};

TEST_F(HostedRun, EachEndStopsAfterTheRightFrame) {
  const std::string script = dir.write("s.txt", "scene MainMenu\n+3 hold Horizontal 1\n");
  const std::string bad = dir.write("bad.txt", "scene MainMenu\nclick No/Such/Button\n");
  struct Case {
    std::vector<std::string> args;
    long long frames;  // -1: only checked against the scene
    int status;
  } cases[] = {
      {{"--headless", "--frames", "5"}, 5, 0},    {{"--headless", "--frames", "0"}, 0, 0},
      {{"--headless", "--frames", "1"}, 1, 0},    {{"--headless", "--until-scene", "MainMenu"}, -1, 0},
      {{"--headless", "--input", script}, -1, 0}, {{"--headless", "--input", bad}, -1, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--store", store()});
    SCOPED_TRACE(args[1] + " " + args[2]);
    const Hosted h = host(args);
    EXPECT_EQ(h.status, c.status);
    // The call that ends the run still runs its frame (none for --frames 0).
    EXPECT_EQ(h.calls, h.frames > 0 ? h.frames - 1 : 0);
    if (c.frames >= 0)
      EXPECT_EQ(h.frames, c.frames);
    else
      EXPECT_EQ(h.scene, "MainMenu");
  }
}

TEST_F(HostedRun, UntilSceneRunsThatScenesFirstFrameAndScriptEndsOneFrameAfterItsLastLine) {
  const std::string script = dir.write("s.txt", "scene MainMenu\n");
  const Hosted until = host({"--headless", "--until-scene", "MainMenu", "--store", store()});
  const Hosted scripted = host({"--headless", "--input", script, "--store", store()});
  // Both end once MainMenu has run a frame: the script's line acts in that
  // same frame, and one more frame shows what it did.
  EXPECT_EQ(scripted.frames, until.frames + 1);
}

TEST_F(HostedRun, ArgumentErrorsAndHelpEndBeforeTheFirstFrame) {
  EXPECT_EQ(host({"--bogus"}).status, 2);
  EXPECT_EQ(host({"--headless", "--frames", "1", "--scene", "NoSuchScene", "--store", store()}).status, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(host({"--help"}).status, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("usage: skyhop"), std::string::npos);
}

}  // namespace
