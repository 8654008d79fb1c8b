/*
 * Plays the first level with a small scripted runner and prints its position, speed and coins
 * along the way. An input hook looks at the character and the moving platform, picks an axis and a
 * jump for the frame, and moves through numbered phases kept outside the hook. The main loop
 * advances frames until the scene changes or 3000 frames have passed, printing on every fifteenth
 * pass. The input system must exist before the level opens; its creation is the one thing
 * asserted, and the rest is for reading.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "game/level/player_controller.h"
#include "game/level/game_manager.h"
#include "game/objects/moving_plat.h"
#include "tests/level/level_rig.h"

TEST(ZzBot, Explore) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  std::string err;
  auto input = sky::makeInputSystem(*rig.rt, sky::Settings::empty(), nullptr, "/tmp/level01_bot.input", &err);
  ASSERT_TRUE(input) << err;
  int phase = 0;
  bool jumped = false, dbl = false;
  rig.onInput([&] {
    auto* p = rig.find("Player");
    if (!p) return;
    auto* pc = p->get<skyhop::PlayerController>();
    auto* plat = rig.find("Level/MovingPlatform");
    const float x = p->position().x;
    float axis = 0;
    bool press = false;
    // Phase 0 runs to x = 12.5, 1 waits for the platform to rest on the near side, 2 steps onto
    // it, 3 stands still while it carries the character past 18.45, and 4 runs on, jumping inside
    // fixed stretches.
    switch (phase) {
      case 0: axis = 1; if (x >= 12.5f) phase = 1; break;
      case 1: axis = 0; if (plat->get<skyhop::MovingPlat>()->waiting() && plat->position().x < 15.6f) phase = 2; break;
      case 2: axis = 1; if (x >= 15.0f) phase = 3; break;
      case 3: axis = 0; if (plat->position().x > 18.45f) phase = 4; break;
      case 4: axis = 1;
        // One ground jump per stretch, then one double jump when the rise has slowed to 0.5,
        // except in the last stretch. Standing again outside the stretches rearms the jump.
        if ((x >= 25.2f && x < 26.0f) || (x >= 33.2f && x < 34.0f) || (x >= 51.3f && x < 52.0f)) {
          if (!jumped) { press = true; jumped = true; dbl = false; }
          else if (!dbl && pc->velocity().y <= 0.5f && !(x >= 51.3f)) { press = true; dbl = true; }
        } else if (pc->velocity().y == -1.0f) { jumped = false; }
        break;
    }
    leveltest::holdAxis(axis);
    static bool wasPressed = false;
    if (press) leveltest::pressJump(); else if (wasPressed) leveltest::releaseJump();
    wasPressed = press;
  });
  rig.rt->addSystem(std::move(input));
  rig.open();
  for (int i = 0; i < 3000 && rig.sceneName() == "Level"; ++i) {
    rig.frame();
    if (rig.sceneName() != "Level") break;
    auto* p = rig.find("Player");
    if (i % 15 == 0) std::printf("f%lld x=%.2f y=%.2f z=%.2f ph=%d vy=%.2f coins=%d\n", (long long)rig.frameCount(), p->position().x, p->position().y, p->position().z, phase,
      p->get<skyhop::PlayerController>()->velocity().y, skyhop::GameManager::instance->CointCount);
  }
  rig.rt->endRun();
  std::printf("scene %s frame %lld coins %d\n", rig.sceneName().c_str(), (long long)rig.frameCount(), rig.stored("EarnedCoin"));
}
