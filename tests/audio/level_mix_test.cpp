// A real level in a real window, its sound recorded through SDL's disk
// driver as it is played from its solution with the sound on: stars, jumps,
// landings, platforms and spinners over the stage's music, and no sample
// reaches full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"
#include "tests/support/xvfb_child.h"

namespace {

TEST(LevelMix, ALevelPlayedWithSoundOnNeverReachesFullScale) {
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string store = (dir.path() / "p.db").string();
  const std::string seed = "sqlite3 " + store +
                           " \"CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           " INSERT INTO progress VALUES('sound', 1), ('Levels', 30);\"";
  ASSERT_EQ(std::system(seed.c_str()), 0);
  const std::string settings =
      dir.write("w.json", R"({"window": {"vsync": false, "width": 640, "height": 360, "maxFps": 60}})");
  const std::string raw = (dir.path() / "mix.raw").string();
  // Eight seconds of the spinners' level in real time: the disk driver
  // writes at the device's pace.
  const skytest::GameRun r =
      skytest::runGame("--scene Level21 --frames 480 --settings " + settings + " --store " + store +
                           " --input " SKYHOP_SOURCE_DIR "/assets/levels/solutions/level_21.txt",
                       "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 "
                       "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                           raw + " ");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_NE(r.out.find("limited float mix"), std::string::npos) << r.out;
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> s;
  float x;
  while (in.read(reinterpret_cast<char*>(&x), sizeof x)) s.push_back(x);
  ASSERT_GT(s.size(), 2u * 44100u * 4u) << "four seconds at least were heard";
  float peak = 0.0f;
  double energy = 0.0;
  for (float v : s) {
    peak = std::max(peak, std::fabs(v));
    energy += static_cast<double>(v) * v;
  }
  EXPECT_LT(peak, 0.9f) << "no sample near full scale";
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05) << "the level is heard, not silent";
}

}  // namespace
