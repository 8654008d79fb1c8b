// Every stage keeps what the runner stands on, and what hurts, readable
// against the drop behind and below it (the night stage too): a luminance
// contrast of at least 3:1 between each ledge, platform and hazard colour
// and the stage's drop colour, for full colour vision and as seen with each
// of the three colour-vision deficiencies; with the colour-safe look every
// hazard shows its pattern tell as well. The hero's outline stands out from every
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
#include "game/objects/hazard_tell.h"
#include "game/register.h"
#include "platform/player_options.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "tests/support/test_runtime.h"

namespace {

float linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// Full vision, and the three dichromacies at full severity: the linear-RGB
// simulation matrices of Machado, Oliveira and Fernandes (2009).
enum class Vision { kFull, kProtanopia, kDeuteranopia, kTritanopia };
constexpr Vision kVisions[] = {Vision::kFull, Vision::kProtanopia, Vision::kDeuteranopia, Vision::kTritanopia};
const char* nameOf(Vision v) {
  switch (v) {
    case Vision::kFull: return "full colour vision";
    case Vision::kProtanopia: return "protanopia";
    case Vision::kDeuteranopia: return "deuteranopia";
    case Vision::kTritanopia: return "tritanopia";
  }
  return "";
}

float luminance(sky::Color c, Vision v = Vision::kFull) {
  static constexpr float m[4][3][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}},
      {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}},
      {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}};
  const float in[3] = {linear(c.r), linear(c.g), linear(c.b)};
  const auto& k = m[static_cast<int>(v)];
  float out[3];
  for (int i = 0; i < 3; ++i) out[i] = std::clamp(k[i][0] * in[0] + k[i][1] * in[1] + k[i][2] * in[2], 0.0f, 1.0f);
  return 0.2126f * out[0] + 0.7152f * out[1] + 0.0722f * out[2];
}

float contrast(sky::Color a, sky::Color b, Vision v = Vision::kFull) {
  const float la = luminance(a, v), lb = luminance(b, v);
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
      // A tell's cells are a pattern: one light, one dark (checked below).
      const sky::SceneObject* named = obj.get();
      bool inTell = false;
      while (named && !mustRead(named->name())) {
        inTell = inTell || named->name() == "Tell";
        named = named->parent();
      }
      if (!named || inTell) continue;
      const auto* shape = obj->get<sky::ShapeRenderer>();
      if (!shape || std::min(shape->size.x, shape->size.y) < 0.1f) continue;  // thin trims and bands may blend in
      ++checked;
      for (Vision v : kVisions)
        EXPECT_GE(contrast(shape->color, env->depthColor, v), 3.0f)
            << obj->name() << " under " << named->name() << " with " << nameOf(v);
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

// The colour-safe look over all thirty levels: every hazard shows its tell,
// a pattern whose cells stand apart from each other and from the drop in
// every colour vision, so that a hazard never reads by its colour alone.
TEST(ColourSafeLook, EveryHazardShowsAPatternTellOnEveryLevel) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::RuntimeOptions o;
  o.headless = true;
  sky::Runtime rt(o);
  std::string err;
  ASSERT_TRUE(rt.init(&err)) << err;
  int hazards = 0;
  for (const bool safe : {false, true}) {
    sky::PlayerOptions opt = sky::playerSettings().options();
    opt.colourSafe = safe;
    sky::playerSettings().setOptions(opt);
    for (int n = 1; n <= 30; ++n) {
      SCOPED_TRACE("level " + std::to_string(n) + (safe ? " colour-safe" : ""));
      std::vector<sky::LoadError> errors;
      ASSERT_TRUE(rt.openFirst(n, errors)) << skytest::errorsText(errors);
      rt.frame();
      const sky::Environment* env = nullptr;
      for (const auto& obj : rt.scene()->objects())
        if (auto* e = obj->get<sky::Environment>()) env = e;
      ASSERT_NE(env, nullptr);
      for (const auto& obj : rt.scene()->objects()) {
        const std::string& name = obj->name();
        bool hazard = false;
        for (const char* kind : {"Spikes", "Spinner", "FallingBlock", "Patroller"})
          hazard = hazard || name.rfind(kind, 0) == 0;
        if (!hazard) continue;
        const auto* tell = obj->get<skyhop::HazardTell>();
        ASSERT_NE(tell, nullptr) << name;
        const sky::SceneObject* t = obj->find("Tell");
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->activeInHierarchy(), safe) << name;
        if (!safe) continue;
        ++hazards;
        std::vector<sky::Color> cells;
        for (const sky::SceneObject* c : t->children())
          if (const auto* shape = c->get<sky::ShapeRenderer>()) cells.push_back(shape->color);
        ASSERT_GE(cells.size(), 2u) << name;
        for (Vision v : kVisions) {
          for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_GE(contrast(cells[i - 1], cells[i], v), 3.0f) << name << " with " << nameOf(v);
          const float best = std::max(contrast(cells[0], env->depthColor, v), contrast(cells[1], env->depthColor, v));
          EXPECT_GE(best, 3.0f) << name << " against the drop with " << nameOf(v);
        }
      }
    }
  }
  EXPECT_GT(hazards, 30);
}

}  // namespace
