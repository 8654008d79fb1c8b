// The stage pager: layout, glide, swipes at their thresholds, the nearest
// page, and the lock overlays and titles of both page-change tables.
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "game/menus/sc_snap.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
using sky::Vec2;
using skyhop::ScSnap;
namespace keys = skyhop::keys;

constexpr const char* kPager = "Canvas/Pager";
constexpr const char* kContent = "Canvas/Pager/Content";

ScSnap* pager(const EconRig& rig, const char* path = kPager) { return rig.get<ScSnap>(path); }
Vec2 contentAt(const EconRig& rig, const char* path = kContent) {
  return rig.get<sky::UiRect>(path)->anchoredPosition();
}

void glideToRest(EconRig& rig, const char* path = kPager) {
  ASSERT_GT(rig.runUntil([&] { return !pager(rig, path)->gliding(); }, 200), 0);
}

TEST(MenusPager, FourPagesOf800UnitsLayOutAsInTheExample) {
  EconRig rig;
  rig.open("LevelSelection");
  rig.frame();
  auto* s = pager(rig);
  EXPECT_TRUE(s->horizontalPaging());
  EXPECT_EQ(s->fastSwipeMaxLimit(), 800);
  EXPECT_EQ(rig.get<sky::UiRect>(kContent)->sizeDelta, Vec2(3200, 0));
  EXPECT_EQ(s->pagePositions(), (std::vector<Vec2>{{1200, 130}, {400, 130}, {-400, 130}, {-1200, 130}}));
  const float pageX[] = {-1200, -400, 400, 1200};
  for (int i = 0; i < 4; ++i) {
    const std::string page = std::string(kContent) + "/Page" + std::to_string(i + 1);
    EXPECT_EQ(rig.get<sky::UiRect>(page)->anchoredPosition(), Vec2(pageX[i], -130)) << page;
  }
  // The starting page is shown at once, and the overlays start hidden.
  EXPECT_EQ(contentAt(rig), Vec2(1200, 130));
  EXPECT_EQ(s->_currentPage, 0);
  EXPECT_FALSE(rig.shown(std::string(kContent) + "/Page2/Stage2Locked"));
  EXPECT_EQ(rig.text("Canvas/StoryText"), "Beginner Story");
}

TEST(MenusPager, ButtonsGlideToThePageAndSnapExactly) {
  EconRig rig;
  rig.open("LevelSelection");
  rig.frame();
  rig.click("Canvas/NextPage");
  auto* s = pager(rig);
  EXPECT_EQ(s->_currentPage, 1);
  EXPECT_TRUE(s->gliding());
  EXPECT_EQ(rig.text("Canvas/StoryText"), "Fruit Story");
  EXPECT_TRUE(rig.get<sky::UiButton>("Canvas/PrevPage")->interactable());
  const int frames = rig.runUntil([&] { return !s->gliding(); }, 200);
  // Each frame covers 1/6 of the remaining way; the last 0.5 units snap.
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 50);
  EXPECT_EQ(contentAt(rig), Vec2(400, 130));
  EXPECT_EQ(rig.get<sky::ScrollView>(kPager)->velocity(), Vec2(0, 0));

  // Next on the last page stays there with next disabled.
  rig.click("Canvas/NextPage");
  glideToRest(rig);
  rig.click("Canvas/NextPage");
  glideToRest(rig);
  EXPECT_EQ(s->_currentPage, 3);
  EXPECT_FALSE(rig.get<sky::UiButton>("Canvas/NextPage")->interactable());
  rig.get<sky::UiButton>("Canvas/NextPage")->click();
  EXPECT_EQ(s->_currentPage, 3);
  EXPECT_TRUE(rig.shown(std::string(kContent) + "/Page4/Stage4Locked"));

  // Previous on page 0 stays there, disables previous and clears the overlays.
  for (int i = 0; i < 3; ++i) {
    rig.click("Canvas/PrevPage");
    glideToRest(rig);
  }
  rig.get<sky::UiButton>("Canvas/PrevPage")->click();
  EXPECT_EQ(s->_currentPage, 0);
  EXPECT_FALSE(rig.get<sky::UiButton>("Canvas/PrevPage")->interactable());
  EXPECT_EQ(rig.text("Canvas/StoryText"), "Beginner Story");
  for (const char* o : {"Page2/Stage2Locked", "Page3/Stage3Locked", "Page4/Stage4Locked"})
    EXPECT_FALSE(rig.shown(std::string(kContent) + "/" + o)) << o;
}

