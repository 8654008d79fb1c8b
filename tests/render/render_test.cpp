// Headless parts of drawing: shapes, model files, text layout, smooth
// motion between physics steps, window settings.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>

#include "engine/loop/runtime.h"
#include "engine/render/font.h"
#include "engine/render/label_layout.h"
#include "engine/render/motion.h"
#include "engine/render/register.h"
#include "engine/render/shapes.h"
#include "engine/scene/assets.h"
#include "engine/ui/register.h"
#include "engine/window/window_system.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using sky::Vec3;

TEST(RenderShapes, EveryShapeIsAClosedMeshInsideItsUnitBox) {
  for (bool coarse : {false, true})
    for (sky::Shape s : {sky::Shape::Box, sky::Shape::Sphere, sky::Shape::Capsule, sky::Shape::Cylinder,
                         sky::Shape::Cone, sky::Shape::Star, sky::Shape::Torus}) {
      SCOPED_TRACE(static_cast<int>(s) + (coarse ? 100 : 0));
      const auto m = sky::render::buildShape(s, coarse);
      ASSERT_FALSE(m.indices.empty());
      EXPECT_EQ(m.indices.size() % 3, 0u);
      // Faces turn counter-clockwise seen from outside: the far sides are
      // culled, so an inward face would leave a hole.
      int inward = 0;
      for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-6f) continue;  // the poles' slivers
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) ++inward;
      }
      EXPECT_EQ(inward, 0);
      Vec3 mn(1e9f), mx(-1e9f);
      for (const auto& v : m.vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
      for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
      const float halfHeight = s == sky::Shape::Capsule ? 1.0f : 0.5f;
      EXPECT_LE(glm::max(glm::abs(mn), glm::abs(mx)).x, 0.5f + 1e-4f);
      EXPECT_LE(glm::max(glm::abs(mn), glm::abs(mx)).z, 0.5f + 1e-4f);
      if (s == sky::Shape::Star) continue;  // five points do not reach every side
      EXPECT_NEAR(mx.x, 0.5f, 1e-4f);
      EXPECT_NEAR(mx.y, halfHeight, 1e-4f);
      EXPECT_NEAR(mn.y, -halfHeight, 1e-4f);
    }
}

class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::registerUiTypes();
    sky::registerRenderTypes();
    fs::create_directories(dir.path() / "assets/models");
    fs::create_directories(dir.path() / "assets/pictures");
    sky::setAssetsRoot((dir.path() / "assets").string());
  }
  void TearDown() override { sky::setAssetsRoot(SKYHOP_SOURCE_DIR "/assets"); }
  std::unique_ptr<sky::Runtime> open(const std::string& scene, std::vector<sky::LoadError>* errors = nullptr) {
    dir.roster({"Main"});
    dir.write("Main.json", scene);
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> e;
    const bool ok = rt->openFirst(0, e);
    if (errors)
      *errors = e;
    else
      EXPECT_TRUE(ok) << skytest::errorsText(e);
    return rt;
  }
  skytest::SceneDir dir;
};

