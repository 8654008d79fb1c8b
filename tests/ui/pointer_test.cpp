// Hit testing and pointer routing: clicks, drags and on-screen controls,
// through real scenes and the runtime's input stage.
#include <algorithm>
#include <cmath>

#include "engine/core/virtual_input.h"
#include "platform/clock.h"
#include "engine/ui/ui_screen.h"
#include "tests/ui/ui_fixture.h"

namespace {

using sky::Vec2;
using skytest::rect;
using skytest::UiFixture;

// Builds an image with a button whose click pokes the object pokeId under Probes, so a click on it
// appears in the hook log as "a:poke" for pokeId "a". The children string is pasted as it is into
// a JSON array, so it must hold complete objects separated by commas; an empty string leaves the
// array out.
std::string button(const std::string& name, float w, float h, float x, float y, const std::string& pokeId,
                   bool interactable = true, const std::string& children = "") {
  return R"({"name": ")" + name + R"(", "components": [)" + rect(w, h, x, y) +
         R"(, {"type": "UiImage"}, {"type": "UiButton", "interactable": )" + (interactable ? "true" : "false") +
         R"(, "onClick": [{"target": "Probes/)" + pokeId + R"(", "component": "Probe", "op": "poke"}]}])" +
         (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// An id serves both as the object's name, which onClick targets look up, and as the Probe's id,
// which starts its log lines. The two have to stay equal for the expected "id:poke" strings to
// match their buttons.
std::string probes(std::initializer_list<const char*> ids) {
  std::string s = R"({"name": "Probes", "children": [)";
  bool first = true;
  for (const char* id : ids) {
    s += std::string(first ? "" : ",") + R"({"name": ")" + id + R"(", "components": [{"type": "Probe", "id": ")" + id +
         R"("}]})";
    first = false;
  }
  return s + "]}";
}

class UiPointer : public UiFixture {
 protected:
  // These helpers just queue: nothing reaches the scene until the next rt->frame(), which takes
  // the events in order, so a press and its release can share one frame. The touch flag goes in
  // with the press; moveTo and release pass false for fingers too.
  void press(int id, Vec2 p, bool touch = false) { ui->queuePointer(sky::UiSystem::PointerOp::Down, id, p, touch); }
  void moveTo(int id, Vec2 p) { ui->queuePointer(sky::UiSystem::PointerOp::Move, id, p, false); }
  void release(int id, Vec2 p) { ui->queuePointer(sky::UiSystem::PointerOp::Up, id, p, false); }
  // Drag hook lines only.
  static std::vector<std::string> drags() {
    std::vector<std::string> out;
    for (const auto& l : take())
      if (l.find('@') != std::string::npos || l.find('+') != std::string::npos) out.push_back(l);
    return out;
  }
  // Like drags(), this empties the whole hook log through take() and drops the lines of other
  // kinds. A test that wants both kinds from the same frames must copy hookLog() before calling
  // either.
  std::vector<std::string> pokes() {
    std::vector<std::string> out;
    for (const auto& l : take())
      if (l.find(":poke") != std::string::npos) out.push_back(l);
    return out;
  }
};