// A swipe by the drag hooks: the content moves `d` towards the next page and
// the finger lifts `frames` frames after the first move.
struct Swipe {
  const char* name;
  float d;
  int frames;
  int thresholdMode;  // 0 default, 1 equal to the swipe's time, 2 just above it
  int wantPage;
  bool wantTitleChange;
};

TEST(MenusPager, FastAndSlowSwipesAtTheirThresholds) {
  const Swipe swipes[] = {
      {"fast150", 150, 12, 0, 2, true},
      {"timeAtThreshold", 150, 12, 1, 1, false},
      {"timeJustInside", 150, 12, 2, 2, true},
      {"slow150", 150, 24, 0, 1, false},
      {"distance100", 100, 6, 0, 1, false},
      {"distance101", 101, 6, 0, 2, true},
      // A slow drag that comes to rest on another page also sets its title.
      {"distance799", 799, 6, 0, 2, true},
      {"distance800", 800, 6, 0, 2, true},
      {"distance900", 900, 6, 0, 2, true},
      {"back150", -150, 6, 0, 0, true},
      {"back100", -100, 6, 0, 1, false},
      {"slowFarToNearest", 450, 30, 0, 2, true},
  };
  for (const auto& w : swipes) {
    SCOPED_TRACE(w.name);
    EconRig rig;
    rig.seed(keys::kLevels, 25);
    rig.open("LevelSelection");
    rig.frame();
    rig.click("Canvas/NextPage");
    glideToRest(rig);
    auto* s = pager(rig);
    auto* content = rig.get<sky::UiRect>(kContent);
    rig.get<sky::TextLabel>("Canvas/StoryText")->text = "unchanged";
    const sky::PointerEvent e{};
    s->onDragBegin(e);
    s->onDragMove(e);
    const float t0 = sky::gameClock().unscaledTime();
    const Vec2 start = content->anchoredPosition();
    content->setAnchoredPosition({start.x - w.d, start.y});
    rig.frames(w.frames);
    s->onDragMove(e);  // later moves change nothing
    const float elapsed = sky::gameClock().unscaledTime() - t0;
    if (w.thresholdMode == 1) s->fastSwipeThresholdTime = elapsed;
    if (w.thresholdMode == 2) s->fastSwipeThresholdTime = elapsed + 1e-4f;
    s->onDragEnd(e);
    EXPECT_EQ(s->_currentPage, w.wantPage);
    EXPECT_TRUE(s->gliding());
    EXPECT_EQ(rig.text("Canvas/StoryText") != "unchanged", w.wantTitleChange);
  }
}

RigOptions atFps(float fps) {
  RigOptions o;
  o.fps = fps;
  return o;
}

// The real grid with every stage open, at rest on its second page.
void restOnSecondPage(EconRig& rig) {
  rig.seed(keys::kLevels, 30);
  rig.open("LevelSelection");
  rig.frame();
  rig.click("Canvas/NextPage");
  glideToRest(rig);
}