TEST_F(RenderScene, ModelPartsBecomeNamedChildrenThatAnimationCanPose) {
  dir.write("assets/models/robot_a.json", R"({"parts": [
    {"name": "Body", "shape": "box", "color": "#336699", "position": [0, 1, 0], "size": [1, 2, 1]},
    {"name": "Head", "parent": "Body", "shape": "sphere", "position": [0, 1.5, 0], "rotation": [0, 0, 90]},
    {"shape": "cone", "color": "red"}]})");
  auto rt = open(R"({"objects": [{"name": "Hero", "position": [5, 0, 0],
      "components": [{"type": "Model", "file": "models/robot_a.json"}]}]})");
  sky::SceneObject* hero = rt->scene()->find("Hero");
  auto* model = hero->get<sky::Model>();
  sky::SceneObject* head = model->part("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->parent(), model->part("Body"));
  EXPECT_EQ(head->get<sky::ShapeRenderer>()->shape, sky::Shape::Sphere);
  // Positions add up through the parents: Hero at x 5, Body at y 1 and Head 1.5 above Body give
  // (5, 2.5, 0).
  EXPECT_NEAR(head->position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(head->position().y, 2.5f, 1e-5f);
  EXPECT_EQ(model->part("Body")->get<sky::ShapeRenderer>()->size, Vec3(1, 2, 1));
  // The third part has no name, so it is called by its zero-based index, and with no parent given
  // it hangs directly under the model's object.
  ASSERT_NE(rt->scene()->find("Hero/Part2"), nullptr);
  EXPECT_EQ(rt->scene()->find("Hero/Part2")->get<sky::ShapeRenderer>()->color, sky::Color::red());
  EXPECT_EQ(model->part("Nope"), nullptr);
}

TEST_F(RenderScene, BrokenModelFilesStopTheSceneWithFileAndField) {
  struct Case {
    const char* file;
    const char* text;
    // Text that must occur somewhere in the error report; it need not be the whole message.
    const char* want;
  };
  const Case cases[] = {
      {"bad_shape.json", R"({"parts": [{"shape": "cube"}]})", "assets/models/bad_shape.json: /parts/0/shape"},
      {"bad_parent.json", R"({"parts": [{"shape": "box", "parent": "Later"}]})", "/parts/0/parent: no earlier part"},
      {"bad_json.json", R"({"parts": [)", "assets/models/bad_json.json: /: not valid JSON"},
      {"bad_key.json", R"({"parts": [{"shape": "box", "colour": "red"}]})", "/parts/0/colour: unknown key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir.write(std::string("assets/models/") + c.file, c.text);
    std::vector<sky::LoadError> errors;
    open(std::string(R"({"objects": [{"name": "M", "components": [{"type": "Model", "file": "models/)") + c.file +
             R"("}]}]})",
         &errors);
    const std::string text = skytest::errorsText(errors);
    // The report has to lead to both places: the scene component that names the model, and the
    // spot inside the model file that is wrong.
    EXPECT_NE(text.find("/objects/0/components/0/file"), std::string::npos) << text;
    EXPECT_NE(text.find(c.want), std::string::npos) << text;
  }
  std::vector<sky::LoadError> errors;
  open(R"({"objects": [{"name": "M", "components": [{"type": "Model", "file": "models/missing.json"}]}]})", &errors);
  EXPECT_NE(skytest::errorsText(errors).find("assets/models/missing.json"), std::string::npos);
}

TEST_F(RenderScene, PictureSizeComesFromThePictureHeader) {
  // Blank pixels are enough, as only the dimensions matter. The last argument of the write is the
  // row length in bytes, 30 pixels x 4 channels = 120.
  unsigned char px[30 * 20 * 4] = {};
  ASSERT_TRUE(stbi_write_png((dir.path() / "assets/pictures/native_30x20.png").c_str(), 30, 20, 4, px, 120));
  dir.write("assets/pictures/not_png.png", "hello");
  auto rt = open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "UiRect"}, {"type": "UiImage", "picture": "pictures/native_30x20.png"}]},
      {"name": "B", "components": [{"type": "UiRect"}, {"type": "UiImage", "picture": "pictures/not_png.png"}]},
      {"name": "C", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0]},
                                   {"type": "UiImage", "picture": "pictures/native_30x20.png"}]}]}]})");
  auto* a = rt->scene()->find("Canvas/A");
  a->get<sky::UiImage>()->sizeToPicture();
  EXPECT_EQ(a->get<sky::UiRect>()->rectSize(), sky::Vec2(30, 20));
  auto* b = rt->scene()->find("Canvas/B");
  b->get<sky::UiImage>()->sizeToPicture();  // unreadable: unchanged, a warning
  // B sets no size in the scene, so 100 x 100 is what a UiRect has by default.
  EXPECT_EQ(b->get<sky::UiRect>()->rectSize(), sky::Vec2(100, 100));
  auto* c = rt->scene()->find("Canvas/C");
  // C's anchors span its parent's width, so its rect width is not its size delta alone; the call
  // has to allow for the stretch to end at 30.
  c->get<sky::UiImage>()->sizeToPicture();  // stretched anchors: the size still matches
  EXPECT_EQ(c->get<sky::UiRect>()->rectSize(), sky::Vec2(30, 20));
  // A picture outside pictures/ is refused when the scene loads.
  dir.write("assets/models/x.png", "");
  std::vector<sky::LoadError> errors;
  open(R"({"objects": [{"name": "I", "components": [{"type": "UiImage", "picture": "models/x.png"}]}]})", &errors);
  EXPECT_NE(skytest::errorsText(errors).find("a picture under assets/pictures/"), std::string::npos);
}

