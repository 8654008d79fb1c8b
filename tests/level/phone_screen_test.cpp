// A level on a phone held either way: the thumb controls and the HUD keep
// their size on the screen, and the runner stays on screen with the way
// ahead in view.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/memory_store.h"
#include "engine/core/services.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "game/register.h"
#include "platform/player_options.h"
#include "platform/ui.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"
#include "tests/support/xvfb_child.h"

namespace {

struct PixelBox {
  sky::Vec2 min, max;
  sky::Vec2 size() const { return max - min; }
};

// Where a UI object's rect lies on the screen, in pixels from the bottom left.
PixelBox onScreen(const sky::SceneObject& o, sky::Vec2 px) {
  const auto* r = o.get<sky::UiRect>();
  const auto w = sky::ui::Affine2::of(o.worldMatrix());
  const sky::Vec2 a = w.apply(r->rectMin()), b = w.apply(r->rectMax());
  const float k = sky::ui::canvasScaleFor(px);
  const sky::Vec2 half = sky::ui::canvasSizeFor(px) * 0.5f;
  return {(glm::min(a, b) + half) * k, (glm::max(a, b) + half) * k};
}

// Level 21 on a headless runtime with a screen of `px` pixels and a store
// of its own, run for its first frame.
struct PhoneLevel {
  explicit PhoneLevel(sky::Vec2 px) {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    sky::RuntimeOptions o;
    o.headless = true;
    o.store = &store;
    rt = std::make_unique<sky::Runtime>(std::move(o));
    std::string err;
    ok = rt->init(&err);
    EXPECT_TRUE(ok) << err;
    if (!ok) return;
    sky::ui::setScreenPixels(px);  // as a window would, once the runtime is up
    std::vector<sky::LoadError> errors;
    ok = rt->openFirst("Level21", errors);
    EXPECT_TRUE(ok) << skytest::errorsText(errors);
    if (ok) rt->frame();
  }
  sky::MemoryStore store;
  std::unique_ptr<sky::Runtime> rt;
  bool ok = false;
};

TEST(PhoneScreen, ThumbControlsKeepTheirSizeHeldEitherWayAndStayApart) {
  // Landscape 16:9 (the reference), tall and very tall phones, a wide one, a tablet.
  const sky::Vec2 screens[] = {{1280, 720}, {720, 1280}, {1080, 2520}, {2400, 1080}, {1024, 768}};
  for (const sky::Vec2 px : screens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)));
    PhoneLevel level(px);
    ASSERT_TRUE(level.ok);
    level.rt->frame();  // the HUD's pulses have had a late frame
    const float shortSide = std::min(px.x, px.y);
    std::vector<PixelBox> boxes;
    // The same share of the short side as on the reference screen (720
    // high); the timer's pulse rides on the factor instead of undoing it.
    const struct {
      const char* path;
      float w, h;
    } controls[] = {{"Canvas/Left", 130, 130},
                    {"Canvas/Right", 130, 130},
                    {"Canvas/Jump", 150, 150},
                    {"Canvas/PauseButton", 100, 100},
                    {"Canvas/Timer", 200, 60}};
    for (const auto& [path, w, h] : controls) {
      const sky::SceneObject* c = sky::findObject(path);
      ASSERT_NE(c, nullptr) << path;
      const PixelBox b = onScreen(*c, px);
      EXPECT_NEAR(b.size().x, w / 720.0f * shortSide, 0.5f) << path;
      EXPECT_NEAR(b.size().y, h / 720.0f * shortSide, 0.5f) << path;
      EXPECT_GE(b.min.x, 0.0f) << path;
      EXPECT_GE(b.min.y, 0.0f) << path;
      EXPECT_LE(b.max.x, px.x) << path;
      EXPECT_LE(b.max.y, px.y) << path;
      boxes.push_back(b);
    }
    // Left and right leave a gap between them, and the jump is well clear.
    EXPECT_GT(boxes[1].min.x - boxes[0].max.x, 0.1f * boxes[0].size().x);
    EXPECT_GT(boxes[2].min.x - boxes[1].max.x, boxes[2].size().x * 0.5f);
  }
}