// Overlay stands before Canvas in the JSON, so Shield covers F through its sort order and not
// through its place in the file. Inside Canvas, later siblings lie on top: Panel takes the clicks
// meant for D, while Glass above it is no raycast target. B, D and F still have their own probes,
// so a click that wrongly got through would show up by name.
const std::string kClickScene = R"({"objects": [)" + probes({"a", "b", "c", "d", "e", "f"}) + R"(,
  {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
    {"name": "Shield", "components": [)" +
                                rect(100, 100, 400, -250) + R"(, {"type": "UiImage"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
    )" + button("A", 200, 80, -300, 0, "a") +
                                "," + button("B", 200, 80, 300, 0, "b", false) + "," +
                                button("C", 200, 80, 0, 200, "c", true,
                                       R"({"name": "Label", "components": [)" + rect(180, 60, 0, 0) +
                                           R"(, {"type": "TextLabel", "text": "Go", "raycastTarget": true}]})") +
                                "," + button("D", 200, 80, 0, -200, "d") + R"(,
    {"name": "Panel", "components": [)" +
                                rect(400, 200, 0, -200) + R"(, {"type": "UiImage"}]},
    {"name": "Glass", "components": [)" +
                                rect(400, 200, 0, -200) + R"(, {"type": "UiImage", "raycastTarget": false}]},
    )" + button("E", 20, 20, 500, 300, "e") +
                                "," + button("F", 100, 100, 400, -250, "f") + "]}]}";

TEST_F(UiPointer, ClicksReachOnlyTheTopmostInteractableButton) {
  open(kClickScene);
  take();
  struct Case {
    const char* what;
    Vec2 world;
    std::vector<std::string> want;
  };
  // A is 200 by 80 around (-300, 0), so it spans x -400 to -200 and y -40 to 40: (-201, 39) is
  // just inside and (-199, 0) one unit out. E is 20 wide around x 500; grown to 48 it reaches 500
  // + 24 = 524, so 520 hits and 530 misses.
  const Case cases[] = {
      {"plain button", {-300, 0}, {"a:poke"}},
      {"edge of the button", {-201, 39}, {"a:poke"}},
      {"just outside", {-199, 0}, {}},
      {"not interactable", {300, 0}, {}},
      {"label on a button passes the click up", {0, 200}, {"c:poke"}},
      {"covered by a raycast-target panel", {0, -200}, {}},
      {"tiny button grown to 48 units", {520, 300}, {"e:poke"}},
      {"beyond the grown target", {530, 300}, {}},
      {"canvas of higher sort order drawn later on top", {400, -250}, {}},
      {"nothing there", {-600, 300}, {}},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Press and release are queued together and handled by the single frame below, so a whole
    // click fits in one frame. The id goes up per case, which keeps any state left by one pointer
    // out of the next case.
    press(id, at(c.world.x, c.world.y));
    release(id, at(c.world.x, c.world.y));
    ++id;
    rt->frame();
    EXPECT_EQ(pokes(), c.want);
  }
}

TEST_F(UiPointer, ReleaseElsewhereOrAfterDisablingGivesNoClick) {
  open(kClickScene);
  take();
  // Press on A, release on the (interactable) D area of nothing.
  press(1, at(-300, 0));
  rt->frame();
  EXPECT_TRUE(comp<sky::UiButton>("Canvas/A")->pressed());
  // Canvas point (40, 360) has nothing under it. The release must still clear the pressed state of
  // A, although the pointer is no longer over the button.
  release(1, at(-600, 0));
  rt->frame();
  EXPECT_FALSE(comp<sky::UiButton>("Canvas/A")->pressed());
  EXPECT_TRUE(pokes().empty());
  // Made non-interactable while held: no click.
  press(2, at(-300, 0));
  rt->frame();
  // The press was accepted while the button was interactable, so this checks that the state is
  // looked at again on release.
  comp<sky::UiButton>("Canvas/A")->setInteractable(false);
  release(2, at(-300, 0));
  rt->frame();
  EXPECT_TRUE(pokes().empty());
  // Listeners added by code run after the scene's bindings.
  auto* a = comp<sky::UiButton>("Canvas/A");
  a->setInteractable(true);
  a->addListener([] { skytest::hookLog().push_back("listener:poke"); });
  press(3, at(-300, 0));
  release(3, at(-300, 0));
  rt->frame();
  // Both lines contain ":poke", so the filter in pokes() keeps them and the comparison also fixes
  // their order: scene binding first, then the code listener.
  EXPECT_EQ(pokes(), (std::vector<std::string>{"a:poke", "listener:poke"}));
  // The press shows at once and springs back to the normal tint.
  EXPECT_EQ(a->tint(), a->pressedColor);
  // The press and release shared one frame, which left the tint at full press. One long frame,
  // slightly longer than kPressRelease, carries the whole spring-back, so the normal colour can be
  // compared exactly.
  rt->frame(sky::UiButton::kPressRelease + 0.01f);
  EXPECT_EQ(a->tint(), a->normalColor);
  a->setInteractable(false);
  EXPECT_EQ(a->tint(), a->disabledColor);
}

// Btn has no drag hooks of its own, so a drag that starts on it has to climb to Area, its parent.
// Off stands apart at x 450 to 550, beyond Area's right edge at 300, so the two probes do not
// compete for a pointer.
const std::string kDragScene = R"({"objects": [)" + probes({"btn"}) + R"(,
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Area", "components": [)" +
                               rect(600, 400, 0, 0) + R"(, {"type": "UiImage"}, {"type": "DragProbe", "id": "area"}],
     "children": [)" + button("Btn", 200, 100, 0, 0, "btn") +
                               R"(]},
    {"name": "Off", "components": [)" +
                               rect(100, 100, 500, 300) +
                               R"(, {"type": "UiImage"}, {"type": "DragProbe", "id": "off"}]}]}]})";

TEST_F(UiPointer, DragHooksRunOnTheNearestParentWithHooksAndCancelTheClick) {
  open(kDragScene);
  // Called for its side effect: it empties the log, so that lines written while the scene opened
  // do not count.
  drags();
  press(7, at(0, 0));
  moveTo(7, at(5, 0));  // under the drag threshold: still a press
  rt->frame();
  EXPECT_TRUE(drags().empty());
  moveTo(7, at(15, 0));
  rt->frame();
  // The begin position is the last point before the threshold was crossed, 640 + 5 = 645, and the
  // first delta is counted from there: 15 - 5 = 10. The first 5 units are therefore never reported
  // as movement.
  EXPECT_EQ(drags(), (std::vector<std::string>{"area:begin@645,360", "area:move+10,0"}));
  moveTo(7, at(15, -20));
  rt->frame();
  EXPECT_EQ(drags(), (std::vector<std::string>{"area:move+0,-20"}));
  release(7, at(40, -20));
  rt->frame();
  // The last stretch arrives as a move before the end; the button under
  // the pointer gets no click after a drag.
  const auto log = skytest::hookLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "btn:poke"), 0);
  EXPECT_EQ(drags(), (std::vector<std::string>{"area:move+25,0", "area:end@680,340"}));
}

TEST_F(UiPointer, SwitchedOffComponentGetsNoDragHooks) {
  open(kDragScene);
  // Only the DragProbe is switched off; the object and its image stay active, so the pointer still
  // hits something there. The 40 units moved are well past the drag threshold, so silence can only
  // come from the disabled component.
  comp<skytest::DragProbe>("Canvas/Off")->setEnabled(false);
  drags();
  press(1, at(500, 300));
  moveTo(1, at(540, 300));
  release(1, at(540, 300));
  rt->frame();
  EXPECT_TRUE(drags().empty());
}

TEST_F(UiPointer, TouchControlsHoldAxesAndButtonsPerFinger) {
  open(R"({"objects": [)" + probes({"jumped", "landed"}) + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Left", "components": [)" +
       rect(120, 120, -500, -250) +
       R"(, {"type": "UiImage"}, {"type": "TouchControl", "axis": "Horizontal", "axisValue": -1}]},
      {"name": "Right", "components": [)" +
       rect(120, 120, -350, -250) +
       R"(, {"type": "UiImage"}, {"type": "TouchControl", "axis": "Horizontal", "axisValue": 1}]},
      {"name": "Jump", "components": [)" +
       rect(140, 140, 500, -250) +
       R"(, {"type": "UiImage"}, {"type": "TouchControl", "button": "Jump",
          "onPress": [{"target": "Probes/jumped", "component": "Probe", "op": "poke"}],
          "onRelease": [{"target": "Probes/landed", "component": "Probe", "op": "poke"}]}]}]}]})");
  // The input state is one shared instance. The controls write to it by axis or button name, and
  // the checks read it back after a frame.
  auto& in = sky::VirtualInput::instance();
  take();
  // Hidden until a touch is seen: a mouse press does nothing.
  EXPECT_FALSE(sky::ui::touchControlsShown());
  press(-1, at(-500, -250));
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  release(-1, at(-500, -250));
  // Two fingers: left, then right as well (they cancel out), then left up.
  press(0, at(-500, -250), true);
  rt->frame();
  EXPECT_TRUE(sky::ui::touchControlsShown());
  // Held controls on one axis add up: -1 for Left alone, -1 + 1 = 0 with both, then 1 once finger
  // 0 is lifted. Each finger has its own id, so lifting one leaves the other control held.
  EXPECT_EQ(in.axis("Horizontal"), -1.0f);
  press(1, at(-350, -250), true);
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  release(0, at(-500, -250));
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 1.0f);
  press(2, at(500, -250), true);
  rt->frame();
  // buttonDown is true just for the frame of the press, while button stays true as long as the
  // finger is down; hence the second frame before the next checks.
  EXPECT_TRUE(in.buttonDown("Jump"));
  rt->frame();
  EXPECT_TRUE(in.button("Jump"));
  EXPECT_FALSE(in.buttonDown("Jump"));
  release(2, at(500, -250));
  release(1, at(-350, -250));
  rt->frame();
  EXPECT_TRUE(in.buttonUp("Jump"));
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  EXPECT_EQ(pokes(), (std::vector<std::string>{"jumped:poke", "landed:poke"}));
  // A control switched off while held lets go.
  press(3, at(-500, -250), true);
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), -1.0f);
  // Finger 3 is never released here, so the axis can return to 0 only because the control lets go
  // when its object is switched off.
  obj("Canvas/Left")->setActive(false);
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
}

