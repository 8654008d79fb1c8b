// A headless runtime over real level scenes, with a fresh in-memory store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/core/memory_store.h"
#include "engine/core/run_context.h"
#include "engine/store/user_files.h"
#include "engine/core/services.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/script_player.h"
#include "engine/core/virtual_input.h"
#include "engine/ui/ui_system.h"
#include "game/level/player_manager.h"
#include "game/register.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene_loader.h"
#include "tests/support/rig_driver.h"
#include "tests/support/test_runtime.h"

namespace leveltest {

inline std::string fixture(const std::string& name) { return std::string(SKYHOP_TEST_DIR) + "/level/fixtures/" + name; }
inline std::string sceneAsset(const std::string& name) {
  return std::string(SKYHOP_SOURCE_DIR) + "/assets/scenes/" + name;
}

// Every runtime and game type, as the game binary has them.
inline void registerAll() {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
}

// Runs test code at the input stage of every frame, where a device would
// press buttons (an edge made before the frame would be cleared by it).
class InputHook final : public sky::RuntimeSystem {
 public:
  std::function<void()> fn;
  void pollInput(sky::Runtime&) override {
    if (fn) fn();
  }
};

inline void pressJump() { sky::VirtualInput::instance().press(sky::input::kJump, sky::VirtualInput::kScript); }
inline void releaseJump() { sky::VirtualInput::instance().release(sky::input::kJump, sky::VirtualInput::kScript); }
inline void holdAxis(float v) {
  sky::VirtualInput::instance().setAxis(sky::input::kHorizontal, sky::VirtualInput::kScript, v);
}

// Scenes by build index: 0 an empty boot scene, 1 the level under test, then
// the result scenes as empty placeholders (only their names matter here,
// unless a test passes the real ones in `extra`).
class LevelRig : public skytest::RigDriver {
 public:
  explicit LevelRig(std::string levelFile, std::vector<std::pair<std::string, std::string>> extra = {},
                    float fps = 60.0f) {
    registerAll();
    sky::installUserFiles(&files);  // into the rig's context: best runs stay in this rig's folder
    const std::string empty = dir.write("empty.json", R"({"objects": []})");
    std::vector<std::pair<std::string, std::string>> scenes = {{"Boot", empty},
                                                               {"Level01", std::move(levelFile)},
                                                               {"WinScene", empty},
                                                               {"LoseScene", empty},
                                                               {"MainMenu", empty}};
    // An extra scene of a name already listed replaces it (a real result scene).
    for (auto& e : extra) {
      auto same = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.first == e.first; });
      if (same != scenes.end())
        same->second = std::move(e.second);
      else
        scenes.push_back(std::move(e));
    }
    std::string roster = "{\"scenes\": [";
    for (std::size_t i = 0; i < scenes.size(); ++i)
      roster += (i ? ", " : "") + std::string("{\"name\": \"") + scenes[i].first + "\", \"file\": \"" +
                scenes[i].second + "\"}";
    roster +=
        "], \"layers\": {\"Default\": 0, \"UI\": 5, \"Ground\": 8, \"Player\": 9, \"Pickup\": 10, \"Hazard\": 11}}";
    sky::RuntimeOptions o;
    o.headless = true;
    o.fps = fps;
    o.store = &store;
    o.roster = dir.write("roster.json", roster);
    rt = std::make_unique<sky::Runtime>(std::move(o));
    std::string err;
    EXPECT_TRUE(rt->init(&err)) << err;
    // The level's two flags are class-wide by design: a previous test may
    // have left them set.
    skyhop::PlayerManager::gameOver = false;
    skyhop::PlayerManager::winLevel = false;
  }
  // The runtime (in the base) goes before the store and files it uses.
  ~LevelRig() { rt.reset(); }

  // Drives input from a script (call before open): the script's virtual
  // input, clicks and on-screen touches act as a player's would.
  void script(const std::string& text) {
    addScriptPlayer(text);
    ASSERT_NE(player, nullptr);
    std::string err;
    auto input = sky::makeInputSystem(*rt, sky::Settings::empty(), player, "", &err);
    ASSERT_TRUE(input) << err;
    rt->addSystem(std::move(input));
    rt->addSystem(sky::makeUiSystem(*rt, player));
  }
  const sky::ScriptPlayer* scriptPlayer() const { return player; }
  // Test code at each input stage (call before open).
  void onInput(std::function<void()> fn) {
    auto hook = std::make_unique<InputHook>();
    hook->fn = std::move(fn);
    rt->addSystem(std::move(hook));
  }

  // Opens a scene by build index at once: creation hooks have run, start
  // hooks run with the first frame.
  void open(int buildIndex = 1) {
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt->openFirst(buildIndex, errors)) << skytest::errorsText(errors);
  }
  using RigDriver::open;

  // Null when the object is not there (tests ask that too).
  sky::SceneObject* find(const std::string& path) const { return rt->scene()->find(path); }
  std::string sceneName() const { return rt->scene() ? rt->scene()->name() : ""; }
  std::int64_t frameCount() const { return sky::gameClock().frameCount(); }
  int stored(const char* key) { return store.getInt(key); }

  skytest::SceneDir dir;
  sky::MemoryStore store;
  sky::DiskUserFiles files{dir.path().string()};

 private:
  // Lent the rig's files before the runtime exists; the runtime's covers it.
  sky::RunContext context_;
};

}  // namespace leveltest
