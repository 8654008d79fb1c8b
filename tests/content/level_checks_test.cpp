// What every level must keep, checked on the loaded scenes with the real
// physics world: checkpoints stand on solid ground and come in the order
// the level passes them, the fall zone lies below the whole run, the time
// limit follows the bot's measured time, and from level 4 on there is an
// optional route with extra stars and a watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "game/level/camera_controller.h"
#include "game/level/checkpoints.h"
#include "game/level/player_manager.h"
#include "game/objects/moving_plat.h"
#include "game/objects/props.h"
#include "game/register.h"
#include "game/state/tags.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/test_runtime.h"

namespace {

constexpr sky::LayerMask kGround{1u << 8};

nlohmann::json levelStats() {
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/stats.json");
  return nlohmann::json::parse(in, nullptr, false);
}

// Solid ground stays put: no mover, no vanishing floor, no falling block.
bool isSolidGround(const sky::SceneObject& o) {
  if (o.get<skyhop::MovingPlat>() || o.get<skyhop::FallDownPark>()) return false;
  const auto* body = o.get<sky::PhysicsBody>();
  return !body;
}

int countTagged(const sky::Scene& s, const char* tag) {
  int n = 0;
  for (const auto& o : s.objects())
    if (o->compareTag(tag)) ++n;
  return n;
}

TEST(LevelContent, CheckpointsFallZoneLimitsAndRoutesHold) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  const nlohmann::json stats = levelStats();
  ASSERT_TRUE(stats.is_object()) << "assets/levels/stats.json is missing or broken";
  sky::RuntimeOptions o;
  o.headless = true;
  sky::Runtime rt(o);
  std::string err;
  ASSERT_TRUE(rt.init(&err)) << err;
  for (int n = 1; n <= 30; ++n) {
    char key[24];  // room for any int: -O1 builds warn of a cut otherwise
    std::snprintf(key, sizeof key, "level_%02d", n);
    SCOPED_TRACE(key);
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt.openFirst(n, errors)) << skytest::errorsText(errors);
    rt.frame();
    const sky::Scene& s = *rt.scene();

    // Checkpoints: on solid ground, and the fall zone's four slots in the
    // order the run passes them.
    const skyhop::End* end = nullptr;
    for (const auto& obj : s.objects())
      if (auto* e = obj->get<skyhop::End>()) end = e;
    ASSERT_NE(end, nullptr);
    float lastX = -1e9f;
    for (const auto* ref : {&end->revive1, &end->revive2, &end->revive3, &end->revive4}) {
      const sky::SceneObject* cp = ref->get();
      ASSERT_NE(cp, nullptr);
      const sky::Vec3 p = cp->position();
      EXPECT_GE(p.x, lastX) << cp->path() << " comes before the checkpoint in the slot before it";
      lastX = p.x;
      sky::physics::RayHit hit;
      ASSERT_TRUE(sky::physics::raycast(p + sky::Vec3{0.0f, 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.0f, kGround, &hit))
          << cp->path() << " at x " << p.x << " has no ground under it";
      EXPECT_NEAR(hit.point.y, p.y, 0.05f) << cp->path();
      EXPECT_TRUE(isSolidGround(hit.collider->object()))
          << cp->path() << " stands on " << hit.collider->object().path();
    }

    // The fall zone spans the run and lies below everything solid, near
    // enough that a fall ends soon.
    const sky::SceneObject& zone = end->object();
    const auto* box = zone.get<sky::BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger);
    const sky::Vec3 zc = zone.position() + box->center;
    const float zoneTop = zc.y + box->size.y / 2.0f;
    const sky::SceneObject* wallL = sky::findObject("Level/WallLeft");
    const sky::SceneObject* wallR = sky::findObject("Level/WallRight");
    ASSERT_TRUE(wallL && wallR);
    EXPECT_LE(zc.x - box->size.x / 2.0f, wallL->position().x);
    EXPECT_GE(zc.x + box->size.x / 2.0f, wallR->position().x);
    float lowest = 1e9f;
    for (float x = wallL->position().x + 0.75f; x < wallR->position().x - 0.75f; x += 0.25f) {
      sky::physics::RayHit hit;
      const bool ground = sky::physics::raycast({x, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 200.0f, kGround, &hit);
      if (ground) {
        EXPECT_GT(hit.point.y, zoneTop + 2.0f) << "ground at x " << x << " is not above the fall zone";
        lowest = std::min(lowest, hit.point.y);
      }
    }
    EXPECT_GT(zoneTop, lowest - 10.0f) << "the fall zone is too far below the run";

    // The camera follows a point ahead of the runner, so the runner stands
    // left of centre; its band shows the start wall and the finish line.
    const skyhop::CameraController* cam = nullptr;
    for (const auto& obj : s.objects())
      if (auto* c = obj->get<skyhop::CameraController>()) cam = c;
    ASSERT_NE(cam, nullptr);
    const sky::SceneObject* target = cam->target.get();
    const sky::SceneObject* player = sky::findObject("Player");
    ASSERT_TRUE(target && player);
    EXPECT_GT(target->position().x - player->position().x, 2.0f) << "the camera does not look ahead";
    const auto* view = cam->object().get<sky::Camera>();
    ASSERT_NE(view, nullptr);
    const float halfWidth =
        (cam->object().position().z - player->position().z) * std::tan(view->fov * 3.14159265f / 360.0f) * 16.0f / 9.0f;
    const sky::SceneObject* finish = nullptr;
    for (const auto& obj : s.objects())
      if (obj->compareTag(skyhop::tags::kFinish)) finish = obj.get();
    ASSERT_NE(finish, nullptr);
    EXPECT_LT(std::abs(finish->position().x - cam->max), halfWidth - 2.0f) << "the finish is off screen at the end";
    EXPECT_LT(cam->min - halfWidth, wallL->position().x + 1.0f) << "the start wall is off screen";

    // The time limit: 1.8 times the bot's time plus 10 s, rounded up to
    // 5 s, and at least a minute.
    ASSERT_TRUE(stats.contains(key));
    const double bot = stats[key].value("botSeconds", 0.0);
    ASSERT_GT(bot, 0.0);
    const auto* pm = skyhop::PlayerManager::instance.get();
    ASSERT_NE(pm, nullptr);
    const double want = std::max(60.0, std::ceil((1.8 * bot + 10.0) / 5.0) * 5.0);
    EXPECT_NEAR(pm->timer, want, 0.1) << "bot time " << bot;  // one frame has run

    // Stars: the bot's two passes saw the level's own count; from level 4
    // on an optional route holds more stars and a watch.
    const int stars = countTagged(s, skyhop::tags::kStar);
    EXPECT_EQ(stats[key].value("totalStars", -1), stars);
    if (n >= 4) {
      EXPECT_LT(stats[key].value("mainStars", 0), stars) << "no stars off the main route";
      EXPECT_GE(countTagged(s, skyhop::tags::kWatch), 1);
    }
  }
}

}  // namespace