// Hold to run: a tap latches an arrow until the next tap on it; a tap on the
// other arrow turns round; a latched control switched off lets go.
TEST_F(UiPointer, LatchingControlsHoldFromOneTapToTheNext) {
  open(R"({"objects": [)" + probes({"pressed", "released"}) + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Left", "components": [)" +
       rect(120, 120, -500, -250) +
       R"(, {"type": "UiImage"}, {"type": "TouchControl", "axis": "Horizontal", "axisValue": -1, "latch": true}]},
      {"name": "Right", "components": [)" +
       rect(120, 120, -350, -250) +
       R"(, {"type": "UiImage"}, {"type": "TouchControl", "axis": "Horizontal", "axisValue": 1, "latch": true,
          "onPress": [{"target": "Probes/pressed", "component": "Probe", "op": "poke"}],
          "onRelease": [{"target": "Probes/released", "component": "Probe", "op": "poke"}]}]}]}]})");
  auto& in = sky::VirtualInput::instance();
  take();
  // The finger is down for one frame and up on the next, so both the press and the release are
  // processed before the caller checks the axis.
  auto tap = [&](int id, Vec2 p) {
    press(id, p, true);
    rt->frame();
    release(id, p);
    rt->frame();
  };
  const Vec2 left = at(-500, -250), right = at(-350, -250);
  tap(0, right);
  EXPECT_EQ(in.axis("Horizontal"), 1.0f) << "still running after the finger is up";
  EXPECT_TRUE(comp<sky::TouchControl>("Canvas/Right")->held());
  for (int i = 0; i < 30; ++i) rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 1.0f);
  tap(1, left);
  // The value is -1 and not 0 because latching Left also lets go of Right; had both stayed held,
  // they would cancel out.
  EXPECT_EQ(in.axis("Horizontal"), -1.0f) << "the other arrow turns round";
  EXPECT_FALSE(comp<sky::TouchControl>("Canvas/Right")->held());
  tap(2, left);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f) << "a second tap stops";
  // Exactly one press and one release of Right: lifting the finger and the 30 idle frames fired
  // neither hook, and the release came from the tap on Left.
  EXPECT_EQ(pokes(), (std::vector<std::string>{"pressed:poke", "released:poke"}));
  tap(3, right);
  obj("Canvas/Right")->setActive(false);
  rt->frame();
  EXPECT_EQ(in.axis("Horizontal"), 0.0f) << "switched off: let go";
  // Latching off again: a hold is a hold.
  obj("Canvas/Right")->setActive(true);
  comp<sky::TouchControl>("Canvas/Right")->latch = false;
  tap(4, right);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
}

}  // namespace

