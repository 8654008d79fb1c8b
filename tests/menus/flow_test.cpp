// Scene flow: retry and next from the real result scenes, the pause menu and
// every way out of it, panel toggles, and the main menu's loading screen.
#include <limits>
#include <memory>

#include "engine/core/services.h"
#include "game/ads/reklam_cont.h"
#include "game/menus/load_manager.h"
#include "game/menus/main_menu_cont.h"
#include "game/menus/ui_manager.h"
#include "platform/ads.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
namespace keys = skyhop::keys;

// The largest int, for which level plus one would overflow. Seeding it shows that the step to the
// next level is guarded.
constexpr int kNoLimit = std::numeric_limits<int>::max();

TEST(MenusFlow, ResultButtonsOpenTheLastStartedLevelOrTheNextAndTakeTheBannerDown) {
  const struct {
    const char* scene;
    const char* button;
    int lastStarted;
    const char* wantScene;
  } cases[] = {
      {"LoseScene", "Canvas/Retry", 0, "Boot"},
      {"WinScene", "Canvas/Next", 0, "Level1"},
      {"LoseScene", "Canvas/Retry", 5, "Level5"},
      {"WinScene", "Canvas/Next", 5, "Level6"},
      {"WinScene", "Canvas/Retry", 12, "Level12"},
      {"WinScene", "Canvas/Next", 29, "Level30"},
      {"WinScene", "Canvas/Next", 30, "Finale"},
      // The next index stops at the top of the range; no scene has it.
      {"WinScene", "Canvas/Next", kNoLimit, "MainMenu"},
      {"WinScene", "Canvas/MainMenu", 5, "MainMenu"},
      {"LoseScene", "Canvas/MainMenu", 5, "MainMenu"},
  };
  // Each case gets its own rig, so neither stored keys nor a banner carry over from the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.button + " after " + std::to_string(c.lastStarted));
    EconRig rig;
    // This key alone decides the target: retry opens its value and next opens one more, so 5 gives
    // Level5 or Level6. A value of 0 leads to Boot, and 30 plus one to Finale.
    rig.seed(keys::kButton, c.lastStarted);
    rig.seed(keys::kNextLevel, 17);  // the other key must not matter
    rig.open(c.scene);
    rig.frame();
    // The banner is fetched before the click, since lastBanner() would return a newer one if the
    // next scene put up its own.
    auto banner = sky::adsService().lastBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isDestroyed());
    rig.click(c.button);
    EXPECT_EQ(rig.sceneName(), c.wantScene);
    EXPECT_TRUE(banner->isDestroyed());
  }
}