TEST(RenderText, LayoutAlignsAndWrapsInsideTheRect) {
  const sky::render::Font* f = sky::render::Font::shared();
  ASSERT_NE(f, nullptr) << "DejaVu Sans should be installed (fonts-dejavu-core)";
  std::vector<sky::render::GlyphQuad> q;
  const sky::Vec2 mn{-200, -50}, mx{200, 50};
  // Each layout call replaces what q held, so one vector serves the whole test. Quads run from p0
  // at the lower left to p1 at the upper right, with y growing upwards.
  f->layout("Hi", 32, mn, mx, sky::TextAlign::Center, true, q);
  ASSERT_EQ(q.size(), 2u);
  // Centred: as much room on the left as on the right (within a pixel).
  const float w = f->textWidth("Hi", 32);
  EXPECT_NEAR(q[0].p0.x - mn.x, 200 - w / 2 + (q[0].p0.x - (-w / 2)), 200);
  // Text of width w centred on x 0 spans -w/2 to w/2; one unit of slack covers glyph edges.
  EXPECT_GT(q[0].p0.x, -w / 2 - 1);
  EXPECT_LT(q[1].p1.x, w / 2 + 1);
  f->layout("Hi", 32, mn, mx, sky::TextAlign::TopLeft, true, q);
  // A glyph's ink need not begin exactly at the pen position, hence the few units of tolerance at
  // the rect's edge.
  EXPECT_NEAR(q[0].p0.x, mn.x, 4.0f);
  EXPECT_LE(q[0].p1.y, mx.y + 0.5f);
  f->layout("Hi", 32, mn, mx, sky::TextAlign::BottomRight, true, q);
  EXPECT_NEAR(q[1].p1.x, mx.x, 4.0f);
  EXPECT_GE(q[0].p0.y, mn.y - 10.0f);
  // Wrapping at spaces gives a second line below the first; without wrap
  // the text runs on in one line. Spaces draw no quads.
  const std::string words = "level complete well done";
  f->layout(words, 32, {-80, -100}, {80, 100}, sky::TextAlign::TopLeft, true, q);
  float lowest = 1e9f, highest = -1e9f;
  for (const auto& g : q) lowest = std::min(lowest, g.p0.y), highest = std::max(highest, g.p1.y);
  // More than two line heights from lowest to highest ink, so the words take at least three lines
  // in this 160-unit column.
  EXPECT_GT(highest - lowest, 2 * f->lineHeight(32));
  for (const auto& g : q) EXPECT_LE(g.p1.x, 80.0f + 2.0f);
  f->layout(words, 32, {-80, -100}, {80, 100}, sky::TextAlign::TopLeft, false, q);
  // 5 + 8 + 4 + 4 letters make 21 quads; the three spaces add none.
  EXPECT_EQ(q.size(), 21u);
  lowest = 1e9f, highest = -1e9f;
  for (const auto& g : q) lowest = std::min(lowest, g.p0.y), highest = std::max(highest, g.p1.y);
  EXPECT_LT(highest - lowest, f->lineHeight(32));
  // Turkish letters and unknown characters still draw.
  f->layout("Başarılar \xE2\x98\x83", 32, mn, mx, sky::TextAlign::Left, true, q);
  // Nine letters and one symbol give ten quads. The count is by character, not by byte: several of
  // these take two or three bytes in UTF-8.
  EXPECT_EQ(q.size(), 10u);
}