// Real drags through the UI, from page 1 towards the next page: the swipe is
// measured from where the drag began, so the thresholds hold whatever the
// number of drag steps and the frame rate.
TEST(MenusPager, RealSwipesAtTheThresholdsWithAnyNumberOfSteps) {
  struct Run {
    int steps;
    float fps;
  };
  const Run runs[] = {{1, 30}, {6, 60}, {20, 120}, {20, 240}};
  const struct {
    float d;
    int wantPage;
  } swipes[] = {
      {100, 1},  // not farther than 100: glides back to the nearest page
      {101, 2},  // fast: one page on
      {-101, 0},  // fast, back
      {799, 2},  // fast
      {1201, 3},  // 800 or more is never fast: the nearest page
  };
  for (const Run& r : runs) {
    for (const auto& w : swipes) {
      SCOPED_TRACE(std::to_string(w.d) + " units in " + std::to_string(r.steps) + " steps at " + std::to_string(r.fps) +
                   " fps");
      EconRig rig(atFps(r.fps));
      restOnSecondPage(rig);
      const Vec2 before = contentAt(rig);
      std::string why;
      ASSERT_TRUE(rig.ui->drag(kPager, {-w.d, 0}, r.steps, &why)) << why;
      rig.frames(r.steps);
      EXPECT_EQ(contentAt(rig).x, before.x - w.d);  // the content followed the finger
      rig.frames(2);  // the release
      EXPECT_EQ(pager(rig)->_currentPage, w.wantPage);
    }
  }
  // The time limit, at two rates: 150 units in 0.25 s is fast, in 0.35 s not.
  for (float fps : {60.0f, 240.0f}) {
    for (const auto& [seconds, wantPage] : {std::pair{0.25f, 2}, std::pair{0.35f, 1}}) {
      SCOPED_TRACE(std::to_string(seconds) + " s at " + std::to_string(fps) + " fps");
      EconRig rig(atFps(fps));
      restOnSecondPage(rig);
      const int steps = static_cast<int>(seconds * fps + 0.5f);
      std::string why;
      ASSERT_TRUE(rig.ui->drag(kPager, {-150, 0}, steps, &why)) << why;
      rig.frames(steps + 2);
      EXPECT_EQ(pager(rig)->_currentPage, wantPage);
    }
  }
}

TEST(MenusPager, NearestPageTieGoesToTheLowerIndex) {
  EconRig rig;
  rig.open("LevelSelection");
  rig.frame();
  auto* content = rig.get<sky::UiRect>(kContent);
  content->setAnchoredPosition({0, 130});  // halfway between pages 1 and 2
  EXPECT_EQ(pager(rig)->nearestPage(), 1);
  content->setAnchoredPosition({-0.01f, 130});
  EXPECT_EQ(pager(rig)->nearestPage(), 2);
  content->setAnchoredPosition({5000, -900});
  EXPECT_EQ(pager(rig)->nearestPage(), 0);
}

TEST(MenusPager, RealDragsThroughTheUi) {
  {
    SCOPED_TRACE("quick swipe");
    EconRig rig;
    rig.open("LevelSelection");
    rig.frame();
    std::string why;
    ASSERT_TRUE(rig.ui->drag(kPager, {-150, 0}, 6, &why)) << why;
    rig.frames(8);
    EXPECT_EQ(pager(rig)->_currentPage, 1);
    EXPECT_EQ(rig.text("Canvas/StoryText"), "Fruit Story");
    EXPECT_TRUE(rig.shown(std::string(kContent) + "/Page2/Stage2Locked"));
    glideToRest(rig);
    EXPECT_EQ(contentAt(rig), Vec2(400, 130));
  }
  {
    SCOPED_TRACE("slow drag");
    EconRig rig;
    rig.seed(keys::kLevels, 5);
    rig.open("LevelSelection");
    rig.frame();
    std::string why;
    ASSERT_TRUE(rig.ui->drag(kPager, {-500, 0}, 40, &why)) << why;
    rig.frames(42);
    EXPECT_EQ(pager(rig)->_currentPage, 1);
    glideToRest(rig);
    EXPECT_EQ(contentAt(rig), Vec2(400, 130));
    // Coming to rest on another page shows that page's lock and title.
    EXPECT_TRUE(rig.shown(std::string(kContent) + "/Page2/Stage2Locked"));
    EXPECT_EQ(rig.text("Canvas/StoryText"), "Fruit Story");
  }
}

constexpr const char* kLocks[] = {"Canvas/Pager/Content/Page2/Stage2Locked", "Canvas/Pager/Content/Page3/Stage3Locked",
                                  "Canvas/Pager/Content/Page4/Stage4Locked"};