// A level stand-in with a pause menu and every UIManager operation on a button.
std::string pauseLevel() {
  // The buttons are assembled as JSON text, each wired to the UIManager operation of the same
  // name. A test can therefore run any operation by clicking "Canvas/" plus that name.
  std::string buttons;
  const char* ops[] = {
      "MenuButton",        "CloseMenuButtonContinue", "NewGame", "nextLevelPref",     "retryy",
      "retryForLoseScene", "NextForWinScene",         "gtmm",    "openSettingsPanel", "openbasarilarPanelBG"};
  // The buttons are 50 high and placed 60 apart, from 300 down to -240, so they do not overlap.
  // They sit at x 500 and the panels at x -500, which keeps an open panel from covering a button
  // that is still to be clicked.
  int y = 300;
  for (const char* op : ops) {
    buttons += std::string(buttons.empty() ? "" : ",") + R"({"name": ")" + op +
               R"(", "components": [{"type": "UiRect", "sizeDelta": [200, 50], "anchoredPosition": [500, )" +
               std::to_string(y) + R"(]}, {"type": "UiImage"}, {"type": "UiButton", "onClick": [{"target": "Menu",
               "component": "UIManager", "op": ")" +
               op + R"("}]}]})";
    y -= 60;
  }
  // The component finds its panels by path, so the names here must match the children below.
  // Achievements is active itself but sits under an inactive parent, which is the special case the
  // panel toggle test relies on.
  return R"({"objects": [
    {"name": "Menu", "components": [{"type": "UIManager", "MenuPanelBG": "Canvas/Pause",
      "settingsPanelBG": "Canvas/Settings", "basarilarPanelBG": "Canvas/Hidden/Achievements"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
         buttons + R"(,
      {"name": "Pause", "active": false, "components": [{"type": "UiRect", "sizeDelta": [100, 100],
        "anchoredPosition": [-500, 0]}]},
      {"name": "Settings", "active": false, "components": [{"type": "UiRect", "sizeDelta": [100, 100],
        "anchoredPosition": [-500, 200]}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Achievements"}]}]}]})";
}

// Each way out starts from a paused level in a new rig. The scene change has to restore the time
// scale, because otherwise the next scene would start frozen.
TEST(MenusFlow, PauseStopsTheClockAndEveryWayOutRunsTheNextSceneAtFullSpeed) {
  const struct {
    const char* button;
    const char* wantScene;
  } ways[] = {{"NewGame", "Level3"},           {"nextLevelPref", "Level8"},   {"retryy", "Level7"},
              {"retryForLoseScene", "Level2"}, {"NextForWinScene", "Level3"}, {"gtmm", "MainMenu"}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.button);
    RigOptions o;
    o.sceneText["Level3"] = pauseLevel();
    EconRig rig(o);
    // The two keys hold different values so that the scene reached tells which one was read. With
    // 7 here, retryy opens Level7 and nextLevelPref Level8; with 2 in the other, retryForLoseScene
    // opens Level2 and NextForWinScene Level3.
    rig.seed(keys::kNextLevel, 7);
    rig.seed(keys::kButton, 2);
    rig.open("Level3");
    rig.frame();
    rig.click("Canvas/MenuButton");
    EXPECT_EQ(sky::gameClock().timeScale(), 0.0f);
    EXPECT_TRUE(rig.shown("Canvas/Pause"));
    // Game time is noted after the pause and must be exactly the same three frames later, which
    // shows that the clock really stands still and not just that the scale reads 0.
    const float frozen = sky::gameClock().time();
    rig.frames(3);
    EXPECT_EQ(sky::gameClock().time(), frozen);
    // No banner was ever made in this run: the steps that take it down are
    // skipped and the scene still changes.
    rig.click(std::string("Canvas/") + w.button);
    EXPECT_EQ(rig.sceneName(), w.wantScene);
    EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
    // One frame in the new scene is enough to show that game time moves on again from where it was
    // frozen.
    rig.frame();
    EXPECT_GT(sky::gameClock().time(), frozen);
  }
}

// Continue is the one way out of the pause that stays in the level, so both the time scale and the
// panel must be put back without a scene change.
TEST(MenusFlow, ContinueAndPanelToggles) {
  RigOptions o;
  o.sceneText["Level3"] = pauseLevel();
  EconRig rig(o);
  rig.open("Level3");
  rig.frame();
  rig.click("Canvas/MenuButton");
  rig.click("Canvas/CloseMenuButtonContinue");
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
  EXPECT_FALSE(rig.shown("Canvas/Pause"));
  rig.click("Canvas/openSettingsPanel");
  EXPECT_TRUE(rig.shown("Canvas/Settings"));
  // One operation both opens and closes the panel, depending on whether it is showing.
  rig.click("Canvas/openSettingsPanel");
  EXPECT_FALSE(rig.shown("Canvas/Settings"));
  // Under a hidden parent the panel counts as hidden and is switched on.
  auto* achievements = rig.find("Canvas/Hidden/Achievements");
  ASSERT_TRUE(achievements->activeSelf());
  rig.click("Canvas/openbasarilarPanelBG");
  EXPECT_TRUE(achievements->activeSelf());
  // With the parent on, the panel is really visible, and the same click now turns it off. The
  // toggle thus goes by what is visible in the hierarchy, not by the panel's own flag.
  rig.find("Canvas/Hidden")->setActive(true);
  rig.click("Canvas/openbasarilarPanelBG");
  EXPECT_FALSE(achievements->activeSelf());
}

// Only the next-level key is seeded. The two operations that read the other key find nothing
// stored and behave as for 0: retry goes to Boot and next to Level1. At the largest int the next
// level cannot be raised, no scene matches, and the main menu opens.
TEST(MenusFlow, NextLevelKeyedOperationsFromAFreshInstallAndAtTheTop) {
  const struct {
    int nextLevel;
    const char* button;
    const char* wantScene;
  } cases[] = {{0, "retryy", "Boot"},
               {0, "nextLevelPref", "Level1"},
               {0, "retryForLoseScene", "Boot"},
               {0, "NextForWinScene", "Level1"},
               {kNoLimit, "nextLevelPref", "MainMenu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    RigOptions o;
    o.sceneText["Level3"] = pauseLevel();
    EconRig rig(o);
    rig.seed(keys::kNextLevel, c.nextLevel);
    rig.open("Level3");
    rig.frame();
    rig.click(std::string("Canvas/") + c.button);
    EXPECT_EQ(rig.sceneName(), c.wantScene);
  }
}

TEST(MenusMainMenu, PlayShowsTheLoadingScreenWithProgressUntilTheSelectionOpens) {
  EconRig rig;
  rig.open("MainMenu");
  rig.frame();
  rig.click("Canvas/Shop");
  EXPECT_TRUE(rig.shown("Canvas/SalePanel"));
  rig.click("Canvas/SalePanel/Close");
  EXPECT_FALSE(rig.shown("Canvas/SalePanel"));
  rig.click("Canvas/CreditsButton");
  EXPECT_TRUE(rig.shown("Canvas/Credits"));
  rig.click("Canvas/Credits/Close");
  EXPECT_FALSE(rig.shown("Canvas/Credits"));

  // The slider belongs to the MainMenu scene, so its value is read only while that scene is still
  // the active one.
  auto* bar = rig.get<sky::UiSlider>("LoadCanvas/Bar");
  std::string why;
  // The load is followed one frame at a time from here, so that the bar can be sampled at every
  // step.
  ASSERT_TRUE(rig.ui->click("Canvas/Play", &why)) << why;
  std::vector<float> seen;
  // The bound of 20 frames ends the test if the load never finishes. The scene is checked again
  // after the frame, because that frame may be the one that opens the selection.
  for (int i = 0; i < 20 && rig.sceneName() == "MainMenu"; ++i) {
    rig.frame();
    if (rig.sceneName() != "MainMenu") break;
    EXPECT_FALSE(rig.shown("Canvas"));
    EXPECT_TRUE(rig.shown("LoadCanvas"));
    seen.push_back(bar->value());
  }
  EXPECT_EQ(rig.sceneName(), "SelectionMenu");
  // Two samples are the least that can show progress. The bar may pause but must never go back,
  // and the last value seen lies strictly between 0 and 1, as the selection opens before a full
  // bar is sampled.
  ASSERT_GE(seen.size(), 2u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_GT(seen.back(), 0.0f);
  EXPECT_LT(seen.back(), 1.0f);
}

// A loader whose background loads are done the moment they start.
class InstantLoader final : public sky::SceneLoader {
 public:
  // Reports completion on the very first query, so code that waits in a loop for the load never
  // enters the loop.
  struct Done final : sky::AsyncLoad {
    float progress() const override { return 1.0f; }
    bool isDone() const override { return true; }
  };
  void load(std::string_view) override {}
  void load(int) override {}
  // Records the requested name and loads nothing, so the main menu's objects stay in place and can
  // be checked afterwards.
  std::shared_ptr<sky::AsyncLoad> loadAsync(std::string_view name) override {
    asked = std::string(name);
    return std::make_shared<Done>();
  }
  int activeBuildIndex() const override { return 0; }
  const std::string& activeName() const override { return asked; }
  int sceneCount() const override { return 1; }
  std::string asked;
};

TEST(MenusMainMenu, ALoadDoneInTheFirstCallNeverSetsTheSlider) {
  EconRig rig;
  rig.open("MainMenu");
  rig.frame();
  auto* bar = rig.get<sky::UiSlider>("LoadCanvas/Bar");
  // The value 0.25 is a marker: progress here is always 1, so any write from the load would
  // replace it.
  bar->setValue(0.25f);
  InstantLoader instant;
  // The loader is installed by address and lives on this test's stack. The rig's own loader must
  // be back before the test ends, so no check that could return early may stand in between.
  sky::installSceneLoader(&instant);
  rig.get<skyhop::LoadManager>("Managers")->Load();
  rig.frames(3);
  sky::installSceneLoader(&rig.rt->scenes());
  EXPECT_EQ(instant.asked, "SelectionMenu");
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  // The switch to the loading screen does not depend on progress: it happens even when there is
  // nothing to wait for.
  EXPECT_FALSE(rig.shown("Canvas"));
  EXPECT_TRUE(rig.shown("LoadCanvas"));
}

// The lose scene offers retry, the main menu and the video for the lost
// coins, never the next level (a skip costs coins); with no lost coins the
// video button is unavailable and says why.
TEST(MenusLoseScene, OffersRetryMenuAndTheVideoForLostCoinsOnly) {
  for (int lost : {0, 4}) {
    SCOPED_TRACE("lost coins " + std::to_string(lost));
    EconRig rig;
    rig.seed(keys::kButton, 5);
    rig.seed(keys::kLevels, 5);
    rig.seed(keys::kLosedEarnedCoin, lost);
    rig.open("LoseScene");
    rig.frame();
    auto* video = rig.get<skyhop::ReklamCont>("Canvas/WatchAd");
    // Waiting for the ad to load first makes the later check meaningful: with no lost coins the
    // button is then unavailable because there is nothing to win, not because the video is still
    // loading.
    ASSERT_GT(rig.runUntil([&] { return video->ad()->isLoaded(); }, 600), 0);
    // Collects the label of each visible button in the whole scene, in object order. Comparing the
    // full list also catches an extra button, such as one for the next level.
    std::vector<std::string> labels;
    for (const auto& o : rig.rt->scene()->objects())
      if (o->get<sky::UiButton>() && o->activeInHierarchy())
        for (sky::SceneObject* c : o->children())
          if (auto* l = c->get<sky::TextLabel>()) labels.push_back(l->text);
    const std::string offer = lost ? "+4 coins" : skyhop::ReklamCont::kNothingToWinText;
    EXPECT_EQ(labels, (std::vector<std::string>{"Retry", "Main menu", offer}));
    EXPECT_EQ(rig.get<sky::UiButton>("Canvas/WatchAd")->interactable(), lost > 0);
    rig.click("Canvas/Retry");
    EXPECT_EQ(rig.sceneName(), "Level5");
    // Retrying leaves the highest level reached as it was.
    EXPECT_EQ(rig.stored(keys::kLevels), 5);
  }
}

// The main menu puts up a banner; every way out of it either takes the
// banner down or leaves it up until a later scene change does.
TEST(MenusMainMenu, CarriesABannerAndEveryWayOutHandlesIt) {
  // Asks the service anew on each call, so it returns the newest banner, while first and grid keep
  // hold of the earlier ones.
  auto banner = [] { return sky::adsService().lastBanner(); };
  {
    SCOPED_TRACE("play, through the loading screen");
    EconRig rig;
    rig.open("MainMenu");
    rig.frame();
    auto first = banner();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isDestroyed());
    rig.click("Canvas/Play");
    // The wait gives up after 200 frames, so the scene is asserted next; the banner checks would
    // mean nothing in the wrong scene.
    rig.runUntil([&] { return rig.sceneName() == "SelectionMenu"; }, 200);
    ASSERT_EQ(rig.sceneName(), "SelectionMenu");
    rig.frame();
    EXPECT_EQ(banner(), first);  // it stays up, as banners do across scenes
    EXPECT_FALSE(first->isDestroyed());
    // The grid puts up its own in its place, and starting a level takes it down.
    rig.click("Canvas/Button0/Play");
    ASSERT_EQ(rig.sceneName(), "LevelSelection");
    rig.frame();
    EXPECT_TRUE(first->isDestroyed());
    auto grid = banner();
    EXPECT_FALSE(grid->isDestroyed());
    rig.click("Canvas/Pager/Content/Page1/Level01");
    EXPECT_EQ(rig.sceneName(), "Level1");
    EXPECT_TRUE(grid->isDestroyed());
  }
  {
    SCOPED_TRACE("back from the selection menu");
    EconRig rig;
    rig.open("MainMenu");
    rig.frame();
    auto first = banner();
    // Calls the component directly, which covers the way to the selection that skips the loading
    // screen.
    rig.get<skyhop::MainMenuCont>("Managers")->GoToPlayerSelection();
    rig.frames(2);
    ASSERT_EQ(rig.sceneName(), "SelectionMenu");
    EXPECT_FALSE(first->isDestroyed());
    rig.click("Canvas/Back");
    ASSERT_EQ(rig.sceneName(), "MainMenu");
    rig.frame();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(banner()->isDestroyed());  // the main menu's new one
  }
}

}  // namespace
