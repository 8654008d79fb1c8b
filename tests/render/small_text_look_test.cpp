// Small text keeps its strokes: in a real window under Xvfb (software GL),
// each face draws the same lines at 12 px and at 48 px, and every glyph of
// the small line must look like its big twin shrunk four times. Sampled
// straight from the big bake, a small glyph loses thin strokes (an "e"
// without its bar, an "m" with two legs). The drawing runs in a child.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "tests/support/test_runtime.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

constexpr float kSmall = 12.0f, kBig = 48.0f;
const char* const kLines[] = {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789 &?!%@#"};
const char* const kFaces[] = {"text", "display"};

// Canvas rect of line `i` of face `f` at a size: big lines fill the top
// half of the window, small ones sit below.
struct Slot {
  sky::Vec2 min, max;
};
Slot slot(int f, int i, bool big) {
  const float top =
      big ? 350.0f - static_cast<float>(f * 3 + i) * 56.0f : -20.0f - static_cast<float>(f * 3 + i) * 18.0f;
  const float h = big ? 56.0f : 18.0f;
  return {{-620.0f, top - h}, {620.0f, top}};
}

std::string sceneJson() {
  std::string kids =
      R"({"name": "Back", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage", "color": "black"}]})";
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 3; ++i)
      for (bool big : {false, true}) {
        const Slot s = slot(f, i, big);
        const sky::Vec2 c = (s.min + s.max) * 0.5f, size = s.max - s.min;
        kids += R"(, {"name": "L", "components": [{"type": "UiRect", "sizeDelta": [)" + std::to_string(size.x) + ", " +
                std::to_string(size.y) + R"(], "anchoredPosition": [)" + std::to_string(c.x) + ", " +
                std::to_string(c.y) + R"(]}, {"type": "TextLabel", "wrap": false, "alignment": "topLeft", "face": ")" +
                kFaces[f] + R"(", "fontSize": )" + std::to_string(big ? kBig : kSmall) + R"(, "text": ")" + kLines[i] +
                R"("}]})";
      }
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + kids + "]}]}";
}

TEST(RenderSmallTextChild, DrawAndSave) {
  const char* out = std::getenv("SKYHOP_SMALL_TEXT_OUT");
  if (!out) GTEST_SKIP() << "runs inside RenderSmallText.EveryGlyphKeepsItsStrokes";
  skytest::SceneDir dir;
  sky::registerUiTypes();
  sky::registerRenderTypes();
  skytest::drawSceneToPicture(dir, sceneJson(), out, 30);  // past the scene's fade-in
}

struct Gray {
  int w = 0, h = 0;
  std::vector<float> v;
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[static_cast<std::size_t>(y * w + x)];
  }
};

TEST(RenderSmallText, EveryGlyphKeepsItsStrokes) {
  if (std::getenv("SKYHOP_SMALL_TEXT_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string png = (dir.path() / "text.png").string();
  ASSERT_EQ(skytest::runSelfUnderXvfb("RenderSmallTextChild.*", {"SKYHOP_SMALL_TEXT_OUT=" + png}), 0)
      << "the drawing child failed";
  Gray g;
  int comp = 0;
  unsigned char* px = stbi_load(png.c_str(), &g.w, &g.h, &comp, 1);
  ASSERT_TRUE(px);
  g.v.assign(px, px + static_cast<std::ptrdiff_t>(g.w) * g.h);
  stbi_image_free(px);
  ASSERT_EQ(g.w, 1280) << "the window's canvas is drawn 1:1";
  auto toPixel = [&](sky::Vec2 p) { return sky::Vec2(p.x + 640.0f, 360.0f - p.y); };

  for (int f = 0; f < 2; ++f) {
    const auto* font = sky::render::Font::shared(f ? sky::render::FontFace::Display : sky::render::FontFace::Text);
    ASSERT_TRUE(font);
    for (int i = 0; i < 3; ++i) {
      std::vector<sky::render::GlyphQuad> small, big;
      const Slot s = slot(f, i, false), b = slot(f, i, true);
      font->layout(kLines[i], kSmall, s.min, s.max, sky::TextAlign::TopLeft, false, small);
      font->layout(kLines[i], kBig, b.min, b.max, sky::TextAlign::TopLeft, false, big);
      ASSERT_EQ(small.size(), big.size());
      for (std::size_t k = 0; k < small.size(); ++k) {
        // The small glyph's box (a pixel of margin), and the same place in
        // the big glyph: four big pixels to each small one.
        const sky::Vec2 s0 = toPixel({small[k].p0.x, small[k].p1.y}), s1 = toPixel({small[k].p1.x, small[k].p0.y});
        const sky::Vec2 b0 = toPixel({big[k].p0.x, big[k].p1.y});
        const int x0 = static_cast<int>(std::floor(s0.x)) - 1, y0 = static_cast<int>(std::floor(s0.y)) - 1;
        const int x1 = static_cast<int>(std::ceil(s1.x)) + 1, y1 = static_cast<int>(std::ceil(s1.y)) + 1;
        double sum = 0, sumS = 0, sumR = 0, sumSS = 0, sumRR = 0, sumSR = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const float bx = b0.x + (static_cast<float>(x) - s0.x) * 4.0f;
            const float by = b0.y + (static_cast<float>(y) - s0.y) * 4.0f;
            float ref = 0;
            for (int dy = 0; dy < 4; ++dy)
              for (int dx = 0; dx < 4; ++dx)
                ref += g.at(static_cast<int>(std::lround(bx)) + dx, static_cast<int>(std::lround(by)) + dy);
            const double r = ref / 16.0, v = g.at(x, y);
            sum += 1;
            sumS += v;
            sumR += r;
            sumSS += v * v;
            sumRR += r * r;
            sumSR += v * r;
          }
        // Correlation of the small glyph with the shrunk big one: a lost
        // stroke leaves a dark gap where the reference has ink.
        const double cov = sumSR - sumS * sumR / sum;
        const double varS = sumSS - sumS * sumS / sum, varR = sumRR - sumR * sumR / sum;
        const double corr = varS > 0 && varR > 0 ? cov / std::sqrt(varS * varR) : 0.0;
        EXPECT_GT(corr, 0.95) << kFaces[f] << " face, glyph " << k << " of \"" << kLines[i] << "\"";
        // And about as much ink: faint strokes are lost strokes too.
        EXPECT_NEAR(sumS / std::max(sumR, 1.0), 1.0, 0.25)
            << kFaces[f] << " face, glyph " << k << " of \"" << kLines[i] << "\"";
      }
    }
  }
}

}  // namespace
