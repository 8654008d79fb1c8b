// Every stage keeps what the runner stands on, and what hurts, readable
// against the drop behind and below it (the night stage too): a luminance
// contrast of at least 3:1 between each ledge, platform and hazard colour
// and the stage's drop colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "game/register.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "tests/support/test_runtime.h"

namespace {

float luminance(sky::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast(sky::Color a, sky::Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What the runner must read at a glance, by object name.
bool mustRead(const std::string& name) {
  for (const char* p : {"Ground", "Platform", "Vanish", "Spikes", "Spinner", "FallingBlock"})
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

TEST(StageLooks, LedgesPlatformsAndHazardsStandOutFromTheDrop) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::RuntimeOptions o;
  o.headless = true;
  sky::Runtime rt(o);
  std::string err;
  ASSERT_TRUE(rt.init(&err)) << err;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt.openFirst(n, errors)) << skytest::errorsText(errors);
    const sky::Environment* env = nullptr;
    for (const auto& obj : rt.scene()->objects())
      if (auto* e = obj->get<sky::Environment>()) env = e;
    ASSERT_NE(env, nullptr);
    int checked = 0;
    for (const auto& obj : rt.scene()->objects()) {
      // The part itself or, for looks kept on a child, its nearest named parent.
      const sky::SceneObject* named = obj.get();
      while (named && !mustRead(named->name())) named = named->parent();
      if (!named) continue;
      const auto* shape = obj->get<sky::ShapeRenderer>();
      if (!shape || std::min(shape->size.x, shape->size.y) < 0.1f) continue;  // thin trims and bands may blend in
      ++checked;
      EXPECT_GE(contrast(shape->color, env->depthColor), 3.0f) << obj->name() << " under " << named->name();
    }
    EXPECT_GT(checked, 10);
  }
}

}  // namespace
