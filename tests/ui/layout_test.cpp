// Anchors, pivots and size deltas: the object's local position is the
// layout, and anchored positions are derived from it.
#include "engine/ui/ui_screen.h"
#include "tests/ui/ui_fixture.h"

namespace {

using sky::Vec2;
using skytest::UiFixture;

// One row of the anchor table. The first five vectors are written into the scene as a UiRect's
// fields, and the two `want` vectors are what the loaded rect must report. Rows are filled by
// position, so the order of these members is the order of the columns in the table.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPos;
  Vec2 wantSize, wantLocal;
};

std::string v2(Vec2 v) { return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "]"; }

class UiLayout : public UiFixture {};

// Size is the parent's size times the anchor span, plus sizeDelta: bottomBarLeftPivot spans the
// full 400 and takes off 100, giving 300. The local position is the anchor point, taken at the
// pivot's share of the span, plus anchoredPos: the same row starts at (-200, -100) and adds (50,
// 10), giving (-150, -90).
TEST_F(UiLayout, AnchorAndPivotTable) {
  // Parent: 400 x 200 centred in the canvas (pivot in the middle), so its
  // local rect runs from (-200, -100) to (200, 100).
  const LayoutCase cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
      {"bottomLeft", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {100, 50}, {-190, -80}},
      {"topRight", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5}, {100, 50}, {195, 95}},
      {"stretchBoth", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {380, 180}, {0, 0}},
      {"topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {400, 40}, {0, 100}},
      {"bottomBarLeftPivot", {0, 0}, {1, 0}, {0, 0}, {-100, 30}, {50, 10}, {300, 30}, {-150, -90}},
      {"pivotCorner", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {80, 60}, {0, 0}, {80, 60}, {0, 0}},
  };
  // All cases become siblings under one parent, so a single load covers the table. The comma goes
  // before every entry but the first, since JSON allows none at the end.
  std::string kids;
  for (const auto& c : cases) {
    if (!kids.empty()) kids += ",";
    kids += std::string(R"({"name": ")") + c.name + R"(", "components": [{"type": "UiRect", "anchorMin": )" +
            v2(c.anchorMin) + ", \"anchorMax\": " + v2(c.anchorMax) + ", \"pivot\": " + v2(c.pivot) +
            ", \"sizeDelta\": " + v2(c.sizeDelta) + ", \"anchoredPosition\": " + v2(c.anchoredPos) + "}]}";
  }
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
      {"name": "Parent", "components": [)" +
       skytest::rect(400, 200, 0, 0) + R"(], "children": [)" + kids + "]}]}]}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name doubles as the object's name in the path, so names in the table must be
    // unique.
    auto* r = comp<sky::UiRect>(std::string("Canvas/Parent/") + c.name);
    // Stops the test here, because the lines below dereference the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rectSize(), c.wantSize);
    const sky::Vec3 lp = r->object().localPosition();
    EXPECT_EQ(Vec2(lp.x, lp.y), c.wantLocal);
    // The way back: the anchored position worked out from the local position must equal the value
    // the scene gave.
    EXPECT_EQ(r->anchoredPosition(), c.anchoredPos);
  }
  // The rect corners relative to the pivot, and the centre in world units.
  auto* corner = comp<sky::UiRect>("Canvas/Parent/pivotCorner");
  // With the pivot at (1, 0) the rect lies wholly left of and above its own origin: 80 wide gives
  // x from -80 to 0, 60 high gives y from 0 to 60. The rect sits at the world origin, so its world
  // centre is the midpoint, (-40, 30).
  EXPECT_EQ(corner->rectMin(), Vec2(-80, 0));
  EXPECT_EQ(corner->rectMax(), Vec2(0, 60));
  EXPECT_EQ(corner->worldCenter(), Vec2(-40, 30));
}

TEST_F(UiLayout, MovingTheObjectMovesTheWidgetAndBack) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Strip", "position": [100, 50, 0], "components": [{"type": "UiRect", "anchorMin": [0, 0],
       "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]}]}]}]})");
  auto* r = comp<sky::UiRect>("Canvas/Strip");
  // Canvas 1280 x 720 centred on the origin: the bottom-left anchor is at
  // (-640, -360), and the scene's position is kept as the layout.
  EXPECT_EQ(r->anchoredPosition(), Vec2(740, 410));
  // Moving the object directly shows up in the anchored position with no frame run in between: 740
  // - 20 = 720.
  r->object().translate({-20, 0, 0});
  EXPECT_EQ(r->anchoredPosition(), Vec2(720, 410));
  // The other direction: the anchor at (-640, -360) plus (10, 10) puts the object at (-630, -350).
  r->setAnchoredPosition({10, 10});
  EXPECT_EQ(r->object().position(), sky::Vec3(-630, -350, 0));
  EXPECT_EQ(r->parentRect(), nullptr);  // the canvas object has no UiRect here
}

