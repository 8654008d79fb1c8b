// A headless runtime over the real menu scenes (or scenes written by a test)
// at the build indices the game uses, with a real store file, the UI, the ads
// and the physics systems.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/ads_system.h"
#include "engine/loop/runtime.h"
#include "engine/loop/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"
#include "engine/physics/physics_types.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"
#include "engine/app/engine_types.h"
#include "game/register.h"
#include "game/ads/register_ads.h"
#include "game/economy/register_economy.h"
#include "game/state/keys.h"
#include "platform/clock.h"
#include "platform/reflect.h"
#include "platform/scene_loader.h"
#include "tests/support/rig_driver.h"
#include "tests/support/test_runtime.h"

namespace econtest {

// The rig assembles a whole headless game for the economy tests: it writes a roster of scenes to a
// temporary folder, starts a runtime on it and adds the ads and UI systems. Tests then click
// through the UI, run frames, and compare what is shown with what is stored. Progress goes to a
// database file that the rig owns and the runtime only points to, so the runtime has to end first.
// Type registration comes before all of this, because scenes and data files name their components
// by type.
inline void registerAll() {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
}

inline std::string asset(const std::string& relative) { return std::string(SKYHOP_SOURCE_DIR) + "/assets/" + relative; }

// Build indices of the scenes after the levels.
constexpr int kFinale = 31;
// These numbers follow from the order in which the rig lists its scenes: Boot is 0, the levels are
// 1 to 30, Finale is 31 and the menus come next. Adding or moving a scene there shifts them.
constexpr int kMainMenu = 32;
constexpr int kSelectionMenu = 33;
constexpr int kLevelSelection = 34;
constexpr int kWinScene = 35;
constexpr int kLoseScene = 36;

// The defaults give the real scenes, no scripted input, seed 0 and 60 frames a second.
struct RigOptions {
  // Scene name -> JSON text replacing the real scene file.
  std::map<std::string, std::string> sceneText;
  std::string script;  // an input script
  std::uint64_t seed = 0;
  float fps = 60.0f;
};

class EconRig : public skytest::RigDriver {
 public:
  explicit EconRig(RigOptions o = {}) {
    registerAll();
    store = sky::engine::SqliteStore::open((dir.path() / "progress.db").string());
    const std::string empty = dir.write("empty.json", R"({"objects": []})");
    std::vector<std::pair<std::string, std::string>> scenes = {{"Boot", empty}};
    for (int i = 1; i <= 30; ++i) scenes.emplace_back("Level" + std::to_string(i), empty);
    scenes.emplace_back("Finale", empty);
    const std::pair<const char*, const char*> menus[] = {{"MainMenu", "main_menu.json"},
                                                         {"SelectionMenu", "selection_menu.json"},
                                                         {"LevelSelection", "level_selection.json"},
                                                         {"WinScene", "win_scene.json"},
                                                         {"LoseScene", "lose_scene.json"}};
    for (const auto& [name, file] : menus) scenes.emplace_back(name, asset(std::string("scenes/") + file));
    // A test's own scene text replaces the scene of that name, or comes last.
    for (const auto& [name, text] : o.sceneText) {
      const std::string file = dir.write(name + ".json", text);
      bool replaced = false;
      for (auto& s : scenes)
        if (s.first == name) {
          s.second = file;
          replaced = true;
        }
      if (!replaced) scenes.emplace_back(name, file);
    }
    std::string roster = "{\"scenes\": [";
    for (std::size_t i = 0; i < scenes.size(); ++i)
      roster += (i ? ", " : "") + std::string("{\"name\": \"") + scenes[i].first + "\", \"file\": \"" +
                scenes[i].second + "\"}";
    roster += "], \"layers\": {\"Default\": 0, \"UI\": 5, \"Ground\": 8, \"Player\": 9}";
    // Like the game's roster: a scene that cannot be opened gives way to the main menu.
    bool menu = false;
    for (const auto& s : scenes) menu = menu || s.first == "MainMenu";
    roster += menu ? ", \"fallback\": \"MainMenu\"}" : "}";

    sky::RuntimeOptions ro;
    ro.headless = true;
    ro.roster = dir.write("roster.json", roster);
    ro.seed = o.seed;
    ro.fps = o.fps;
    ro.store = store.get();
    ro.trace = [this](const std::string& l) { trace.push_back(l); };
    rt = std::make_unique<sky::Runtime>(std::move(ro));
    std::string err;
    EXPECT_TRUE(rt->init(&err)) << err;
    addScript(o.script);
    auto ads = sky::makeAdsSystem(*rt, sky::Settings::empty(), player, &err);
    EXPECT_TRUE(ads) << err;
    if (ads) rt->addSystem(std::move(ads));
    ui = static_cast<sky::UiSystem*>(&rt->addSystem(sky::makeUiSystem(*rt, player)));
  }
  ~EconRig() { rt.reset(); }

  // Clicks a button as a player would (press and release, through the UI).
  void click(const std::string& path) {
    std::string why;
    // A failed ASSERT leaves only this function, so the calling test carries on.
    ASSERT_TRUE(ui->click(path, &why)) << path << ": " << why;
    // Every successful click therefore also advances the game by one frame.
    rt->frame();
  }

  std::string sceneName() const { return rt->scene() ? rt->scene()->name() : ""; }
  int buildIndex() const { return rt->scene() ? rt->scene()->buildIndex() : -1; }
  // A path that matches no object also gives false, so a false result alone does not prove that
  // the object exists.
  bool shown(const std::string& path) const {
    sky::SceneObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) const {
    auto* l = get<sky::TextLabel>(path);
    return l ? l->text : "<no label>";
  }
  int stored(const char* key) const { return store->getInt(key); }
  // Writes to the store, usually before a scene is opened so that the scene starts from the value.
  // It has nothing to do with the seed in RigOptions.
  void seed(const char* key, int value) { store->setInt(key, value); }

  // Declared before the store so that it is destroyed after it, since the database file lies in
  // this folder.
  skytest::SceneDir dir;
  std::unique_ptr<sky::engine::SqliteStore> store;
  std::vector<std::string> trace;
  sky::UiSystem* ui = nullptr;
};

}  // namespace econtest
