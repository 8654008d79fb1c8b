// A label's icon on screen, in a real window under Xvfb (software GL): the
// right way up, tinted by iconColor, beside its text or alone, and faded
// with a disabled button. The drawing runs in a child process.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "tests/support/test_runtime.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

// On black: a lone icon at canvas (-400, 100); a left-aligned label whose
// icon (80 units) starts at the rect's left edge, canvas x 100; the same
// icon on a disabled button at (-400, -200). The icon is white on its top
// half and see-through below, so an upside-down draw shows.
constexpr const char* kLabelIconScene =
    R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Back", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "UiImage", "color": "black"}]},
  {"name": "Alone", "components": [{"type": "UiRect", "sizeDelta": [200, 200], "anchoredPosition": [-400, 100]},
     {"type": "TextLabel", "text": "", "icon": "pictures/half.png", "iconSize": 80}]},
  {"name": "Beside", "components": [{"type": "UiRect", "sizeDelta": [400, 100], "anchoredPosition": [300, 100]},
     {"type": "TextLabel", "text": "Go", "alignment": "left", "icon": "pictures/half.png", "iconSize": 80,
      "iconColor": "#ff0000"}]},
  {"name": "Off", "components": [{"type": "UiRect", "sizeDelta": [200, 120], "anchoredPosition": [-400, -200]},
     {"type": "UiImage", "color": "#000000", "shadow": 0}, {"type": "UiButton", "interactable": false}],
   "children": [{"name": "Label", "components": [
     {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "TextLabel", "text": "", "icon": "pictures/half.png", "iconSize": 80}]}]}]}]})";

TEST(RenderLabelIconChild, DrawAndSave) {
  const char* out = std::getenv("SKYHOP_ICON_OUT");
  if (!out) GTEST_SKIP() << "runs inside RenderLabelIcon.IconsReachTheScreen";
  skytest::SceneDir dir;
  sky::registerUiTypes();
  sky::registerRenderTypes();
  std::filesystem::create_directories(dir.path() / "assets/pictures");
  unsigned char px[16 * 16 * 4] = {};
  for (int i = 0; i < 16 * 8 * 4; ++i) px[i] = 255;  // the first rows: the top of the picture
  ASSERT_TRUE(stbi_write_png((dir.path() / "assets/pictures/half.png").c_str(), 16, 16, 4, px, 64));
  skytest::drawSceneToPicture(dir, kLabelIconScene, out, 30);  // past the scene's fade-in
}

struct LabelIconShot {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~LabelIconShot() { stbi_image_free(px); }
  // The pixel at a canvas point (origin at the centre, y up).
  const unsigned char* at(float x, float y) const {
    const float k = static_cast<float>(w) / 1280.0f;
    const int px0 = static_cast<int>(static_cast<float>(w) * 0.5f + x * k);
    const int py0 = static_cast<int>(static_cast<float>(h) * 0.5f - y * k);
    return px + (static_cast<std::size_t>(py0) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px0)) * 4;
  }
};

TEST(RenderLabelIcon, IconsReachTheScreen) {
  if (std::getenv("SKYHOP_ICON_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string png = (dir.path() / "icons.png").string();
  ASSERT_EQ(skytest::runSelfUnderXvfb("RenderLabelIconChild.*", {"SKYHOP_ICON_OUT=" + png}), 0)
      << "the drawing child failed";
  LabelIconShot s;
  int comp = 0;
  s.px = stbi_load(png.c_str(), &s.w, &s.h, &comp, 4);
  ASSERT_TRUE(s.px);
  auto rgb = [](const unsigned char* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  };
  // Alone: white above its middle, black below.
  const unsigned char* top = s.at(-400, 120);
  const unsigned char* low = s.at(-400, 80);
  EXPECT_GT(top[0] + top[1] + top[2], 3 * 230) << rgb(top);
  EXPECT_LT(low[0] + low[1] + low[2], 3 * 25) << rgb(low);
  // Beside its text, from the rect's left edge, tinted red.
  const unsigned char* red = s.at(140, 120);
  EXPECT_GT(red[0], 230) << rgb(red);
  EXPECT_LT(red[1] + red[2], 50) << rgb(red);
  const unsigned char* before = s.at(90, 120);
  EXPECT_LT(before[0] + before[1] + before[2], 3 * 25) << rgb(before);
  // On a disabled button: drawn at the button's disabled alpha.
  const unsigned char* dim = s.at(-400, -180);
  EXPECT_GT(dim[0], 40) << rgb(dim);
  EXPECT_LT(dim[0], 200) << rgb(dim);
}

}  // namespace
