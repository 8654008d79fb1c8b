// Scroll view inertia and bounds, image alpha cross-fades over scaled time,
// the shape of drawn images.
#include <cmath>

#include "platform/clock.h"
#include "engine/ui/image_style.h"
#include "engine/ui/ui_screen.h"
#include "engine/core/virtual_input.h"
#include "tests/ui/ui_fixture.h"

namespace {

using sky::Vec2;
using skytest::rect;
using skytest::UiFixture;

class UiWidgets : public UiFixture {
 protected:
  // A 400 x 300 viewport at the canvas centre with 1200-wide content whose
  // left edge starts at the viewport's left edge.
  void openScroller(const std::string& movement, const std::string& script = "") {
    open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "View", "components": [)" +
             rect(400, 300, 0, 0) + R"(, {"type": "UiImage"},
        {"type": "ScrollView", "content": "Canvas/View/Content", "vertical": false, "movement": ")" +
             movement +
             R"("}], "children": [
        {"name": "Content", "components": [)" +
             rect(1200, 300, 400, 0) + R"(]}]}]}]})",
         script);
  }
  sky::UiRect* content() { return comp<sky::UiRect>("Canvas/View/Content"); }
  sky::ScrollView* view() { return comp<sky::ScrollView>("Canvas/View"); }
};

TEST_F(UiWidgets, ScrollViewCoastsAfterReleaseAndSlowsDown) {
  openScroller("unrestricted", "drag Canvas/View -300 0 10\n");
  rt->frame();  // press
  for (int i = 0; i < 10; ++i) rt->frame();
  EXPECT_TRUE(view()->dragging());
  EXPECT_FLOAT_EQ(content()->anchoredPosition().x, 100.0f);
  // 30 units a frame at 60 fps: the velocity follows the drag (smoothed).
  const float v0 = view()->velocity().x;
  EXPECT_LT(v0, -1000.0f);
  EXPECT_GT(v0, -1800.0f);
  rt->frame();  // release
  EXPECT_FALSE(view()->dragging());
  const float x0 = content()->anchoredPosition().x;
  const float v1 = view()->velocity().x;
  rt->frame();
  // Each coasting frame keeps decelerationRate^dt of the velocity.
  EXPECT_NEAR(view()->velocity().x, v1 * std::pow(0.135f, 1.0f / 60.0f), 0.01f);
  EXPECT_LT(content()->anchoredPosition().x, x0);
  rt->runFrames(600);
  EXPECT_EQ(view()->velocity(), Vec2(0.0f));
  const float rest = content()->anchoredPosition().x;
  rt->frame();
  EXPECT_EQ(content()->anchoredPosition().x, rest);
  // Vertical scrolling is off: y never moved.
  EXPECT_EQ(content()->anchoredPosition().y, 0.0f);
  // Velocity can be stopped from code (a pager snapping into place).
  view()->setVelocity({-500, 0});
  rt->frame();
  EXPECT_LT(content()->anchoredPosition().x, rest);
}

TEST_F(UiWidgets, ElasticContentSpringsBackClampedContentStops) {
  // Dragging right past the left edge.
  openScroller("elastic", "drag Canvas/View 200 0 5\n");
  rt->runFrames(6);
  const float stretched = content()->anchoredPosition().x;
  EXPECT_GT(stretched, 400.0f);
  EXPECT_LT(stretched, 600.0f);  // rubber band: less than the pointer moved
  rt->runFrames(120);
  EXPECT_NEAR(content()->anchoredPosition().x, 400.0f, 0.5f);

  openScroller("clamped", "drag Canvas/View 200 0 5\n");
  rt->runFrames(6);
  EXPECT_FLOAT_EQ(content()->anchoredPosition().x, 400.0f);
  rt->runFrames(30);
  EXPECT_FLOAT_EQ(content()->anchoredPosition().x, 400.0f);
}

// A screen-filling panel whose last part lies below the screen: a flick
// scrolls it and it coasts the same way at 30, 60 and 144 fps; it never
// goes past its last part, a wheel step moves it, a taller screen brings
// it back inside, and a panel whose parts fit does not move.
// A gamepad in a menu: each push of the stick moves the focus to the next
// shown button that way (lit as a hovered one), a scrolling panel follows
// it past the screen's edge, buttons of a canvas that does not take the
// pad, hidden ones and greyed ones are skipped, and a pointer takes over.
TEST_F(UiWidgets, PadFocusStepsThroughShownButtonsAndThePanelFollows) {
  std::string buttons;
  for (int i = 0; i < 6; ++i)
    buttons += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) + R"(", "components": [)" +
               rect(200, 100, 0, 300.0f - 150.0f * static_cast<float>(i)) +
               R"(, {"type": "UiImage"}, {"type": "UiButton"}]})";
  const std::string scene =
      R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "padFocus": true}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage"}, {"type": "PanelScroll"}], "children": [)" +
      buttons + R"(,
        {"name": "Hidden", "active": false, "components": [)" +
      rect(200, 100, 0, 75) + R"(, {"type": "UiButton"}]},
        {"name": "Aside", "components": [)" +
      rect(200, 100, 400, 300) + R"(, {"type": "UiButton"}]}]}]},
      {"name": "Other", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
        {"name": "Far", "components": [)" +
      rect(100, 100, 0, 225) + R"(, {"type": "UiButton"}]}]}]})";
  open(scene);
  // One push of the stick (down is positive): out for a frame, then back.
  auto push = [&](float v) {
    sky::VirtualInput::instance().setAxis("Vertical", sky::VirtualInput::kDevice, v);
    rt->frame();
    sky::VirtualInput::instance().setAxis("Vertical", sky::VirtualInput::kDevice, 0.0f);
    rt->frame();
  };
  comp<sky::UiButton>("Canvas/Panel/B2")->setInteractable(false);
  auto focused = [&] {
    const sky::UiButton* f = ui->padFocus().focused();
    return f ? f->object().path() : std::string("none");
  };
  rt->frame();
  EXPECT_EQ(focused(), "none") << "no focus before the pad is used";
  const char* want[] = {"Canvas/Panel/B0", "Canvas/Panel/B1", "Canvas/Panel/B3",
                        "Canvas/Panel/B4", "Canvas/Panel/B5", "Canvas/Panel/B5"};
  auto* panel = comp<sky::PanelScroll>("Canvas/Panel");
  for (const char* path : want) {
    push(1.0f);
    EXPECT_EQ(focused(), path);
    EXPECT_TRUE(comp<sky::UiButton>(path)->hovered()) << path;
  }
  // B5's lower edge stood 500 below the centre, past the screen's bottom
  // (360 below): the panel came up until that edge is 8 inside.
  EXPECT_FLOAT_EQ(panel->offset(), 500.0f - 352.0f);
  EXPECT_FALSE(comp<sky::UiButton>("Canvas/Panel/B4")->hovered());
  push(-1.0f);
  EXPECT_EQ(focused(), "Canvas/Panel/B4");
  // The mouse moving takes over.
  const sky::Vec2 far = at(0, 225);
  ui->mouseAt(&far);
  rt->frame();
  EXPECT_EQ(focused(), "none");
  EXPECT_FALSE(comp<sky::UiButton>("Canvas/Panel/B4")->hovered());
}

TEST_F(UiWidgets, PanelScrollFollowsADragCoastsAndStaysInBounds) {
  const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage"}, {"type": "PanelScroll"}], "children": [
        {"name": "Top", "components": [)" +
                            rect(200, 100, 0, 200) + R"(, {"type": "UiImage"}, {"type": "UiButton"}]},
        {"name": "Bottom", "components": [)" +
                            rect(200, 100, 0, -700) + R"(, {"type": "UiImage"}]}]}]}]})";
  std::vector<float> rests;
  for (float rate : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(rate);
    fps = rate;
    const int frames = static_cast<int>(rate / 10.0f);  // a tenth of a second
    open(scene, "drag Canvas/Panel/Top 0 60 " + std::to_string(frames) + "\n");
    auto* panel = comp<sky::PanelScroll>("Canvas/Panel");
    // The bottom part's lower edge, 750 below the centre, may come up to 8
    // units above the screen's bottom edge (360 below).
    EXPECT_EQ(panel->range(), Vec2(0.0f, 398.0f));
    rt->runFrames(frames + 1);
    EXPECT_NEAR(panel->offset(), 60.0f, 1.0f);
    EXPECT_EQ(obj("Canvas/Panel/Top")->position().y, 200.0f + panel->offset());
    rt->runFrames(static_cast<int>(rate) * 4);
    EXPECT_GT(panel->offset(), 200.0f) << panel->offset();  // it coasted on
    rests.push_back(panel->offset());
  }
  EXPECT_NEAR(rests[1], rests[0], rests[1] * 0.03f);
  EXPECT_NEAR(rests[2], rests[1], rests[1] * 0.03f);
  // A long flick stops at the end.
  fps = 60.0f;
  open(scene, "drag Canvas/Panel/Top 0 600 6\n");
  auto* panel = comp<sky::PanelScroll>("Canvas/Panel");
  rt->runFrames(240);
  EXPECT_FLOAT_EQ(panel->offset(), 398.0f);
  // A wheel step up shows more of the top.
  ui->queueWheel(1.0f);
  rt->frame();
  EXPECT_FLOAT_EQ(panel->offset(), 308.0f);
  // A taller screen (an upright phone) leaves less to scroll.
  sky::ui::setScreenPixels({390, 844});
  rt->frame();
  EXPECT_NEAR(panel->offset(), 8.0f - 844.0f * 600.0f / 390.0f / 2.0f + 750.0f, 0.01f);
  sky::ui::setScreenPixels({1280, 720});
  // Parts that fit: the panel stays put.
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage"}, {"type": "PanelScroll"}], "children": [
        {"name": "Top", "components": [)" +
           rect(200, 100, 0, 200) + R"(, {"type": "UiImage"}]}]}]}]})",
       "drag Canvas/Panel/Top 0 200 5\n");
  rt->runFrames(60);
  EXPECT_EQ(comp<sky::PanelScroll>("Canvas/Panel")->offset(), 0.0f);
  EXPECT_EQ(obj("Canvas/Panel/Top")->position().y, 200.0f);
}

TEST_F(UiWidgets, AlphaFadeRunsOnScaledTimeAndHoldsAtTimeScaleZero) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fade", "components": [)" +
       rect(1280, 720, 0, 0) + R"(, {"type": "UiImage", "color": "black"}]},
    {"name": "Real", "components": [)" +
       rect(10, 10, 0, 0) + R"(, {"type": "UiImage"}]}]}]})");
  auto* fade = comp<sky::UiImage>("Canvas/Fade");
  auto* real = comp<sky::UiImage>("Canvas/Real");
  rt->frame();
  fade->fadeAlpha(0.0f, 1.0f);
  real->fadeAlpha(0.0f, 1.0f, true);
  EXPECT_TRUE(fade->fading());
  EXPECT_EQ(fade->canvasAlpha(), 1.0f);
  rt->runFrames(30);
  EXPECT_NEAR(fade->canvasAlpha(), 0.5f, 1e-3f);
  // Paused: the scaled fade holds, the real-time one goes on.
  sky::gameClock().setTimeScale(0.0f);
  rt->runFrames(15);
  EXPECT_NEAR(fade->canvasAlpha(), 0.5f, 1e-3f);
  EXPECT_NEAR(real->canvasAlpha(), 0.25f, 1e-3f);
  sky::gameClock().setTimeScale(1.0f);
  rt->runFrames(30);
  EXPECT_EQ(fade->canvasAlpha(), 0.0f);
  EXPECT_FALSE(fade->fading());
  // A new fade starts from the current alpha and replaces a running one.
  fade->setCanvasAlpha(0.8f);
  fade->fadeAlpha(0.0f, 2.0f);
  rt->runFrames(30);
  fade->fadeAlpha(1.0f, 0.5f);
  const float from = fade->canvasAlpha();
  rt->runFrames(15);
  EXPECT_NEAR(fade->canvasAlpha(), from + (1.0f - from) * 0.5f, 1e-3f);
  rt->runFrames(60);
  EXPECT_EQ(fade->canvasAlpha(), 1.0f);
  // No duration: at once.
  fade->fadeAlpha(0.3f, 0.0f);
  EXPECT_FLOAT_EQ(fade->canvasAlpha(), 0.3f);
}

TEST_F(UiWidgets, SliderValueIsClampedAndDraggable) {
  open(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [)" +
           rect(400, 40, 0, 0) + R"(, {"type": "UiSlider", "interactable": true}]}]}]})",
       "drag Canvas/Bar 100 0 2\n");
  auto* s = comp<sky::UiSlider>("Canvas/Bar");
  s->setValue(1.5f);
  EXPECT_EQ(s->value(), 1.0f);
  s->setValue(-1.0f);
  EXPECT_EQ(s->value(), 0.0f);
  rt->frame();  // the press lands mid-bar
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  rt->runFrames(3);
  EXPECT_FLOAT_EQ(s->value(), 0.75f);
}

}  // namespace

namespace {

TEST(UiImageShape, AutomaticLooksRoundButtonsAndPanelsOnly) {
  const Vec2 canvas{1280, 720};
  sky::UiImage plain, pic;
  pic.picture.path = "pictures/x.png";
  struct Case {
    const char* what;
    const sky::UiImage* img;
    bool button;
    Vec2 size;
    float radius, shadow;
  };
  const Case cases[] = {
      {"button", &plain, true, {200, 60}, sky::ui::kButtonRadius, sky::ui::kButtonShadow},
      {"small button", &plain, true, {20, 20}, 10, sky::ui::kButtonShadow},
      {"panel", &plain, false, {600, 400}, sky::ui::kPanelRadius, sky::ui::kPanelShadow},
      {"thin bar", &plain, false, {400, 12}, 0, 0},
      {"full-width strip", &plain, false, {1280, 120}, 0, 0},
      {"screen dimmer", &plain, false, {1280, 720}, 0, 0},
      {"picture button", &pic, true, {200, 60}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = sky::ui::imageShape(*c.img, c.button, c.size, canvas);
    EXPECT_FLOAT_EQ(s.radius, c.radius);
    EXPECT_FLOAT_EQ(s.shadow, c.shadow);
  }
  // Given values win, the radius never exceeds half the shorter side.
  sky::UiImage set;
  set.cornerRadius = 100;
  set.shadow = 0;
  const auto s = sky::ui::imageShape(set, true, {300, 80}, canvas);
  EXPECT_FLOAT_EQ(s.radius, 40);
  EXPECT_FLOAT_EQ(s.shadow, 0);
  pic.cornerRadius = 8;
  EXPECT_FLOAT_EQ(sky::ui::imageShape(pic, false, {64, 64}, canvas).radius, 8);
}

}  // namespace

namespace {

// The screen counts a label's number toward its text's; the text itself
// holds the value at once, and a change of the words shows at once.
TEST(UiTextCountUp, TheScreenCountsToTheNumberTheTextHolds) {
  sky::TextLabel l;
  l.countUp = 1.0f;
  l.text = "Earned Coins : 0";
  l.onCreate();
  l.text = "Earned Coins : 40";
  struct Step {
    float now;
    const char* shown;
  } steps[] = {{10.0f, "Earned Coins : 0"},
               {10.5f, "Earned Coins : 30"},
               {10.99f, "Earned Coins : 40"},
               {11.0f, "Earned Coins : 40"},
               {12.0f, "Earned Coins : 40"}};
  for (const Step& s : steps) EXPECT_EQ(l.shownText(s.now), s.shown) << s.now;
  // Down from where it stands, mid-way through a count.
  l.text = "Earned Coins : 100";
  EXPECT_EQ(l.shownText(20.0f), "Earned Coins : 40");
  l.text = "Earned Coins : -10";
  EXPECT_EQ(l.shownText(20.5f), "Earned Coins : 85");
  EXPECT_EQ(l.shownText(21.5f), "Earned Coins : -10");
  // Other words, a number too big to count, or no count asked: at once.
  l.text = "Lost Coins : 3";
  EXPECT_EQ(l.shownText(30.0f), "Lost Coins : 3");
  l.text = "Lost Coins : 99999999999999999999";
  EXPECT_EQ(l.shownText(31.0f), l.text);
  sky::TextLabel plain;
  plain.text = "12";
  plain.onCreate();
  plain.text = "99";
  EXPECT_EQ(plain.shownText(0.0f), "99");
}

}  // namespace