// At rest, the page shown has its own lock exactly while its stage is locked,
// and no open stage anywhere shows a lock.
void expectLocksOfRestingPage(const EconRig& rig, int levels) {
  const int page = pager(rig)->_currentPage;
  for (int k = 0; k < 3; ++k) {
    const bool locked = levels <= 10 * (k + 1);
    if (!locked) {
      EXPECT_FALSE(rig.shown(kLocks[k])) << kLocks[k] << " covers open levels";
    }
    if (page == k + 1) {
      EXPECT_EQ(rig.shown(kLocks[k]), locked) << kLocks[k];
    }
  }
  const char* titles[] = {"Beginner Story", "Fruit Story", "Scream Story"};
  if (page < 3) {
    EXPECT_EQ(rig.text("Canvas/StoryText"), titles[page]);
  }
}

TEST(MenusPager, AStaleLockNeverCoversOpenLevels) {
  // Three times next, then a slow drag back to page 2: levels 21 to 25 are
  // open, uncovered and can be pressed.
  {
    EconRig rig;
    rig.seed(keys::kLevels, 25);
    rig.open("LevelSelection");
    rig.frame();
    for (int i = 0; i < 3; ++i) {
      rig.click("Canvas/NextPage");
      glideToRest(rig);
    }
    std::string why;
    ASSERT_TRUE(rig.ui->drag(kPager, {500, 0}, 40, &why)) << why;
    rig.frames(42);
    glideToRest(rig);
    ASSERT_EQ(pager(rig)->_currentPage, 2);
    EXPECT_FALSE(rig.shown(kLocks[1]));
    rig.click("Canvas/Pager/Content/Page3/Level25");
    rig.frame();
    EXPECT_EQ(rig.sceneName(), "Level25");
  }
  // Page changes by button (N, P), fast swipe (f, b) and slow drag (s, t),
  // in several orders, for locked and open stages.
  const char* paths[] = {"NNNt", "NNNtt", "sss", "fffbbb", "sNtP", "NNNtfb", "NtsbN"};
  for (int levels : {0, 5, 15, 25, 35}) {
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(path) + " with Levels " + std::to_string(levels));
      EconRig rig;
      rig.seed(keys::kLevels, levels);
      rig.open("LevelSelection");
      rig.frame();
      for (const char* a = path; *a; ++a) {
        SCOPED_TRACE(std::string("after ") + *a);
        std::string why;
        switch (*a) {
          case 'N': rig.click("Canvas/NextPage"); break;
          case 'P': rig.click("Canvas/PrevPage"); break;
          case 'f': ASSERT_TRUE(rig.ui->drag(kPager, {-150, 0}, 6, &why)) << why; break;
          case 'b': ASSERT_TRUE(rig.ui->drag(kPager, {150, 0}, 6, &why)) << why; break;
          case 's': ASSERT_TRUE(rig.ui->drag(kPager, {-500, 0}, 40, &why)) << why; break;
          case 't': ASSERT_TRUE(rig.ui->drag(kPager, {500, 0}, 40, &why)) << why; break;
        }
        rig.frames(45);
        glideToRest(rig);
        expectLocksOfRestingPage(rig, levels);
      }
    }
  }
}

TEST(MenusPager, ADragStopsARunningGlideWhereItIs) {
  EconRig rig;
  rig.open("LevelSelection");
  rig.frame();
  rig.click("Canvas/NextPage");
  rig.frames(3);
  auto* s = pager(rig);
  ASSERT_TRUE(s->gliding());
  s->onDragBegin(sky::PointerEvent{});
  const Vec2 at = contentAt(rig);
  rig.frames(5);
  EXPECT_FALSE(s->gliding());
  EXPECT_EQ(contentAt(rig), at);
}

