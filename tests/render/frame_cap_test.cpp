// A windowed run with vsync off is held to its frame cap by sleeping: 240
// frames of the main menu at maxFps 60 take four seconds.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/test_runtime.h"

namespace {

bool onPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowFrameCap, SixtyFramesASecondWithVsyncOff) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/default.json");
  nlohmann::json settings = nlohmann::json::parse(in);
  settings["window"] = {{"vsync", false}, {"maxFps", 60}, {"width", 640}, {"height", 360}};
  const std::string file = dir.write("settings.json", settings.dump());
  const std::string store = (dir.path() / "p.db").string();
  // Both runs share one X server and the same start-up, so their
  // difference is 240 frames of play.
  const std::string game = std::string(SKYHOP_BINARY) + " --settings " + file + " --store " + store +
                           " --scene MainMenu --frames ";
  const std::string script = "t0=$(date +%s.%N); " + game + "60 >/dev/null 2>&1 || exit 3; t1=$(date +%s.%N); " +
                             game + "300 >/dev/null 2>&1 || exit 3; t2=$(date +%s.%N); echo $t0 $t1 $t2";
  const std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 "
                          "LSAN_OPTIONS=detect_leaks=0 sh -c '" + [&] {
                            std::string q;
                            for (char c : script) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
                            return q;
                          }() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 512> buf{};
  std::string out;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  ASSERT_EQ(pclose(p), 0) << out;
  std::istringstream words(out);
  double t0 = 0, t1 = 0, t2 = 0;
  ASSERT_TRUE(words >> t0 >> t1 >> t2) << out;
  const double fps = 240.0 / ((t2 - t1) - (t1 - t0));
  // Never faster than the cap; as fast as the cap where frames are cheap
  // enough (the sanitizer build's frames are not always, on a busy machine).
#if defined(__SANITIZE_ADDRESS__)
  const double slowest = 45.0;
#else
  const double slowest = 57.0;
#endif
  EXPECT_LE(fps, 63.0) << "short run " << (t1 - t0) << " s, long run " << (t2 - t1) << " s";
  EXPECT_GE(fps, slowest) << "short run " << (t1 - t0) << " s, long run " << (t2 - t1) << " s";
}

}  // namespace
