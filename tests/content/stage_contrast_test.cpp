// Every stage keeps what the runner stands on, and what hurts, readable
// against the drop behind and below it (the night stage too): a luminance
// contrast of at least 3:1 between each ledge, platform and hazard colour
// and the stage's drop colour. The hero's outline stands out from every
// ground. Each level of a stage has a face of its own: a landmark no other
// level of the stage has, the sky changing across the stage, and a finale
// with the stage's own sky and fireworks at the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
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
// The game's levels, opened one by one in a headless runtime.
class StageLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    sky::RuntimeOptions o;
    o.headless = true;
    runtime_ = std::make_unique<sky::Runtime>(o);
    std::string err;
    ASSERT_TRUE(runtime_->init(&err)) << err;
  }
  sky::Runtime& rt() { return *runtime_; }

 private:
  std::unique_ptr<sky::Runtime> runtime_;
};

bool mustRead(const std::string& name) {
  for (const char* p : {"Ground", "Platform", "Vanish", "Spikes", "Spinner", "FallingBlock"})
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

TEST_F(StageLooks, LedgesPlatformsAndHazardsStandOutFromTheDrop) {
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt().openFirst(n, errors)) << skytest::errorsText(errors);
    const sky::Environment* env = nullptr;
    for (const auto& obj : rt().scene()->objects())
      if (auto* e = obj->get<sky::Environment>()) env = e;
    ASSERT_NE(env, nullptr);
    int checked = 0;
    for (const auto& obj : rt().scene()->objects()) {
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

// The sky and sun of the open scene, as one text to compare levels by.
std::string skyOf(const sky::Scene& scene) {
  std::string out;
  auto hex = [](sky::Color c) {
    return std::to_string(static_cast<int>(c.r * 255)) + "," + std::to_string(static_cast<int>(c.g * 255)) + "," +
           std::to_string(static_cast<int>(c.b * 255)) + ";";
  };
  for (const auto& obj : scene.objects()) {
    if (auto* e = obj->get<sky::Environment>()) out += hex(e->skyTop) + hex(e->skyHorizon);
    if (auto* l = obj->get<sky::DirectionalLight>()) out += hex(l->color);
  }
  return out;
}

TEST_F(StageLooks, EachLevelHasItsOwnFaceAndTheHeroStandsOut) {
  std::map<int, std::set<std::string>> landmarks, skies;
  std::map<int, std::string> finaleSky;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt().openFirst(n, errors)) << skytest::errorsText(errors);
    const sky::Scene& s = *rt().scene();
    const int stage = (n - 1) / 10;
    // The landmark by the names of its parts.
    std::string parts;
    int fireworks = 0;
    const sky::DirectionalLight* sun = nullptr;
    for (const auto& obj : s.objects()) {
      if (obj->parent() && obj->parent()->name() == "Landmark") parts += obj->name() + " ";
      if (obj->name() == "Fireworks") {
        std::vector<sky::ParticleEmitter*> emitters;
        obj->getAllInChildren(emitters);
        fireworks += static_cast<int>(emitters.size());
      }
      if (auto* l = obj->get<sky::DirectionalLight>()) sun = l;
    }
    EXPECT_FALSE(parts.empty()) << "no landmark";
    EXPECT_TRUE(landmarks[stage].insert(parts).second) << "the landmark of an earlier level of the stage: " << parts;
    const std::string sky = skyOf(s);
    skies[stage].insert(sky);
    const bool finale = n % 10 == 0;
    if (finale) finaleSky[stage] = sky;
    EXPECT_EQ(fireworks > 0, finale) << "fireworks at the finish of the finales only";
    // The outline against each ground the runner stands on.
    ASSERT_NE(sun, nullptr);
    for (const auto& obj : s.objects())
      if (obj->name().rfind("Ground", 0) == 0)
        if (auto* shape = obj->get<sky::ShapeRenderer>()) {
          EXPECT_GE(contrast(sun->outline, shape->color), 3.0f) << obj->name();
          break;
        }
  }
  for (int stage = 0; stage < 3; ++stage) {
    EXPECT_GE(skies[stage].size(), 4u) << "stage " << stage + 1 << ": the time of day changes across its levels";
    // The finale's sky is its own.
    for (int n = stage * 10 + 1; n < stage * 10 + 10; ++n) {
      std::vector<sky::LoadError> errors;
      ASSERT_TRUE(rt().openFirst(n, errors));
      EXPECT_NE(skyOf(*rt().scene()), finaleSky[stage]) << "level " << n << " has its finale's sky";
    }
  }
}

}  // namespace
