// The live 3D sets behind the main menu and the result scenes: the stars
// line of a real win, the stage and pose of the hero on show, the state
// hash that the sets stay out of, and (in a real window) the hero drawn.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "engine/store/sqlite_store.h"
#include "game/menus/win_stars.h"
#include "game/state/keys.h"
#include "game/state/last_win.h"
#include "platform/animation.h"
#include "tests/economy/econ_rig.h"
#include "tests/level/level_rig.h"
#include "tests/support/read_text.h"
#include "tests/support/run_game.h"
#include "tests/support/xvfb_child.h"

namespace {

namespace keys = skyhop::keys;
namespace last_win = skyhop::last_win;

int starsUnder(const nlohmann::json& objects) {
  int n = 0;
  for (const auto& o : objects) {
    if (o.value("instance", "") == "Star") ++n;
    if (o.contains("children")) n += starsUnder(o["children"]);
  }
  return n;
}

// Stars placed in a level file, counted from the file itself.
int starsIn(const std::string& levelFile) {
  return starsUnder(nlohmann::json::parse(skytest::readText(levelFile)).value("objects", nlohmann::json::array()));
}

TEST(ResultSets, ARealWinShowsTheStarsTakenOutOfTheLevelsTotalAtAnyFrameRate) {
  const std::string level = leveltest::sceneAsset("level_01.json");
  const int total = starsIn(level);
  ASSERT_GT(total, 0);
  std::string first;
  for (float fps : {60.0f, 30.0f, 144.0f}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    leveltest::LevelRig rig(level, {{"WinScene", leveltest::sceneAsset("win_scene.json")}}, fps);
    // An earlier level left more stars than this one holds.
    rig.store.setInt(last_win::kStars, 99);
    rig.store.setInt(last_win::kStarTotal, 99);
    rig.script(skytest::readText(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt"));
    rig.open();
    rig.frame();
    // One star is gone before the runner gets there: it stays out of reach.
    rig.find("Pickups/Star1")->destroy();
    for (int i = 0; i < static_cast<int>(30 * fps) && rig.sceneName() != "WinScene"; ++i) rig.frame();
    ASSERT_EQ(rig.sceneName(), "WinScene");
    rig.frame();
    // The stars were paid into the fresh wallet.
    const int taken = rig.stored(keys::kPrefCoin);
    EXPECT_GT(taken, 0) << "the solution takes stars";
    EXPECT_LT(taken, total);
    EXPECT_EQ(rig.stored(last_win::kStars), taken);
    EXPECT_EQ(rig.stored(last_win::kStarTotal), total);
    const std::string text = rig.get<sky::TextLabel>("Canvas/Stars/Text")->text;
    EXPECT_EQ(text, "Stars " + std::to_string(taken) + " / " + std::to_string(total));
    EXPECT_TRUE(rig.find("Canvas/Stars")->activeInHierarchy());
    if (first.empty()) first = text;
    EXPECT_EQ(text, first);
  }
}

TEST(ResultSets, TheStarsLineReadsTheStoreAndStaysHiddenWithoutATotal) {
  struct Case {
    int taken, total;
    bool shown;
    const char* text;
  } cases[] = {
      {5, 8, true, "Stars 5 / 8"},
      {0, 3, true, "Stars 0 / 3"},
      {0, 0, false, ""},  // a store from before the total was kept
      {4, -2, false, ""},  // edited by hand
      {12, 8, true, "Stars 8 / 8"},
      {-3, 8, true, "Stars 0 / 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.taken) + " of " + std::to_string(c.total));
    econtest::EconRig rig;
    if (c.taken) rig.seed(last_win::kStars, c.taken);
    if (c.total) rig.seed(last_win::kStarTotal, c.total);
    rig.open("WinScene");
    rig.frame();
    EXPECT_EQ(rig.shown("Canvas/Stars"), c.shown);
    if (c.shown) {
      EXPECT_EQ(rig.text("Canvas/Stars/Text"), c.text);
    }
  }
}

TEST(ResultSets, EachSceneShowsTheChosenHeroPosedInTheStageJustPlayed) {
  struct Case {
    const char* scene;
    const char* key;  // the level the scene's set follows
    int level, skin;
    const char* set;  // nullptr: the scene has one set
    const char* state;
  } cases[] = {
      {"WinScene", keys::kNextLevel, 12, 1, "Set/Orchard", "Win"},
      {"WinScene", keys::kNextLevel, 30, 2, "Set/Haunted", "Win"},
      {"WinScene", keys::kNextLevel, 0, 0, "Set/Meadow", "Win"},  // nothing won yet
      {"LoseScene", keys::kButton, 21, 0, "Set/Haunted", "Die"},
      {"LoseScene", keys::kButton, 31, 2, "Set/Meadow", "Die"},  // no level: the first stage
      {"LoseScene", keys::kNextLevel, 15, 1, "Set/Meadow", "Die"},  // the lose scene follows the level started
      {"MainMenu", keys::kButton, 25, 2, nullptr, "Idle"},
  };
  const char* sets[] = {"Set/Meadow", "Set/Orchard", "Set/Haunted"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.key + "=" + std::to_string(c.level));
    econtest::EconRig rig;
    rig.seed(c.key, c.level);
    rig.seed(keys::kPlayerSelection, c.skin);
    rig.seed(keys::kPlayerHodie, 1);
    rig.seed(keys::kPlayerPolice, 1);
    rig.open(c.scene);
    rig.frames(5);
    if (c.set) {
      for (const char* s : sets) EXPECT_EQ(rig.shown(s), std::string(s) == c.set) << s;
    }
    for (int i = 0; i < 3; ++i) {
      const std::string skin = "Skins/Skin" + std::to_string(i);
      EXPECT_EQ(rig.shown(skin), i == c.skin) << skin;
    }
    auto* driver = rig.get<sky::AnimationDriver>("Skins/Skin" + std::to_string(c.skin));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->currentStateName(), c.state);
  }
}

TEST(ResultSets, TheSetsStayOutOfTheStateHash) {
  // Which skin is on show, its pose and the camera's drift change only what
  // is drawn: runs that differ in them hash alike.
  for (const char* scene : {"MainMenu", "WinScene", "LoseScene"}) {
    SCOPED_TRACE(scene);
    std::uint64_t hashes[2][2] = {};
    for (int skin = 0; skin < 2; ++skin) {
      econtest::EconRig rig;
      rig.seed(keys::kPlayerSelection, skin * 2);
      rig.seed(keys::kPlayerPolice, 1);
      rig.seed(keys::kNextLevel, 3);
      rig.open(scene);
      rig.frames(10);
      hashes[skin][0] = rig.rt->stateHash();
      rig.frames(200);
      hashes[skin][1] = rig.rt->stateHash();
    }
    EXPECT_EQ(hashes[0][0], hashes[1][0]);
    EXPECT_EQ(hashes[0][0], hashes[0][1]);
    EXPECT_EQ(hashes[1][0], hashes[1][1]);
  }
}

// --- in a real window ---------------------------------------------------

struct Shot {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Shot() { stbi_image_free(px); }
  // Pixels in the box that are the runner's saturated blue shirt, and that
  // are the hoodie's mid grey.
  std::pair<int, int> blueAndGrey(int x0, int y0, int x1, int y1) const {
    int blue = 0, grey = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        const int r = p[0], g = p[1], b = p[2];
        if (b - r > 100 && b - g > 40) ++blue;
        if (std::abs(r - g) < 16 && std::abs(g - b) < 22 && r > 80 && r < 200) ++grey;
      }
    return {blue, grey};
  }
};

// The game binary in a window under Xvfb, with the chosen skin stored, at
// a fixed 1/60 s a frame so that the hero is caught in the same pose.
bool shoot(skytest::SceneDir& dir, const char* scene, int skin, int w, int h, const std::string& png) {
  const std::string store = (dir.path() / (std::string(scene) + std::to_string(skin) + ".db")).string();
  {
    auto s = sky::engine::SqliteStore::open(store);
    if (!s) return false;
    s->setInt(keys::kPlayerSelection, skin);
    s->setInt(keys::kPlayerHodie, 1);
    s->setInt(keys::kPlayerPolice, 1);
  }
  const std::string settings =
      dir.write("window.json", "{\"window\": {\"vsync\": false, \"width\": " + std::to_string(w) +
                                   ", \"height\": " + std::to_string(h) + "}}");
  const skytest::GameRun r = skytest::runGame(
      std::string("--scene ") + scene + " --frames 20 --fps 60 --seed 7 --store " + store + " --settings " + settings +
          " --screenshot " + png,
      "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ");
  EXPECT_EQ(r.status, 0) << r.out;
  return r.status == 0;
}

TEST(ResultSetsWindow, TheMainMenuAndTheWinSceneDrawTheChosenHero) {
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  // Where the hero's shirt shows: left of the main menu's buttons (also on
  // a 4:3 screen, where the canvas grows taller), in the middle of the win
  // scene.
  struct Box {
    const char* scene;
    int w, h;  // the window
    int x0, y0, x1, y1;
  } boxes[] = {{"MainMenu", 640, 360, 50, 140, 115, 190},
               {"MainMenu", 480, 360, 45, 155, 85, 190},
               {"WinScene", 640, 360, 290, 120, 350, 175}};
  for (const Box& b : boxes) {
    for (int skin : {0, 1}) {
      SCOPED_TRACE(std::string(b.scene) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) + " skin " +
                   std::to_string(skin));
      const std::string png =
          (dir.path() / (std::string(b.scene) + std::to_string(b.w) + "_" + std::to_string(skin) + ".png")).string();
      ASSERT_TRUE(shoot(dir, b.scene, skin, b.w, b.h, png));
      Shot s;
      int comp = 0;
      s.px = stbi_load(png.c_str(), &s.w, &s.h, &comp, 4);
      ASSERT_TRUE(s.px);
      ASSERT_EQ(s.w, b.w);
      const auto [blue, grey] = s.blueAndGrey(b.x0, b.y0, b.x1, b.y1);
      // The runner's blue shirt, or the hoodie's grey, fills its part of the box.
      if (skin == 0) {
        EXPECT_GT(blue, (b.x1 - b.x0) * (b.y1 - b.y0) / 10) << "grey " << grey;
        EXPECT_GT(blue, 2 * grey);
      } else {
        EXPECT_GT(grey, (b.x1 - b.x0) * (b.y1 - b.y0) / 10) << "blue " << blue;
        EXPECT_LT(blue, 20);
      }
    }
  }
}

}  // namespace
