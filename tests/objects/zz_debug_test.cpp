#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "tests/level/level_rig.h"
#include "engine/core/scene.h"
TEST(ZzDebug, Trace) {
  const char* lv = std::getenv("DBG_LEVEL");
  const char* fpsS = std::getenv("DBG_FPS");
  if (!lv) GTEST_SKIP();
  float fps = fpsS ? std::atof(fpsS) : 60.0f;
  leveltest::LevelRig rig(leveltest::sceneAsset(std::string("level_") + lv + ".json"), {}, fps);
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + lv + ".txt");
  std::stringstream ss; ss << in.rdbuf();
  rig.script(ss.str());
  rig.open();
  for (int i = 0; i < 200 * fps; ++i) {
    rig.frame();
    sky::SceneObject* p = nullptr;
    for (const auto& o : rig.rt->scene()->objects()) if (o->compareTag("Player") && !o->destroyPending()) p = o.get();
    if (!p) { std::printf("no player, scene %s\n", rig.sceneName().c_str()); break; }
    if (i % static_cast<int>(fps / 10) == 0) std::printf("t %.2f x %.3f y %.3f go %d\n", i / fps, p->position().x, p->position().y, (int)skyhop::PlayerManager::gameOver);
    if (skyhop::PlayerManager::gameOver) { std::printf("DEAD t %.2f x %.3f y %.3f\n", i / fps, p->position().x, p->position().y); break; }
    if (rig.sceneName() != "Level01") break;
  }
}
