// A headless runtime with the ads system, the UI, the sound and the game's
// components, over scenes written by the test and a real store file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/ads_system.h"
#include "engine/loop/runtime.h"
#include "engine/loop/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/services.h"
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"
#include "engine/core/virtual_input.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"
#include "game/register.h"
#include "game/ads/register_ads.h"
#include "game/economy/register_economy.h"
#include "game/level/player_manager.h"
#include "game/level/register_level.h"
#include "platform/clock.h"
#include "platform/reflect.h"
#include "platform/scene_loader.h"
#include "tests/support/rig_driver.h"
#include "tests/support/test_runtime.h"

namespace adstest {

inline void registerAll() {
  sky::registerUiTypes();
  sky::registerAudioTypes();
  skyhop::registerGameTypes();
}

// The real store file, with every write remembered in order.
class RecordingStore final : public sky::ProgressStore {
 public:
  explicit RecordingStore(const std::string& path) : store_(sky::engine::SqliteStore::open(path)) {}
  std::int32_t getInt(std::string_view key) override { return store_->getInt(key); }
  bool setInt(std::string_view key, std::int32_t value) override {
    writes.emplace_back(std::string(key), value);
    return store_->setInt(key, value);
  }
  // The values written under one key, in order.
  std::vector<std::int32_t> writesOf(const std::string& key) const {
    std::vector<std::int32_t> v;
    for (const auto& w : writes)
      if (w.first == key) v.push_back(w.second);
    return v;
  }
  std::vector<std::pair<std::string, std::int32_t>> writes;

 private:
  std::unique_ptr<sky::engine::SqliteStore> store_;
};

struct Scene {
  std::string name;
  std::string json;
};

class AdsRig : public skytest::RigDriver {
 public:
  // `adsJson` is the "ads" section of the settings; `script` an input script.
  explicit AdsRig(std::vector<Scene> scenes, const std::string& adsJson = "{}", const std::string& script = "",
                  std::uint64_t seed = 0) {
    registerAll();
    skyhop::PlayerManager::gameOver = false;
    skyhop::PlayerManager::winLevel = false;
    store = std::make_unique<RecordingStore>((dir.path() / "progress.db").string());
    std::vector<std::string> names;
    for (const auto& s : scenes) {
      names.push_back(s.name);
      dir.write(s.name + ".json", s.json);
    }
    rt = skytest::makeRuntime(dir.roster(names), &trace, seed);
    sky::installStore(store.get());  // into this run's context: it goes with the run
    std::string err;
    auto settings = sky::Settings::load(dir.write("settings.json", "{\"ads\": " + adsJson + "}"), &err);
    EXPECT_TRUE(settings) << err;
    addScript(script);
    auto sys = sky::makeAdsSystem(*rt, settings ? *settings : sky::Settings::empty(), player, &err);
    EXPECT_TRUE(sys) << err;
    ads = static_cast<sky::AdsSystem*>(sys.get());
    rt->addSystem(std::move(sys));
    ui = static_cast<sky::UiSystem*>(&rt->addSystem(sky::makeUiSystem(*rt, player)));
  }
  ~AdsRig() { rt.reset(); }

  sky::LocalAdsService& service() { return ads->service(); }
  std::int64_t frameCount() const { return sky::gameClock().frameCount(); }
  // Trace lines that start with `prefix` ("ad rewarded").
  std::vector<std::string> traced(const std::string& prefix) const {
    std::vector<std::string> v;
    for (const auto& l : trace)
      if (l.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
  }
  bool tracedAny(const std::string& prefix) const { return !traced(prefix).empty(); }

  skytest::SceneDir dir;
  std::unique_ptr<RecordingStore> store;
  std::vector<std::string> trace;
  sky::AdsSystem* ads = nullptr;
  sky::UiSystem* ui = nullptr;
};

}  // namespace adstest