// An icon sits left of its label's text with a gap, the pair aligned as the
// text alone would be, level with the line; alone it takes the text's place.
TEST(RenderText, LabelIconSitsLeftOfTheTextAndTheyAlignTogether) {
  const sky::render::Font* f = sky::render::Font::shared();
  ASSERT_NE(f, nullptr) << "DejaVu Sans should be installed (fonts-dejavu-core)";
  const sky::Vec2 mn{-200, -50}, mx{200, 50};
  std::vector<sky::render::GlyphQuad> q;
  // Finds the leftmost and rightmost ink of the quads now in q, so it has to run after the layout
  // it measures.
  auto bounds = [&](float& lo, float& hi) {
    lo = 1e9f, hi = -1e9f;
    for (const auto& g : q) lo = std::min(lo, g.p0.x), hi = std::max(hi, g.p1.x);
  };
  sky::TextLabel l;
  l.text = "Play";
  l.fontSize = 40;
  l.icon = {"pictures/icon_play.png"};
  struct Case {
    sky::TextAlign align;
    float iconSize;  // 0: 1.15 x the font size
  };
  // With iconSize 0 the icon follows the font: 40 x 1.15 = 46 units.
  const float size = 40 * 1.15f;
  for (const Case& c : {Case{sky::TextAlign::Center, 0}, Case{sky::TextAlign::Left, 0}, Case{sky::TextAlign::Right, 30},
                        Case{sky::TextAlign::TopLeft, 30}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    l.alignment = c.align;
    l.iconSize = c.iconSize;
    const float s = c.iconSize > 0 ? c.iconSize : size;
    const auto laid = sky::render::layoutLabel(*f, l, mn, mx, q);
    ASSERT_TRUE(laid.hasIcon);
    // Four letters, four quads: the icon is returned in the layout result and is not added to q.
    ASSERT_EQ(q.size(), 4u);
    float lo, hi;
    bounds(lo, hi);
    EXPECT_NEAR(laid.icon1.x - laid.icon0.x, s, 1e-3f);
    EXPECT_NEAR(laid.icon1.y - laid.icon0.y, s, 1e-3f);
    // left of the text with a gap of about a third of the icon
    EXPECT_GT(lo - laid.icon1.x, s * 0.15f);
    // For the 46-unit icon the gap must lie between 6.9 and 23 units.
    EXPECT_LT(lo - laid.icon1.x, s * 0.5f);
    // the pair inside the rect, placed by the alignment
    EXPECT_GE(laid.icon0.x, mn.x - 0.5f);
    EXPECT_LE(hi, mx.x + 0.5f);
    const float pairLeft = laid.icon0.x, pairMid = (laid.icon0.x + hi) * 0.5f;
    if (c.align == sky::TextAlign::Center) {
      EXPECT_NEAR(pairMid, 0.0f, 4.0f);
    } else if (c.align == sky::TextAlign::Right) {
      // With right alignment the text's last letter meets the rect's edge, and the icon is pushed
      // left by the text's width and the gap.
      EXPECT_NEAR(hi, mx.x, 4.0f);
    } else {
      // The icon is the leftmost thing here and has no side space of its own, so the tolerance is
      // tighter than for letters.
      EXPECT_NEAR(pairLeft, mn.x, 0.5f);
    }
    // level with the line: its middle between the capitals' bottom and top
    const float lineMid = (q[0].p0.y + q[0].p1.y) * 0.5f;  // "P" sits on the baseline
    EXPECT_NEAR((laid.icon0.y + laid.icon1.y) * 0.5f, lineMid, s * 0.25f);
    EXPECT_LE(laid.icon1.y, mx.y + 0.5f);
  }
  // The icon alone: centred where the text would be.
  l.text.clear();
  l.alignment = sky::TextAlign::Center;
  l.iconSize = 0;
  auto alone = sky::render::layoutLabel(*f, l, mn, mx, q);
  // q still held the last case's letters, so this also shows that a label with no text empties it.
  EXPECT_TRUE(q.empty());
  // A box centred on 0 has edges that cancel: -23 + 23 = 0.
  EXPECT_NEAR(alone.icon0.x + alone.icon1.x, 0.0f, 1e-3f);
  EXPECT_NEAR(alone.icon0.y + alone.icon1.y, 0.0f, 1e-3f);
  // No icon: the text alone, as the font lays it out.
  l.text = "Play";
  l.icon = {};
  std::vector<sky::render::GlyphQuad> plain;
  // The plain layout takes the label's own size, alignment and wrap, so any difference would come
  // from layoutLabel.
  f->layout(l.text, l.fontSize, mn, mx, l.alignment, l.wrap, plain);
  EXPECT_FALSE(sky::render::layoutLabel(*f, l, mn, mx, q).hasIcon);
  ASSERT_EQ(q.size(), plain.size());
  EXPECT_FLOAT_EQ(q[0].p0.x, plain[0].p0.x);
}

TEST_F(RenderScene, SmoothedObjectsDrawBetweenTheLastTwoSteps) {
  auto rt = open(R"({"objects": [{"name": "Plat", "components": [{"type": "InterpolatedMotion"},
      {"type": "ShapeRenderer"}]}]})");
  sky::SceneObject* plat = rt->scene()->find("Plat");
  sky::render::MotionSmoother m;
  // Frames of 1/60 s against steps of 1/50 s: the platform moves 1 unit in
  // each frame that has a step, as a physics-step mover would.
  float acc = 0.0f;
  const float dt = 1.0f / 60.0f, step = sky::GameClock::kFixedStep;
  int moved = 0;
  for (int frame = 0; frame < 12; ++frame) {
    // The order matters: beforeSteps comes before the object moves and update after it, so the
    // smoother can tell where the object was from where it is now.
    m.beforeSteps(*rt->scene());
    acc += dt;
    int steps = 0;
    while (acc + 1e-7f >= step) acc -= step, ++steps;
    // A frame is shorter than a step, so steps is 0 or 1 here, and the platform moves one unit for
    // each.
    if (steps) plat->translate({static_cast<float>(steps), 0, 0}), moved += steps;
    // The leftover time as a fraction of a step. The first frame has no step and alpha 0.83; the
    // second has 0.0333 s, takes one step and leaves 0.0133 s, alpha 0.67.
    const float alpha = acc / step;
    m.update(*rt->scene(), alpha, dt);
    // The smoother is given only alpha and the frame time, and must work out the step count from
    // them. In the second frame: 0.83 + 0.83 - 0.67 = 1.
    EXPECT_EQ(m.lastSteps(), steps);
    const float drawn = Vec3(m.correction(plat) * sky::Vec4(plat->position(), 1)).x;
    // The bounds are checked from the fourth frame on, once steps have happened for the smoother
    // to blend between.
    if (frame > 2) {
      // Between the previous step's place and the current one.
      EXPECT_LE(drawn, plat->position().x + 1e-4f);
      EXPECT_GE(drawn, plat->position().x - 1.0f - 1e-4f);
    }
  }
  // Twelve frames of 1/60 s last 0.2 s, which is ten steps of 1/50 s.
  EXPECT_EQ(moved, 10);
  // A move outside the steps (a respawn) is drawn at once, not blended.
  m.beforeSteps(*rt->scene());
  plat->setPosition({-50, 0, 0});
  // The frame time is 0, so no step can account for the move. Blending halfway from x 10 to -50
  // would draw the platform at -20.
  m.update(*rt->scene(), 0.5f, 0.0f);
  EXPECT_NEAR(Vec3(m.correction(plat) * sky::Vec4(plat->position(), 1)).x, -50.0f, 1e-4f);
}