// Six pages, so that both tables can be driven up to "4 or more".
std::string sixPages(bool horizontal = true, bool vertical = false, int pageCount = 6, int children = 6,
                     bool buttons = true, int startingPage = 0) {
  std::string pages;
  for (int i = 0; i < children; ++i)
    pages += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
             R"(", "components": [{"type": "UiRect", "sizeDelta": [400, 300]}]})";
  const std::string b = horizontal ? "true" : "false";
  const std::string v = vertical ? "true" : "false";
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "authored"}]},
    {"name": "S2", "components": [{"type": "UiRect"}]},
    {"name": "S3", "components": [{"type": "UiRect"}]},
    {"name": "S4", "components": [{"type": "UiRect"}]},
    {"name": "Prev", "components": [{"type": "UiRect"}, {"type": "UiButton"}]},
    {"name": "Next", "components": [{"type": "UiRect"}, {"type": "UiButton"}]},
    {"name": "Pager", "components": [{"type": "UiRect", "sizeDelta": [400.7, 300.9]},
      {"type": "ScrollView", "content": "Canvas/Pager/Content", "horizontal": )" +
         b + R"(, "vertical": )" + v + R"(, "movement": "unrestricted", "inertia": false},
      {"type": "ScSnap", "startingPage": )" +
         std::to_string(startingPage) + R"(, "Stage2Locked": "Canvas/S2",
       "Stage3Locked": "Canvas/S3", "Stage4Locked": "Canvas/S4", "StoryText": "Canvas/Title", "_pageCount": )" +
         std::to_string(pageCount) + (buttons ? R"(, "prevButton": "Canvas/Prev", "nextButton": "Canvas/Next")" : "") +
         R"(}], "children": [{"name": "Content", "components": [{"type": "UiRect"}], "children": [)" + pages +
         "]}]}]}]}";
}

TEST(MenusPager, OverlayAndTitleTablesOfBothDirections) {
  // Cells: S shown, H hidden, K kept; an empty title is kept.
  struct Row {
    char op;  // N next, P previous
    int page, levels;
    const char* overlays;
    const char* title;
  };
  const Row rows[] = {
      // The tables of both operations, except that a stage already open
      // never shows its lock (it would cover open levels).
      {'N', 0, 0, "HHH", "Beginner Story"},
      {'N', 0, 99, "HHH", "Beginner Story"},
      {'N', 1, 10, "SKK", "Fruit Story"},
      {'N', 1, 11, "HKK", "Fruit Story"},
      {'N', 1, 25, "HHK", "Fruit Story"},
      {'N', 2, 20, "HSK", "Scream Story"},
      {'N', 2, 21, "HHK", "Scream Story"},
      {'N', 2, 5, "SSK", "Scream Story"},
      {'N', 3, 30, "HHS", ""},
      {'N', 3, 31, "HHH", ""},
      {'N', 3, 15, "HSS", ""},
      {'N', 4, 0, "SSS", ""},
      {'N', 5, 99, "HHH", ""},
      {'P', 0, 0, "HHH", "Beginner Story"},
      {'P', 0, 99, "HHH", "Beginner Story"},
      {'P', 1, 10, "SHH", "Fruit Story"},
      {'P', 1, 11, "HHH", "Fruit Story"},
      {'P', 2, 20, "HSH", "Scream Story"},
      {'P', 2, 21, "HHH", "Scream Story"},
      {'P', 3, 30, "HHS", ""},
      {'P', 3, 31, "HHH", ""},
      {'P', 4, 0, "HHS", ""},
      {'P', 4, 99, "HHH", ""},
  };
  RigOptions o;
  o.sceneText["Pages"] = sixPages();
  EconRig rig(o);
  rig.open("Pages");
  rig.frame();
  auto* s = pager(rig);
  const char* overlays[] = {"Canvas/S2", "Canvas/S3", "Canvas/S4"};
  for (const auto& r : rows) {
    for (bool before : {false, true}) {
      SCOPED_TRACE(std::string(1, r.op) + " to page " + std::to_string(r.page) + " with Levels " +
                   std::to_string(r.levels) + (before ? ", overlays shown before" : ", hidden before"));
      rig.seed(keys::kLevels, r.levels);
      for (const char* p : overlays) rig.find(p)->setActive(before);
      rig.get<sky::TextLabel>("Canvas/Title")->text = "before";
      s->_currentPage = r.op == 'N' ? r.page - 1 : r.page + 1;
      rig.get<sky::UiButton>(r.op == 'N' ? "Canvas/Next" : "Canvas/Prev")->click();
      ASSERT_EQ(s->_currentPage, r.page);
      for (int i = 0; i < 3; ++i) {
        const bool want = r.overlays[i] == 'S' || (r.overlays[i] == 'K' && before);
        EXPECT_EQ(rig.shown(overlays[i]), want) << overlays[i];
      }
      EXPECT_EQ(rig.text("Canvas/Title"), *r.title ? r.title : "before");
    }
  }
}

