// Materials seen in a real window under Xvfb (software GL): a patterned
// face shows its pattern around the shape's own colour, a plain one stays
// flat, and without the pattern file every shape is drawn plain.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/register.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

// Two walls of one colour facing the camera, the left one plain, the
// right one with `%s`; no shadows, no haze, light from the camera's side.
constexpr const char* kMaterialScene = R"({"objects": [
  {"name": "Cam", "position": [0, 0, 8], "components": [{"type": "Camera", "fov": 50}]},
  {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "DirectionalLight", "ambient": "#606060",
     "rim": [1, 1, 1, 0], "shadowStrength": 0}]},
  {"name": "Stage", "components": [{"type": "Environment", "drawGround": false, "clouds": 0, "fogAmount": 0,
     "skyTop": "#000000", "skyHorizon": "#000000", "depthTop": -100}]},
  {"name": "Plain", "position": [-2, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "box",
     "color": "#a08060", "size": [3, 3, 1]}]},
  {"name": "Patterned", "position": [2, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "box",
     "color": "#a08060", "size": [3, 3, 1], "material": "%s"}]}]})";

TEST(MaterialLookChild, DrawAndSave) {
  const char* out = std::getenv("SKYHOP_MATERIAL_OUT");
  if (!out) GTEST_SKIP() << "runs inside MaterialLook.PatternAroundTheColour";
  skytest::SceneDir dir;
  if (std::getenv("SKYHOP_MATERIAL_FILE")) {
    std::filesystem::create_directories(dir.path() / "assets" / "textures");
    std::filesystem::copy_file(std::string(SKYHOP_SOURCE_DIR) + "/assets/textures/materials.png",
                               dir.path() / "assets" / "textures" / "materials.png");
  }
  sky::registerRenderTypes();
  const char* material = std::getenv("SKYHOP_MATERIAL");
  char scene[4096];
  std::snprintf(scene, sizeof scene, kMaterialScene, material);
  skytest::drawSceneToPicture(dir, scene, out, 3);
}

struct Stats {
  double mean = 0;
  double grain = 0;  // mean brightness step between neighbouring pixels
};

// Brightness over a square of the picture, as fractions of its size. The
// grain sees a pattern and not the smooth fall of light across a face.
Stats square(const unsigned char* px, int w, int h, float cx, float cy) {
  const int x0 = static_cast<int>((cx - 0.06f) * static_cast<float>(w)),
            x1 = static_cast<int>((cx + 0.06f) * static_cast<float>(w));
  const int y0 = static_cast<int>((cy - 0.1f) * static_cast<float>(h)),
            y1 = static_cast<int>((cy + 0.1f) * static_cast<float>(h));
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
    return static_cast<double>(p[0] + p[1] + p[2]);
  };
  Stats s;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      s.mean += at(x, y);
      s.grain += std::fabs(at(x + 1, y) - at(x, y)) + std::fabs(at(x, y + 1) - at(x, y));
    }
  s.mean /= n;
  s.grain /= n;
  return s;
}

struct MaterialDrawn {
  Stats plain, patterned;
};

bool draw(const std::string& material, bool withFile, const std::string& png, MaterialDrawn& d) {
  std::vector<std::string> env = {"SKYHOP_MATERIAL_OUT=" + png, "SKYHOP_MATERIAL=" + material};
  if (withFile) env.push_back("SKYHOP_MATERIAL_FILE=1");
  if (skytest::runSelfUnderXvfb("MaterialLookChild.*", env) != 0) return false;
  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &comp, 4);
  if (!px) return false;
  // The walls' middles: left and right of the picture's centre.
  d.plain = square(px, w, h, 0.34f, 0.5f);
  d.patterned = square(px, w, h, 0.66f, 0.5f);
  stbi_image_free(px);
  return true;
}

TEST(MaterialLook, PatternAroundTheColour) {
  if (std::getenv("SKYHOP_MATERIAL_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  for (const char* m : {"stone", "wood", "dirt", "grass", "leaves"}) {
    SCOPED_TRACE(m);
    MaterialDrawn d;
    ASSERT_TRUE(draw(m, true, (dir.path() / (std::string(m) + ".png")).string(), d)) << "the drawing child failed";
    EXPECT_LT(d.plain.grain, 1.5);
    // A pattern you can see, not noise around a different colour.
    EXPECT_GT(d.patterned.grain, 6.0) << "plain " << d.plain.grain;
    EXPECT_NEAR(d.patterned.mean, d.plain.mean, 0.15 * d.plain.mean);
  }
  // No pattern file: the same scene draws both walls plain.
  MaterialDrawn d;
  ASSERT_TRUE(draw("stone", false, (dir.path() / "none.png").string(), d)) << "the drawing child failed";
  EXPECT_LT(d.patterned.grain, 1.5);
  EXPECT_NEAR(d.patterned.mean, d.plain.mean, 3.0);
}

}  // namespace