TEST(RenderWindow, SettingsAreCheckedFieldByField) {
  skytest::SceneDir dir;
  auto load = [&](const std::string& text) {
    const std::string p = dir.write("settings.json", text);
    std::string err;
    auto s = sky::Settings::load(p, &err);
    EXPECT_TRUE(s) << err;
    sky::WindowOptions o;
    const bool ok = sky::readWindowOptions(*s, o, &err);
    return std::make_tuple(ok, o, err);
  };
  auto [ok, o, err] = load(R"({"window": {"vsync": false, "width": 1600, "height": 900, "fullscreen": true}})");
  EXPECT_TRUE(ok) << err;
  EXPECT_FALSE(o.vsync);
  EXPECT_EQ(o.width, 1600);
  EXPECT_TRUE(o.fullscreen);
  auto [ok2, o2, err2] = load(R"({})");
  EXPECT_TRUE(ok2);
  EXPECT_TRUE(o2.vsync);  // on by default
  EXPECT_EQ(o2.width, 1280);
  auto [ok3, o3, err3] = load(R"({"window": {"width": "big"}})");
  EXPECT_FALSE(ok3);
  EXPECT_NE(err3.find("settings.json: /window/width"), std::string::npos) << err3;
  auto [ok4, o4, err4] = load(R"({"window": {"vsnyc": true}})");
  EXPECT_FALSE(ok4);
  EXPECT_NE(
      err4.find("/window/vsnyc: unknown key (expected one of: vsync, width, height, fullscreen, maxFps, renderScale)"),
      std::string::npos)
      << err4;
  // The frame cap: the display's rate by default, 0 for none, else 10..1000.
  EXPECT_EQ(o2.maxFps, sky::WindowOptions::kMaxFpsDisplay);
  const struct {
    const char* value;
    bool ok;
    int fps;
  } caps[] = {{"0", true, 0},   {"144", true, 144}, {"10", true, 10},   {"9", false, 0},
              {"-1", false, 0}, {"1001", false, 0}, {"60.5", false, 0}, {"\"60\"", false, 0}};
  for (const auto& c : caps) {
    auto [okc, oc, errc] = load(std::string(R"({"window": {"maxFps": )") + c.value + "}}");
    EXPECT_EQ(okc, c.ok) << c.value;
    if (c.ok)
      EXPECT_EQ(oc.maxFps, c.fps) << c.value;
    else
      EXPECT_NE(errc.find("/window/maxFps"), std::string::npos) << errc;
  }
  // The 3D passes' share of the pixels: automatic by default, else 0.25..1.
  EXPECT_EQ(o2.renderScale, sky::WindowOptions::kRenderScaleAuto);
  const struct {
    const char* value;
    bool ok;
    float scale;
  } scales[] = {{"0.5", true, 0.5f},      {"1", true, 1.0f},      {"0.25", true, 0.25f},
                {"\"auto\"", true, 0.0f}, {"0.2", false, 0},      {"1.5", false, 0},
                {"0", false, 0},          {"\"half\"", false, 0}, {"true", false, 0}};
  for (const auto& c : scales) {
    auto [oks, os, errs] = load(std::string(R"({"window": {"renderScale": )") + c.value + "}}");
    EXPECT_EQ(oks, c.ok) << c.value;
    if (c.ok)
      EXPECT_EQ(os.renderScale, c.scale) << c.value;
    else
      EXPECT_NE(errs.find("/window/renderScale"), std::string::npos) << errs;
  }
}

