// The click, drag, touch and shown input-script commands and their errors.
#include "engine/core/virtual_input.h"
#include "tests/ui/ui_fixture.h"

namespace {

using skytest::rect;
using skytest::UiFixture;

// Play and Locked poke the same probe, so a click that got through on Locked would raise the count
// of "p:poke" to 2. Title, Hidden and Play also serve as wrong targets: one has no button, one is
// inactive and one has no TouchControl. The DragProbe on Pad keeps its default id, which gives the
// "drag:" prefix.
const std::string kScriptScene = R"({"objects": [
  {"name": "P", "components": [{"type": "Probe", "id": "p"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [)" +
                                 rect(200, 80, 0, 0) + R"(, {"type": "UiImage"},
      {"type": "UiButton", "onClick": [{"target": "P", "component": "Probe", "op": "poke"}]}]},
    {"name": "Locked", "components": [)" +
                                 rect(200, 80, 0, 200) + R"(, {"type": "UiImage"},
      {"type": "UiButton", "interactable": false, "onClick": [{"target": "P", "component": "Probe", "op": "poke"}]}]},
    {"name": "Hidden", "active": false, "components": [)" +
                                 rect(200, 80, 0, -200) + R"(, {"type": "UiButton"}]},
    {"name": "Title", "components": [)" +
                                 rect(400, 80, 0, 300) + R"(, {"type": "TextLabel", "text": "Skyhop"}]},
    {"name": "Pad", "components": [)" +
                                 rect(300, 300, -400, 0) + R"(, {"type": "UiImage"}, {"type": "DragProbe"}]},
    {"name": "Jump", "components": [)" +
                                 rect(120, 120, 500, -250) + R"(, {"type": "UiImage"},
      {"type": "TouchControl", "button": "Jump"}]}]}]})";

class UiScript : public UiFixture {
 protected:
  // Reads the log without emptying it, unlike take(), so the number covers everything since SetUp
  // cleared it.
  int count(const std::string& line) {
    int n = 0;
    for (const auto& l : skytest::hookLog()) n += l == line;
    return n;
  }
};

TEST_F(UiScript, ClickDragAndTouchActLikeAPlayer) {
  // A "+n" counts frames from the line before it, and for the drag from its start, not its end.
  // Both clicks act on frame 1, the drag starts on frame 2 and releases on frame 7, the touch goes
  // down on 2 + 6 = 8 and up on 10. The frame() calls below follow this timetable, so changing an
  // offset means moving the checks.
  open(kScriptScene,
       "click Canvas/Play\n"
       "click Canvas/Locked\n"
       "+1 drag Canvas/Pad 40 -20 4\n"
       "+6 touch Canvas/Jump down\n"
       "+2 touch Canvas/Jump up\n");
  rt->frame();
  EXPECT_EQ(count("p:poke"), 1);  // the locked button gave nothing
  std::vector<std::string> drags;
  for (int i = 0; i < 6; ++i) rt->frame();
  for (const auto& l : skytest::hookLog())
    if (l.rfind("drag:", 0) == 0) drags.push_back(l);
  // Pressed at the pad's centre (240, 360), four moves of (10, -5), then
  // the release one frame after the last move.
  EXPECT_EQ(drags, (std::vector<std::string>{"drag:begin@240,360", "drag:move+10,-5", "drag:move+10,-5",
                                             "drag:move+10,-5", "drag:move+10,-5", "drag:end@280,340"}));
  auto& in = sky::VirtualInput::instance();
  rt->frame();
  EXPECT_TRUE(in.buttonDown("Jump"));
  rt->frame();
  EXPECT_TRUE(in.button("Jump"));
  rt->frame();
  EXPECT_TRUE(in.buttonUp("Jump"));
  EXPECT_TRUE(player->finished());
  EXPECT_EQ(rt->exitStatus(), 0);
}

TEST_F(UiScript, BadTargetsStopTheRunWithStatusTwoAndAReason) {
  struct Case {
    const char* script;
    const char* reason;
  };
  // The reasons are compared as prefixes, so some leave out the end of the message. The number
  // after "test.in" is the script line at fault: the last case gives 2 because its first line is
  // valid.
  const Case cases[] = {
      {"click Canvas/Nope\n", "test.in:1: click Canvas/Nope: no object at that path in scene 'Main'"},
      {"click Canvas/Title\n", "test.in:1: click Canvas/Title: the object has no UiButton"},
      {"click Canvas/Hidden\n", "test.in:1: click Canvas/Hidden: the object is not active"},
      {"+1 drag Canvas/Gone 10 0 5\n", "test.in:1: drag Canvas/Gone: no object at that path"},
      {"touch Canvas/Play down\n", "test.in:1: touch Canvas/Play: the object has no TouchControl"},
      {"click Canvas/Play\ntouch Canvas/Missing up\n", "test.in:2: touch Canvas/Missing: no object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    open(kScriptScene, c.script);
    // More than one frame is needed, since the "+1 drag" case does not fail until the second.
    rt->runFrames(4);
    EXPECT_TRUE(rt->quitRequested());
    EXPECT_EQ(rt->exitStatus(), 2);
    EXPECT_EQ(player->failure().rfind(c.reason, 0), 0u) << player->failure();
  }
}

TEST_F(UiScript, ShownWaitsForTheObjectAndTheLinesAfterItWaitToo) {
  open(kScriptScene, "shown Canvas/Hidden\nclick Canvas/Play\n");
  rt->runFrames(5);
  EXPECT_EQ(count("p:poke"), 0);
  EXPECT_FALSE(player->finished());
  // Waiting is not an error: the script stays unfinished with status 0, whereas a click on the
  // same hidden object stops the run with status 2.
  EXPECT_EQ(rt->exitStatus(), 0);
  rt->scene()->find("Canvas/Hidden")->setActive(true);
  rt->frame();
  // One frame is enough for both lines: the wait ends and the click behind it acts in that same
  // frame.
  EXPECT_EQ(count("p:poke"), 1);
  EXPECT_TRUE(player->finished());
}

TEST_F(UiScript, InputTakenByAFullScreenAdClicksNothing) {
  open(kScriptScene, "click Canvas/Play\n");
  sky::VirtualInput::instance().setBlocked(true);
  rt->frame();
  EXPECT_EQ(count("p:poke"), 0);
  EXPECT_EQ(rt->exitStatus(), 0);
  // The block sits on the shared VirtualInput instance, so it is lifted here to keep it from
  // reaching later tests in the same process.
  sky::VirtualInput::instance().setBlocked(false);
}

}  // namespace