TEST(MenusPager, BothScrollDirectionsWarnOnceAndPageHorizontally) {
  std::vector<std::string> warnings;
  auto old = sky::setLogSink([&](sky::LogLevel level, std::string_view line) {
    if (level == sky::LogLevel::Warning) warnings.emplace_back(line);
  });
  {
    RigOptions o;
    o.sceneText["Pages"] = sixPages(true, true);
    EconRig rig(o);
    rig.open("Pages");
    rig.frames(3);
    EXPECT_TRUE(pager(rig)->horizontalPaging());
    // The viewport's 400.7 units count as 400.
    EXPECT_EQ(pager(rig)->fastSwipeMaxLimit(), 400);
    EXPECT_EQ(pager(rig)->pagePositions()[1], Vec2(600, 130));  // 2400 / 2 - 200 - 400
  }
  sky::setLogSink(old);
  EXPECT_EQ(warnings, (std::vector<std::string>{ScSnap::kDirectionWarning}));
}

TEST(MenusPager, VerticalPagesStackDownwards) {
  RigOptions o;
  o.sceneText["Pages"] = sixPages(false, true, 3, 3);
  EconRig rig(o);
  rig.open("Pages");
  rig.frame();
  // H = 300, CH = 900: pages at y = 300, 0, -300.
  EXPECT_FALSE(pager(rig)->horizontalPaging());
  EXPECT_EQ(pager(rig)->pagePositions(), (std::vector<Vec2>{{0, -300}, {0, 0}, {0, 300}}));
  EXPECT_EQ(rig.get<sky::UiRect>("Canvas/Pager/Content")->sizeDelta, Vec2(0, 900));
  auto* s = pager(rig);
  const sky::PointerEvent e{};
  s->onDragBegin(e);
  s->onDragMove(e);
  auto* content = rig.get<sky::UiRect>("Canvas/Pager/Content");
  content->setAnchoredPosition(content->anchoredPosition() + Vec2(0, 150));  // up: towards the next page
  rig.frames(2);
  s->onDragEnd(e);
  EXPECT_EQ(s->_currentPage, 1);
  EXPECT_EQ(rig.text("Canvas/Title"), "Fruit Story");
}

TEST(MenusPager, MissingPagesAndButtonsAreHarmless) {
  const struct {
    int pageCount, children, startingPage;
    bool buttons;
    std::size_t wantPositions;
    int wantPage;
  } cases[] = {{6, 2, 9, false, 2, 1}, {0, 3, 0, true, 0, 0}, {-4, 3, 2, true, 0, 0}, {3, 3, -5, false, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageCount) + " pages, " + std::to_string(c.children) + " children");
    RigOptions o;
    o.sceneText["Pages"] = sixPages(true, false, c.pageCount, c.children, c.buttons, c.startingPage);
    EconRig rig(o);
    rig.open("Pages");
    rig.frame();
    auto* s = pager(rig);
    EXPECT_EQ(s->pagePositions().size(), c.wantPositions);
    EXPECT_EQ(s->_currentPage, c.wantPage);
    const sky::PointerEvent e{};
    s->onDragBegin(e);
    s->onDragMove(e);
    rig.frames(30);
    s->onDragEnd(e);  // a slow drag: a glide to the nearest page, if any
    rig.frames(60);
    rig.get<sky::UiButton>("Canvas/Next")->click();
    rig.get<sky::UiButton>("Canvas/Prev")->click();
    rig.frames(2);
    EXPECT_FALSE(s->gliding() && c.wantPositions == 0);
  }
}

}  // namespace