TEST_F(UiLayout, ChildrenThroughTheSceneObject) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Content", "components": [{"type": "UiRect"}], "children": [
        {"name": "P0", "components": [{"type": "UiRect"}]}, {"name": "Plain"},
        {"name": "P2", "components": [{"type": "UiRect"}]}]}]}]})");
  auto* content = comp<sky::UiRect>("Canvas/Content");
  // The count takes in every child object, including Plain, which has no UiRect. Indexes therefore
  // match the scene's order, and child() gives null both for a child without a rect and for an
  // index past the end, so callers must check for it.
  ASSERT_EQ(content->childCount(), 3u);
  EXPECT_EQ(content->child(0), comp<sky::UiRect>("Canvas/Content/P0"));
  EXPECT_EQ(content->child(1), nullptr);
  EXPECT_EQ(content->child(2)->parentRect(), content);
  EXPECT_EQ(content->child(3), nullptr);
}

TEST_F(UiLayout, WiderScreenReanchorsKeepingAnchoredPositions) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [100, 100], "anchoredPosition": [-10, 10]}]},
      {"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "sizeDelta": [0, 50]}]}]}]})");
  auto* corner = comp<sky::UiRect>("Canvas/Corner");
  // The canvas's bottom-right corner is (640, -360), and the offset (-10, 10) gives (630, -350).
  // At 1440 wide the corner moves to x = 720, so the same offset lands on 710.
  EXPECT_EQ(corner->object().position(), sky::Vec3(630, -350, 0));
  // A 16:9 window grown to 2:1: the canvas stays 720 high and widens.
  sky::ui::setScreenPixels({1440, 720});
  // The new screen size is checked only after a frame has run, here and after each later change.
  rt->frame();
  EXPECT_EQ(comp<sky::Canvas>("Canvas")->size(), Vec2(1440, 720));
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-10, 10));
  EXPECT_EQ(corner->object().position(), sky::Vec3(710, -350, 0));
  // The bar's anchors span the whole width with a sizeDelta of 0 in x, so it grows with the
  // canvas, while its height stays 50.
  EXPECT_EQ(comp<sky::UiRect>("Canvas/Bar")->rectSize(), Vec2(1440, 50));
  // Twice the pixels at the same shape: same canvas, scaled by 2.
  sky::ui::setScreenPixels({2560, 1440});
  rt->frame();
  EXPECT_EQ(comp<sky::Canvas>("Canvas")->size(), Vec2(1280, 720));
  EXPECT_FLOAT_EQ(comp<sky::Canvas>("Canvas")->scaleFactor(), 2.0f);
  EXPECT_EQ(corner->object().position(), sky::Vec3(630, -350, 0));
}

// A phone turned upright: the narrow canvas, each rect's upright layout
// (a child placed in its parent's upright rect), rects without one keeping
// their anchored place, a short-side widget scaling its upright place, and
// all of it back when the phone turns again; loading upright gives the same.
TEST_F(UiLayout, UprightLayoutFollowsTheScreenWhenItTurns) {
  const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect", "sizeDelta": [900, 600], "portraitSize": [560, 800]}], "children": [
        {"name": "Button", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "sizeDelta": [100, 50], "anchoredPosition": [-10, -10], "portraitAnchorMin": [0.5, 1],
         "portraitAnchorMax": [0.5, 1], "portraitPivot": [0.5, 0.5], "portraitSize": [200, 88],
         "portraitPosition": [0, -60]}]}]},
      {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [100, 100], "anchoredPosition": [-10, 10]}]},
      {"name": "Thumb", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "anchoredPosition": [100, 100], "portraitPosition": [60, 240]}, {"type": "ScaleWithShortSide"}]}]}]})";
  auto landscape = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(comp<sky::Canvas>("Canvas")->size(), Vec2(1280, 720));
    EXPECT_EQ(comp<sky::UiRect>("Canvas/Panel")->rectSize(), Vec2(900, 600));
    auto* b = comp<sky::UiRect>("Canvas/Panel/Button");
    EXPECT_EQ(b->rectSize(), Vec2(100, 50));
    // The panel's top-right corner is (450, 300), and the offset (-10, -10) gives (440, 290).
    EXPECT_EQ(b->object().position(), sky::Vec3(440, 290, 0));
    EXPECT_EQ(comp<sky::UiRect>("Canvas/Corner")->anchoredPosition(), Vec2(-10, 10));
    EXPECT_EQ(comp<sky::UiRect>("Canvas/Thumb")->anchoredPosition(), Vec2(100, 100));
  };
  // Components are looked up afresh on each call, so the same checks serve after the scene is
  // opened a second time.
  auto upright = [&](const char* when) {
    SCOPED_TRACE(when);
    const Vec2 canvas = comp<sky::Canvas>("Canvas")->size();
    EXPECT_FLOAT_EQ(canvas.x, 600.0f);
    // The upright canvas is 600 wide and keeps the screen's shape: 844 * 600 / 390 is about
    // 1298.5.
    EXPECT_NEAR(canvas.y, 844.0f * 600.0f / 390.0f, 0.01f);
    EXPECT_EQ(comp<sky::UiRect>("Canvas/Panel")->rectSize(), Vec2(560, 800));
    auto* b = comp<sky::UiRect>("Canvas/Panel/Button");
    EXPECT_EQ(b->rectSize(), Vec2(200, 88));
    EXPECT_EQ(b->anchoredPosition(), Vec2(0, -60));
    // The top centre of the 800-high upright panel is y = 400, and 400 - 60 = 340. Measured
    // against the sideways height of 600 it would be 240, so this catches a child laid out in the
    // wrong parent rect.
    EXPECT_EQ(b->object().position(), sky::Vec3(0, 340, 0));
    EXPECT_EQ(comp<sky::UiRect>("Canvas/Corner")->anchoredPosition(), Vec2(-10, 10));
    const Vec2 thumb = comp<sky::UiRect>("Canvas/Thumb")->anchoredPosition();
    // The short side shrinks from 720 to 600, so the upright place (60, 240) becomes (50, 200).
    // Sideways the short side is 720 and the place stays as written.
    EXPECT_NEAR(thumb.x, 60.0f * 600.0f / 720.0f, 0.01f);
    EXPECT_NEAR(thumb.y, 240.0f * 600.0f / 720.0f, 0.01f);
  };
  open(scene);
  rt->frame();
  landscape("loaded sideways");
  sky::ui::setScreenPixels({390, 844});
  rt->frame();
  upright("turned upright");
  sky::ui::setScreenPixels({1280, 720});
  rt->frame();
  landscape("turned back");
  open(scene, "", {390, 844});
  rt->frame();
  upright("loaded upright");
  sky::ui::setScreenPixels({1280, 720});
}

