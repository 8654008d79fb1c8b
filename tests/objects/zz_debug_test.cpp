/*
 * Replays a level's solution script at a chosen frame rate and prints the runner's path, as a
 * tracing aid that asserts nothing. Environment variables steer it, and without DBG_LEVEL it skips
 * itself. The trace ends when the runner is gone or loses, when the scene changes, or after 200
 * seconds of play.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <algorithm>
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
    float yaw = 0;
    // Folded into 0 to 180, since a bar looks the same after half a turn: -90 becomes 270 and then
    // 90.
    if (const char* wn = std::getenv("DBG_WATCH")) if (auto* w = rig.find(wn)) { sky::Vec3 ax = w->rotation() * sky::Vec3(1,0,0); yaw = std::fmod(std::atan2(-ax.z, ax.x) * 57.29578f + 360.0f, 180.0f); }
    // About ten lines a second; the max keeps the modulo from dividing by zero below 10 fps.
    if (i % std::max(1, static_cast<int>(fps / 10)) == 0 || std::getenv("DBG_ALL")) std::printf("t %.4f x %.3f y %.3f go %d yaw %.2f\n", i / fps, p->position().x, p->position().y, (int)skyhop::PlayerManager::gameOver, yaw);
    if (skyhop::PlayerManager::gameOver) { std::printf("DEAD t %.2f x %.3f y %.3f\n", i / fps, p->position().x, p->position().y); break; }
    if (rig.sceneName() != "Level01") break;
  }
}
