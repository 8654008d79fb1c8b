// The sun's shadow and the drop below the play plane, seen in a real
// window under Xvfb (software GL). The drawing runs in a child process.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/register.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

// Ground at y 0 with a gap from x 2 to 5, a slab floating above the ground
// at x -3, the sun straight overhead. `%s` is the sun's shadow strength.
constexpr const char* kLookScene = R"({"objects": [
  {"name": "Cam", "position": [0, 6, 10], "rotation": [-30, 0, 0], "components": [{"type": "Camera", "fov": 55}]},
  {"name": "Sun", "rotation": [-90, 0, 0], "components": [{"type": "DirectionalLight", "ambient": "#404040",
     "rim": [1, 1, 1, 0], "shadowStrength": %s}]},
  {"name": "Stage", "components": [{"type": "Environment", "drawGround": false, "clouds": 0,
     "skyTop": "#808080", "skyHorizon": "#808080", "depthColor": "#1030c0", "depthTop": -1, "depthRange": 2}]},
  {"name": "Left", "position": [-6, -0.5, 0], "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#c0c0c0",
     "size": [16, 1, 6]}]},
  {"name": "Right", "position": [8, -0.5, 0], "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#c0c0c0",
     "size": [6, 1, 6]}]},
  {"name": "Slab", "position": [-3, 2.5, 0], "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#c0c0c0",
     "size": [2, 0.3, 2]}]}]})";

TEST(RenderLookChild, DrawAndSave) {
  const char* out = std::getenv("SKYHOP_LOOK_OUT");
  if (!out) GTEST_SKIP() << "runs inside RenderLook.ShadowAndDrop";
  skytest::SceneDir dir;
  sky::registerRenderTypes();
  char scene[4096];
  std::snprintf(scene, sizeof scene, kLookScene, std::getenv("SKYHOP_LOOK_SHADOW"));
  skytest::drawSceneToPicture(dir, scene, out, 3, std::getenv("SKYHOP_LOOK_STRAIGHT") != nullptr);
}

struct Picture {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Picture() { stbi_image_free(px); }
  // The pixel where a world point shows, for the test scene's camera.
  const unsigned char* at(sky::Vec3 p) const {
    const sky::Mat4 cam =
        glm::translate(sky::Mat4(1.0f), {0, 6, 10}) * glm::rotate(sky::Mat4(1.0f), glm::radians(-30.0f), {1, 0, 0});
    const sky::Vec4 c =
        glm::perspective(glm::radians(55.0f), static_cast<float>(w) / static_cast<float>(h), 0.3f, 1000.0f) *
        glm::inverse(cam) * sky::Vec4(p, 1.0f);
    const int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(w));
    const int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(h));
    return px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  }
};

bool draw(const std::string& shadow, const std::string& png, bool straight = false) {
  std::vector<std::string> env = {"SKYHOP_LOOK_OUT=" + png, "SKYHOP_LOOK_SHADOW=" + shadow};
  if (straight) env.push_back("SKYHOP_LOOK_STRAIGHT=1");
  return skytest::runSelfUnderXvfb("RenderLookChild.*", env) == 0;
}

int brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }

TEST(RenderLook, ShadowAndDrop) {
  if (std::getenv("SKYHOP_LOOK_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string lit = (dir.path() / "lit.png").string(), flat = (dir.path() / "flat.png").string(),
                    shown = (dir.path() / "shown.png").string();
  ASSERT_TRUE(draw("1", lit)) << "the drawing child failed";
  ASSERT_TRUE(draw("0", flat)) << "the drawing child failed";
  ASSERT_TRUE(draw("1", shown, true)) << "the drawing child failed";
  Picture a, b, c;
  int comp = 0;
  a.px = stbi_load(lit.c_str(), &a.w, &a.h, &comp, 4);
  b.px = stbi_load(flat.c_str(), &b.w, &b.h, &comp, 4);
  c.px = stbi_load(shown.c_str(), &c.w, &c.h, &comp, 4);
  ASSERT_TRUE(a.px && b.px && c.px);
  // Under the slab the ground lies in its shadow; in the open it is sunlit,
  // and with no shadows both are alike.
  const sky::Vec3 under{-3, 0, 0.5f}, open{-0.5f, 0, 0.5f}, gap{3.5f, -0.5f, 0};
  EXPECT_LT(brightness(a.at(under)) * 10, brightness(a.at(open)) * 7);
  EXPECT_NEAR(brightness(b.at(under)), brightness(b.at(open)), 12);
  // Looking down into the gap shows the drop's colour, not the ground's.
  const unsigned char* g = a.at(gap);
  EXPECT_GT(g[2], g[0] + 60) << int(g[0]) << "," << int(g[1]) << "," << int(g[2]);
  EXPECT_LT(brightness(a.at(gap)), brightness(a.at(open)) - 150);
  // Drawn straight into the window, the frame is the one the screenshot keeps.
  ASSERT_EQ(c.w, a.w);
  ASSERT_EQ(c.h, a.h);
  for (const sky::Vec3& p : {under, open, gap, sky::Vec3{0, 4, -5}})
    EXPECT_NEAR(brightness(c.at(p)), brightness(a.at(p)), 6) << p.x << "," << p.y << "," << p.z;
}

}  // namespace
