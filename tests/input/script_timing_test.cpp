// Timed script lines keep to the script's own schedule at any frame rate:
// each line waits from where the previous one should have acted, so
// rounding to whole frames does not pile up over a long script.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input.h"
#include "tests/level/level_rig.h"

namespace {

TEST(ScriptTiming, SecondWaitsDoNotDriftOverManyLines) {
  // 1.25 s is 37.5 frames at 30 fps and 180 at 144: a line-by-line
  // rounding would lose half a frame (or more) on every line.
  for (float fps : {30.0f, 144.0f, 60.0f}) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"), {}, fps);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "+1.25s tap Jump\n";
    rig.script(text);
    rig.open();
    std::vector<long> taps;
    for (int f = 1; f <= static_cast<int>(52.0f * fps); ++f) {
      rig.frame();
      if (sky::input::buttonDown(sky::input::kJump)) taps.push_back(f);
    }
    ASSERT_EQ(taps.size(), 40u) << fps << " fps";
    for (std::size_t k = 0; k < taps.size(); ++k)
      EXPECT_NEAR(taps[k] - taps[0], std::lround(1.25 * fps * static_cast<double>(k)), 1.0) << fps << " fps, tap " << k;
  }
}

}  // namespace
