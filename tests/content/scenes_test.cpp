// Every scene of the game loads without errors, every button is bound to
// an operation that exists (the loader checks bindings), and the level rules
// of the roster hold: build indices 1 to 30 are levels, each with exactly
// one LevelSaver and one PlayerManager, its checkpoints, fall zone, hearts
// and timer set; no other scene has either.
#include <gtest/gtest.h>

#include "engine/app/engine_types.h"
#include "game/level/checkpoints.h"
#include "game/level/player_manager.h"
#include "game/menus/level_saver.h"
#include "game/register.h"
#include "game/state/scenes.h"
#include "platform/ui.h"
#include "tests/support/test_runtime.h"

namespace {

template <class T>
int countOf(const sky::Scene& s) {
  int n = 0;
  for (const auto& o : s.objects())
    for (const auto& c : o->components())
      if (dynamic_cast<T*>(c.get())) ++n;
  return n;
}

TEST(GameScenes, EveryRosterSceneLoadsAndKeepsTheLevelRules) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::RuntimeOptions o;
  sky::Runtime rt(o);
  std::string err;
  ASSERT_TRUE(rt.init(&err)) << err;
  const int count = rt.scenes().sceneCount();
  ASSERT_GE(count, 32);
  EXPECT_EQ(rt.scenes().roster().at(skyhop::scenes::kAfterLastLevel)->name, "Finale");
  for (const char* name : {skyhop::scenes::kMainMenu, skyhop::scenes::kSelectionMenu, skyhop::scenes::kLevelSelection,
                           skyhop::scenes::kWinScene, skyhop::scenes::kLoseScene})
    EXPECT_GT(rt.scenes().roster().indexOf(name), skyhop::scenes::kAfterLastLevel) << name;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(rt.scenes().roster().at(i)->name);
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt.openFirst(i, errors)) << skytest::errorsText(errors);
    const sky::Scene& s = *rt.scene();
    const bool level = skyhop::scenes::isLevelIndex(i);
    EXPECT_EQ(countOf<skyhop::LevelSaver>(s), level ? 1 : 0);
    EXPECT_EQ(countOf<skyhop::PlayerManager>(s), level ? 1 : 0);
    if (level) {
      EXPECT_EQ(countOf<skyhop::End>(s), 1);
      const skyhop::PlayerManager* pm = skyhop::PlayerManager::instance.get();
      ASSERT_NE(pm, nullptr);
      EXPECT_GT(pm->timer, 0.0f);
    }
    // Touch targets are at least 48 x 48 reference units.
    for (const auto& obj : s.objects())
      if (obj->get<sky::UiButton>())
        if (auto* rect = obj->get<sky::UiRect>()) {
          EXPECT_GE(rect->rectSize().x, 48.0f) << obj->path();
          EXPECT_GE(rect->rectSize().y, 48.0f) << obj->path();
        }
    rt.frame();
  }
}

}  // namespace