namespace {

// Hover and the press spring-back run on real time: the same levels after
// the same time at 30 and 240 fps, also while the game's time scale is 0.
TEST_F(UiPointer, HoverAndPressEaseByRealTimeAtEveryFrameRate) {
  // The loop variable hides the fixture's member fps, so open() still builds the runtime with the
  // member's value. The rate under test enters only through the time passed to rt->frame().
  for (float fps : {30.0f, 240.0f}) {
    SCOPED_TRACE(fps);
    open(kClickScene);
    sky::gameClock().setTimeScale(0.0f);
    auto* a = comp<sky::UiButton>("Canvas/A");
    auto* b = comp<sky::UiButton>("Canvas/B");  // not interactable
    const Vec2 overA = at(-300, 0), overB = at(300, 0);
    auto run = [&](float seconds) {
      // Rounding matters here: the product may land just under a whole number in float, and a
      // plain cast would then drop a frame. For a step of 2/30 s this gives 2 frames at 30 fps and
      // 16 at 240.
      for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) rt->frame(1.0f / fps);
    };
    const float step = 2.0f / 30.0f;  // whole frames at both rates
    ui->mouseAt(&overA);
    rt->frame(1.0f / fps);
    EXPECT_TRUE(a->hovered());
    run(step);
    // The frame that first finds the hover adds nothing to the level, so just the time in run()
    // counts. Two steps must fill it, which needs kHoverEase to be at most 4/30 s; a longer ease
    // would break the next check.
    EXPECT_NEAR(a->hoverLevel(), step / sky::UiButton::kHoverEase, 1e-3f);
    run(step);
    EXPECT_FLOAT_EQ(a->hoverLevel(), 1.0f);
    // A held pointer presses instead of hovering; the press springs back.
    press(1, overA);
    rt->frame(1.0f / fps);
    EXPECT_FALSE(a->hovered());
    EXPECT_FLOAT_EQ(a->pressLevel(), 1.0f);
    release(1, overA);
    rt->frame(1.0f / fps);
    run(step);
    // The release frame leaves the level full and the spring-back is counted from there. The
    // further 0.1 s brings the total to about 0.167 s, which has to cover kPressRelease for the
    // level to reach 0.
    EXPECT_NEAR(a->pressLevel(), 1.0f - step / sky::UiButton::kPressRelease, 1e-3f);
    run(0.1f);
    EXPECT_FLOAT_EQ(a->pressLevel(), 0.0f);
    EXPECT_TRUE(a->hovered());
    EXPECT_EQ(pokes(), std::vector<std::string>{"a:poke"});
    // A disabled button never lights up; leaving eases the old one out.
    ui->mouseAt(&overB);
    rt->frame(1.0f / fps);
    run(step);
    EXPECT_FALSE(b->hovered());
    EXPECT_FLOAT_EQ(b->hoverLevel(), 0.0f);
    EXPECT_FALSE(a->hovered());
    EXPECT_NEAR(a->hoverLevel(), 1.0f - step / sky::UiButton::kHoverEase, 1e-3f);
    ui->mouseAt(nullptr);
    // The clock is shared, so the scale is put back before the next rate and the next test. The
    // checks above do not end the test when they fail, so this line is still reached.
    sky::gameClock().setTimeScale(1.0f);
  }
}

}  // namespace