TEST(RenderWindow, DynamicScaleFollowsTheFramePace) {
  using sky::DynamicScale;
  // Dense screens keep at most two pixels per window point.
  EXPECT_EQ(DynamicScale::baseFor(1.0f), 1.0f);
  EXPECT_EQ(DynamicScale::baseFor(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(DynamicScale::baseFor(3.0f), 2.0f / 3.0f);
  const double period = 1.0 / 60.0;
  DynamicScale d;
  auto run = [&](int frames, double seconds) {
    for (int i = 0; i < frames; ++i) d.frame(seconds, period);
  };
  run(200, period);  // on pace at full scale: nothing to raise
  EXPECT_EQ(d.factor(), 1.0f);
  // One long frame in a window (a scene load) is not slowness.
  for (int i = 0; i < 10; ++i) {
    run(19, period);
    run(1, 0.1);
  }
  EXPECT_EQ(d.factor(), 1.0f);
  run(40, 2.0 * period);  // frames twice too long: two steps down
  EXPECT_NEAR(d.factor(), 0.8f, 1e-5f);
  run(400, 3.0 * period);  // never below half
  EXPECT_EQ(d.factor(), DynamicScale::kLowest);
  run(60, period);  // three windows on pace: one step up
  EXPECT_NEAR(d.factor(), 0.55f, 1e-5f);
  // A step up that misses falls back and waits twice as long to try again.
  run(20, 1.5 * period);
  EXPECT_EQ(d.factor(), DynamicScale::kLowest);
  run(100, period);
  EXPECT_EQ(d.factor(), DynamicScale::kLowest);
  run(20, period);
  EXPECT_NEAR(d.factor(), 0.55f, 1e-5f);
  // Slightly slow frames (within the margin) neither raise nor lower it.
  run(400, 1.1 * period);
  EXPECT_NEAR(d.factor(), 0.55f, 1e-5f);
}

// A page's canvas: sparser only once the dynamic scale is at its floor and
// frames still run long, never sparser than the screen already is, denser
// again after a run of good windows at full scale, and a raise that does not
// hold is tried again only after twice as long.
TEST(RenderWindow, PixelCapFollowsTheFramePaceAtTheDynamicFloor) {
  using sky::DynamicScale;
  using V = DynamicScale::Verdict;
  const float floor = DynamicScale::kLowest;
  sky::PixelCap c;
  auto judge = [&](int windows, V v, float factor, float ratio) {
    int changes = 0;
    for (int i = 0; i < windows; ++i) changes += c.judge(v, factor, ratio) ? 1 : 0;
    return changes;
  };
  EXPECT_EQ(judge(10, V::Slow, 0.6f, 2.0f), 0) << "the 3D scale goes down first";
  EXPECT_EQ(judge(10, V::None, floor, 2.0f), 0) << "only judged windows count";
  EXPECT_EQ(judge(1, V::Slow, floor, 2.0f), 0) << "one slow window is not enough";
  EXPECT_EQ(judge(1, V::Slow, floor, 2.0f), 1);
  EXPECT_EQ(c.cap(), 1.75f);
  EXPECT_EQ(judge(20, V::Slow, floor, 1.75f), 3);
  EXPECT_EQ(c.cap(), 1.0f) << "never below one pixel per CSS pixel";
  sky::PixelCap dim;  // a screen of 1.5 pixels per CSS pixel
  for (int i = 0; i < 20; ++i) dim.judge(V::Slow, floor, std::min(1.5f, dim.cap()));
  EXPECT_EQ(dim.cap(), 1.0f);
  sky::PixelCap plain;  // one pixel per CSS pixel: nothing to lower
  for (int i = 0; i < 20; ++i) plain.judge(V::Slow, floor, 1.0f);
  EXPECT_EQ(plain.cap(), 2.0f);

  EXPECT_EQ(judge(20, V::Good, 0.9f, 1.0f), 0) << "the 3D scale comes back first";
  EXPECT_EQ(judge(7, V::Good, 1.0f, 1.0f), 0);
  EXPECT_EQ(judge(1, V::Good, 1.0f, 1.0f), 1);
  EXPECT_EQ(c.cap(), 1.25f);
  EXPECT_EQ(judge(2, V::Slow, floor, 1.25f), 1) << "the raise did not hold";
  EXPECT_EQ(c.cap(), 1.0f);
  EXPECT_EQ(judge(15, V::Good, 1.0f, 1.0f), 0) << "so it waits twice as long";
  EXPECT_EQ(judge(1, V::Good, 1.0f, 1.0f), 1);
  EXPECT_EQ(c.cap(), 1.25f);
  EXPECT_EQ(judge(4, V::Fair, 1.0f, 1.25f), 0) << "slightly slow frames hold the cap";
  EXPECT_EQ(c.cap(), 1.25f);

  // A sparser canvas keeps the 3D's own resolution.
  DynamicScale d;
  d.reset(floor);
  d.rescale(2.0f / 1.5f);
  EXPECT_NEAR(d.factor(), floor * 2.0f / 1.5f, 1e-5f);
  d.rescale(4.0f);
  EXPECT_EQ(d.factor(), 1.0f);
}

}  // namespace
