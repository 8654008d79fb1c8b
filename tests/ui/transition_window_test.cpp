// A panel that eases in, seen in a real window under Xvfb: the main menu's
// credits panel is opened by its button and photographed a few frames on.
// How far it has faded in depends on the time since it opened, not on the
// frame rate; under reduced motion it is there at once; and its buttons
// take a click on the frame after it opened.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/xvfb_child.h"
#include "tests/support/test_runtime.h"

namespace {

constexpr int kW = 640, kH = 360;
constexpr float kSeconds = 0.16f;  // the panels' default fade

struct Picture {
  std::vector<float> rgb;
};

// The main menu at `fps`: `script` runs, and the picture is of the frame
// `after` - 1 frames past the one its first line acts on (0.5 s in).
bool shoot(const skytest::SceneDir& dir, int fps, const std::string& script, int after, bool reduced, Picture& out) {
  const std::string settings =
      dir.write("settings.json", std::string("{\"window\": {\"vsync\": false, \"renderScale\": 0.5, \"width\": ") +
                                     std::to_string(kW) + ", \"height\": " + std::to_string(kH) +
                                     "}, \"player\": {\"reducedMotion\": " + (reduced ? "true" : "false") + "}}");
  const std::string input = dir.write("input.txt", script);
  const int open = fps / 2;
  const std::string png = (dir.path() / "shot.png").string();
  const skytest::GameRun r = skytest::runGame(
      "--scene MainMenu --fps " + std::to_string(fps) + " --frames " + std::to_string(open + after) +
          " --seed 7 --store " + (dir.path() / "p.db").string() + " --settings " + settings + " --input " + input +
          " --screenshot " + png,
      "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ");
  EXPECT_EQ(r.status, 0) << r.out;
  if (r.status != 0) return false;
  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &comp, 3);
  if (!px || w != kW || h != kH) return false;
  // The middle of the screen, where the panel stands.
  out.rgb.clear();
  for (int y = kH / 4; y < kH * 3 / 4; ++y)
    for (int x = kW / 4; x < kW * 3 / 4; ++x)
      for (int c = 0; c < 3; ++c) out.rgb.push_back(px[(static_cast<std::size_t>(y) * kW + x) * 3 + c]);
  stbi_image_free(px);
  return true;
}

// How much of the way from `before` to `after` a picture is: the panel's
// opacity as drawn (the small growth as it comes in moves little).
float shownShare(const Picture& p, const Picture& before, const Picture& after) {
  double num = 0, den = 0;
  for (std::size_t i = 0; i < p.rgb.size(); ++i) {
    const double d = after.rgb[i] - before.rgb[i];
    num += (p.rgb[i] - before.rgb[i]) * d;
    den += d * d;
  }
  return den > 0 ? static_cast<float>(num / den) : 0.0f;
}

std::string openAt(int fps) { return "+" + std::to_string(fps / 2) + " click Canvas/CreditsButton\n"; }

float eased(float t) {
  const float u = std::fmin(t / kSeconds, 1.0f);
  return 1.0f - (1.0f - u) * (1.0f - u);
}

TEST(PanelTransitionWindow, FadesInByTimeAtEveryRateAtOnceUnderReducedMotionAndTakesClicksAtOnce) {
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  Picture before, after;
  ASSERT_TRUE(shoot(dir, 60, "+30 hold Horizontal 0\n", 4, false, before));
  ASSERT_TRUE(shoot(dir, 60, openAt(60), 30, false, after));
  double change = 0;
  for (std::size_t i = 0; i < after.rgb.size(); ++i) change += std::fabs(after.rgb[i] - before.rgb[i]);
  ASSERT_GT(change / static_cast<double>(after.rgb.size()), 10.0) << "the panel does not show";

  // About 0.07 s in at each rate: two frames at 30, four at 60, ten at 144.
  for (const auto& [fps, frames] : {std::pair{30, 2}, std::pair{60, 4}, std::pair{144, 10}}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    Picture mid;
    ASSERT_TRUE(shoot(dir, fps, openAt(fps), frames + 1, false, mid));
    const float expected = eased(static_cast<float>(frames) / static_cast<float>(fps));
    EXPECT_NEAR(shownShare(mid, before, after), expected, 0.1f);
  }

  // Reduced motion: whole on the frame of the click; with motion it starts
  // from nothing there.
  Picture at;
  ASSERT_TRUE(shoot(dir, 60, openAt(60), 1, true, at));
  EXPECT_GT(shownShare(at, before, after), 0.95f);
  ASSERT_TRUE(shoot(dir, 60, openAt(60), 1, false, at));
  EXPECT_LT(shownShare(at, before, after), 0.1f);

  // Close pressed on the frame after the panel opened: it is gone.
  Picture closed;
  ASSERT_TRUE(shoot(dir, 60, openAt(60) + "+1 click Canvas/Credits/Close\n", 6, false, closed));
  EXPECT_LT(shownShare(closed, before, after), 0.05f);
}

}  // namespace