// Left-handed and at 150 %: the jump moves to the left edge, the arrows to
// the right in their order, all of them half as big again (on an upright
// phone as much bigger as leaves them apart) and on screen.
TEST(PhoneScreen, ThumbControlsMirrorAndGrowForThePlayer) {
  for (const sky::Vec2 px : {sky::Vec2(1280, 720), sky::Vec2(720, 1280)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)));
    PhoneLevel level(px);
    ASSERT_TRUE(level.ok);
    sky::Runtime& rt = *level.rt;
    auto boxesNow = [&] {
      std::vector<PixelBox> b;
      for (const char* path : {"Canvas/Left", "Canvas/Right", "Canvas/Jump"})
        b.push_back(onScreen(*sky::findObject(path), px));
      return b;
    };
    const std::vector<PixelBox> before = boxesNow();
    sky::PlayerOptions opt = sky::playerSettings().options();
    opt.leftHanded = true;
    opt.controlSize = 150;
    sky::playerSettings().setOptions(opt);
    rt.frame();  // follows in the next frame, paused or not
    const std::vector<PixelBox> b = boxesNow();
    const float grown = b[0].size().x / before[0].size().x;
    EXPECT_NEAR(grown, px.x > px.y ? 1.5f : 1.25f, 0.02f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(b[i].size().x, before[i].size().x * grown, 0.5f) << i;
      EXPECT_GE(b[i].min.x, 0.0f) << i;
      EXPECT_LE(b[i].max.x, px.x) << i;
      EXPECT_GE(b[i].min.y, 0.0f) << i;
    }
    EXPECT_LT(b[2].max.x + b[2].size().x * 0.45f, b[0].min.x) << "the jump on the left, well clear";
    EXPECT_GT(b[1].min.x - b[0].max.x, 0.1f * b[0].size().x) << "left still left of right, apart";
    EXPECT_NEAR(px.x - b[1].max.x, before[0].min.x * grown, 1.0f) << "as far in from the edge as the left arrow was";
    // And back.
    opt.leftHanded = false;
    opt.controlSize = 100;
    sky::playerSettings().setOptions(opt);
    rt.frame();
    const std::vector<PixelBox> again = boxesNow();
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(again[i].min.x, before[i].min.x, 0.5f) << i;
      EXPECT_NEAR(again[i].size().x, before[i].size().x, 0.5f) << i;
    }
  }
}

// --- in a real window ---------------------------------------------------

// Columns of the screenshot that show the runner's blue shirt (the haunted
// stage has nothing else that blue).
bool shirtColumns(const std::string& png, int& w, int& first, int& last, int& count) {
  int h = 0, comp = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &comp, 4);
  if (!px) return false;
  first = w;
  last = -1;
  count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
      if (p[2] - p[0] > 100 && p[2] - p[1] > 40) {
        first = std::min(first, x);
        last = std::max(last, x);
        ++count;
      }
    }
  stbi_image_free(px);
  return true;
}

TEST(PhoneScreenWindow, TheRunnerStaysOnScreenWithTheWayAheadOnUprightPhones) {
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string script = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_21.txt";
  struct Case {
    int w, h, fps;
    const char* seconds;  // into the run
  } cases[] = {{360, 640, 60, "0.4"}, {360, 640, 60, "2.2"}, {360, 840, 30, "2.2"}, {360, 840, 144, "2.2"}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.fps) +
                             " fps, " + c.seconds + " s in";
    SCOPED_TRACE(what);
    const std::string settings =
        dir.write("window.json", "{\"window\": {\"vsync\": false, \"width\": " + std::to_string(c.w) +
                                     ", \"height\": " + std::to_string(c.h) + "}}");
    const int frames = static_cast<int>(std::stof(c.seconds) * static_cast<float>(c.fps));
    const std::string png = (dir.path() / "shot.png").string();
    const skytest::GameRun r = skytest::runGame(
        "--scene Level21 --frames " + std::to_string(frames) + " --fps " + std::to_string(c.fps) +
            " --seed 7 --store " + (dir.path() / "p.db").string() + " --settings " + settings + " --input " + script +
            " --screenshot " + png,
        "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ");
    ASSERT_EQ(r.status, 0) << r.out;
    int w = 0, first = 0, last = 0, count = 0;
    ASSERT_TRUE(shirtColumns(png, w, first, last, count));
    ASSERT_EQ(w, c.w);
    EXPECT_GT(count, 20) << "the runner is not on screen";
    // In from the left edge, with more than half the width ahead of it.
    EXPECT_GT(first, c.w / 20);
    EXPECT_LT(last, c.w * 45 / 100);
  }
}

}  // namespace