TEST_F(UiLayout, RowLayoutSpreadsActiveChildrenAlongX) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Strip", "components": [{"type": "UiRect", "sizeDelta": [1000, 100]},
        {"type": "RowLayout", "spacing": 10, "padding": 5}], "children": [
        {"name": "A", "components": [{"type": "UiRect", "sizeDelta": [100, 80]}]},
        {"name": "Off", "active": false, "components": [{"type": "UiRect", "sizeDelta": [100, 80]}]},
        {"name": "B", "components": [{"type": "UiRect", "sizeDelta": [50, 80], "pivot": [0, 0.5]}]}]}]}]})");
  rt->frame();
  // The row starts at the strip's left edge, -500, plus the padding of 5. A's pivot is in its
  // middle, so half its width is added: -445.
  EXPECT_EQ(obj("Canvas/Strip/A")->localPosition(), sky::Vec3(-500 + 5 + 50, 0, 0));
  // B's pivot is on its left edge, so no half width is added: -385. The inactive Off takes neither
  // width nor spacing; counted in, it would push B to -275.
  EXPECT_EQ(obj("Canvas/Strip/B")->localPosition(), sky::Vec3(-500 + 5 + 100 + 10, 0, 0));
}

TEST_F(UiLayout, BadFieldValuesNameTheFileAndField) {
  const std::string e1 = loadErrors(R"({"objects": [{"name": "L", "components": [
      {"type": "TextLabel", "alignment": "middle"}]}]})");
  EXPECT_NE(e1.find("Main.json: /objects/0/components/0/alignment"), std::string::npos) << e1;
  // The scene says "middle", so "topLeft" can only come from the message naming accepted values.
  EXPECT_NE(e1.find("topLeft"), std::string::npos) << e1;
  const std::string e2 = loadErrors(R"({"objects": [{"name": "I", "components": [
      {"type": "UiImage", "picture": "pictures/nope.png"}]}]})");
  EXPECT_NE(e2.find("/objects/0/components/0/picture"), std::string::npos) << e2;
  const std::string e4 = loadErrors(R"({"objects": [{"name": "L", "components": [
      {"type": "TextLabel", "text": "Play", "icon": "pictures/nope.png"}]}]})");
  EXPECT_NE(e4.find("/objects/0/components/0/icon"), std::string::npos) << e4;
  const std::string e3 = loadErrors(R"({"objects": [{"name": "S", "components": [
      {"type": "ScrollView", "movement": "bouncy"}]}]})");
  EXPECT_NE(e3.find("unrestricted, elastic or clamped"), std::string::npos) << e3;
  // Only x is out of range here; one bad component is enough for the whole field to be reported.
  const std::string e5 = loadErrors(R"({"objects": [{"name": "R", "components": [
      {"type": "UiRect", "portraitPivot": [2, 0]}]}]})");
  EXPECT_NE(e5.find("/objects/0/components/0/portraitPivot"), std::string::npos) << e5;
  EXPECT_NE(e5.find("0 to 1"), std::string::npos) << e5;
  // A wrong type, text in place of a pair of numbers, is reported by field path just like a bad
  // value.
  const std::string e6 = loadErrors(R"({"objects": [{"name": "R", "components": [
      {"type": "UiRect", "portraitSize": "big"}]}]})");
  EXPECT_NE(e6.find("/objects/0/components/0/portraitSize"), std::string::npos) << e6;
}

}  // namespace
