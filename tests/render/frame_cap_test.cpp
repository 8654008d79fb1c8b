// A windowed run with vsync off is held to its frame cap by sleeping: the
// real desktop loop draws the main menu at 60 frames a second under Xvfb.
// The frames are timed inside a child process, after start-up, so that
// loading and the X server's start do not count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/cli.h"
#include "game/register.h"
#include "tests/support/test_runtime.h"
#include "tests/support/xvfb_child.h"

namespace {

// Runs only inside the child process that the test below starts.
TEST(WindowFrameCapChild, TimeTheDesktopLoop) {
  const char* out = std::getenv("SKYHOP_CAP_OUT");
  if (!out) GTEST_SKIP() << "runs inside WindowFrameCap.SixtyFramesASecondWithVsyncOff";
  skytest::SceneDir dir;
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/default.json");
  nlohmann::json settings = nlohmann::json::parse(in);
  settings["window"] = {{"vsync", false}, {"maxFps", 60}, {"width", 640}, {"height", 360}};
  const std::string file = dir.write("settings.json", settings.dump());
  const std::string store = (dir.path() / "p.db").string();
  std::vector<std::string> args = {"skyhop", "--settings", file, "--store", store, "--scene", "MainMenu"};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  int status = 0;
  auto run = sky::AppRun::start(static_cast<int>(argv.size()), argv.data(), &skyhop::registerGameTypes, &status);
  ASSERT_TRUE(run) << status;
  // Settle, then time two seconds of the loop as runMain drives it (the
  // limiter keeps a fixed schedule, so a short span measures the rate).
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(run->runOneFrame());
    run->waitForNextFrame();
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(run->runOneFrame());
    run->waitForNextFrame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(run->finish(), 0);
  std::ofstream(out) << 120.0 / seconds << "\n";
}

TEST(WindowFrameCap, SixtyFramesASecondWithVsyncOff) {
  if (std::getenv("SKYHOP_CAP_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string result = (dir.path() / "fps.txt").string();
  // One drawing thread, as on a modest phone; no sound device.
  const int status = skytest::runSelfUnderXvfb(
      "WindowFrameCapChild.*", {"LP_NUM_THREADS=1", "SDL_AUDIODRIVER=dummy", "SKYHOP_CAP_OUT=" + result});
  ASSERT_EQ(status, 0) << "the timing child failed";
  double fps = 0.0;
  ASSERT_TRUE(std::ifstream(result) >> fps);
  // Never faster than the cap; as fast as the cap where frames are cheap
  // enough (the sanitizer build's frames are not always, on a busy machine).
#if defined(__SANITIZE_ADDRESS__)
  const double slowest = 45.0;
#else
  const double slowest = 57.0;
#endif
  std::printf("windowed main menu, vsync off, maxFps 60: %.2f fps\n", fps);
  EXPECT_LE(fps, 63.0);
  EXPECT_GE(fps, slowest);
}

}  // namespace
