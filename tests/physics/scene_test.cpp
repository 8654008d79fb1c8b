// Physics components from scene files, run by the real headless runtime.
#include <bit>
#include <cstdint>

#include "tests/physics/physics_support.h"
#include "tests/support/test_runtime.h"

using namespace sky;
using physics_test::triggerLog;

namespace {

// Takes JSON through the loader into a live runtime and checks that field values reach the
// components, that a played level ends in the expected state and repeats exactly, and that faults
// come back as text with their path. SetUp registers the component types before a file naming them
// is loaded, and writes the roster each runtime is made from. Tests then open a scene by path,
// step frames and look objects up by name. Trigger lines gather in one process-wide log, so it is
// cleared before each test and each repeated run.
const std::string kFixtures = std::string(SKYHOP_TEST_DIR) + "/physics/fixtures/";

class PhysicsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    physics_test::registerTestTypes();
    triggerLog().clear();
    // The roster needs a scene to name, so an empty one serves; the scenes under test are opened
    // by path instead.
    dir_.write("Main.json", "{\"objects\": []}");
    roster_ = dir_.roster({"Main"});
  }
  // Returns null when loading fails, with the reasons left in `errors`. The caller must keep the
  // runtime alive while it uses pointers into its scene.
  std::unique_ptr<Runtime> open(const std::string& file, std::vector<LoadError>& errors) {
    auto rt = skytest::makeRuntime(roster_);
    if (!rt->scenes().openFile(kFixtures + file, errors)) return nullptr;
    return rt;
  }
  // Looks for the whole line anywhere in the log; order and repeats are not checked.
  static bool has(const std::string& line) {
    return std::find(triggerLog().begin(), triggerLog().end(), line) != triggerLog().end();
  }

  skytest::SceneDir dir_;
  std::string roster_;
};

TEST_F(PhysicsScene, LevelFileBuildsEveryPhysicsTypeAndPlays) {
  std::vector<LoadError> errors;
  auto rt = open("level.json", errors);
  ASSERT_TRUE(rt) << skytest::errorsText(errors);
  Scene& s = *rt->scene();
  auto* player = s.find("Player")->get<CharacterBody>();
  ASSERT_NE(player, nullptr);
  EXPECT_FLOAT_EQ(player->stepOffset, 0.3f);
  EXPECT_FLOAT_EQ(player->skinWidth, 0.02f);
  // Walker's own default is every layer but 9, so this value can only have come from the file.
  EXPECT_EQ(s.find("Player")->get<physics_test::Walker>()->groundLayer.bits, 1u << 8);
  EXPECT_TRUE(s.find("Stars/Star2")->get<SphereCollider>()->isTrigger);
  EXPECT_EQ(s.find("Stars/Star2")->get<SphereCollider>()->center, Vec3(0, -0.1f, 0));
  EXPECT_TRUE(s.find("Block")->get<PhysicsBody>()->isKinematic);
  EXPECT_FLOAT_EQ(s.find("Pill")->get<CapsuleCollider>()->height, 1.2f);
  EXPECT_EQ(s.find("Strip/Item")->get<BoxCollider2D>()->offset, Vec2(0, 0.5f));

  rt->runFrames(400);
  // Walked over the low step, picked up the stars on the way, released the
  // block and stopped at the wall.
  const Vec3 p = s.find("Player")->position();
  // 14 less the capsule radius 0.5 and the skin width 0.02 gives 13.48.
  EXPECT_NEAR(p.x, 14.0f - 0.5f - 0.02f, 0.03f);
  EXPECT_NEAR(p.y, 1.02f, 0.03f);
  EXPECT_EQ(s.find("Stars/Star1"), nullptr);
  EXPECT_EQ(s.find("Stars/Star2"), nullptr);
  EXPECT_NE(s.find("Stars/Star3"), nullptr);
  EXPECT_TRUE(has("star1 enter Player"));
  EXPECT_TRUE(has("release enter Player"));
  EXPECT_FALSE(has("star3 enter Player"));
  // The flag was true after loading, so the release hook has cleared it, which lets the block
  // fall.
  EXPECT_FALSE(s.find("Block")->get<PhysicsBody>()->isKinematic);
  EXPECT_LT(s.find("Block")->position().y, 3.0f);
  // The crates, the ball and the pill fell behind the wall; the crates lie
  // still (round things may still roll).
  for (const char* name : {"Crate1", "Crate2", "Ball", "Pill"}) {
    SCOPED_TRACE(name);
    const SceneObject* o = s.find(name);
    EXPECT_GT(o->position().x, 15.0f);
    EXPECT_LT(o->position().y, 1.3f);
    if (o->get<BoxCollider>()) {
      EXPECT_LT(glm::length(o->get<PhysicsBody>()->velocity()), 0.05f);
    }
  }

  // A copy of a template made at run time joins the world.
  const Template* crate = rt->scenes().files().get(kFixtures + "level.json", errors)->findTemplate("Crate");
  ASSERT_NE(crate, nullptr);
  SceneObject* copy = instantiate(TemplateRef{crate}, {-5, 6, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  rt->runFrames(90);
  // Coming to rest at 0.25 after starting at y = 6 shows that the copy both falls and collides.
  EXPECT_NEAR(copy->position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsScene, TwoRunsOfTheSameLevelAreBitIdentical) {
  // Each call builds its own runtime, so the second run inherits no objects from the first. A
  // failed ASSERT here leaves only the lambda; the test body carries on with whatever was
  // collected.
  auto run = [&](std::vector<std::uint32_t>& bits, std::vector<std::string>& log) {
    triggerLog().clear();
    std::vector<LoadError> errors;
    auto rt = open("level.json", errors);
    ASSERT_TRUE(rt) << skytest::errorsText(errors);
    for (int i = 0; i < 300; ++i) {
      rt->frame();
      for (const char* name : {"Player", "Block", "Crate1", "Crate2", "Ball", "Pill", "Platform"}) {
        const SceneObject* o = rt->scene()->find(name);
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        // Raw bits are stricter than float comparison: 0.0 and -0.0 differ, while equal NaN
        // patterns match. 300 frames of 7 objects with 7 floats give 14700 entries, and the state
        // hash adds one.
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) bits.push_back(std::bit_cast<std::uint32_t>(f));
      }
    }
    bits.push_back(static_cast<std::uint32_t>(rt->stateHash()));
    log = triggerLog();
  };
  std::vector<std::uint32_t> a, b;
  std::vector<std::string> logA, logB;
  run(a, logA);
  run(b, logB);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b) << "placements differ between two runs";
  EXPECT_EQ(logA, logB);
  // Two empty logs would also compare equal, so this proves that triggers fired at all.
  EXPECT_FALSE(logA.empty());
}

TEST_F(PhysicsScene, BadPhysicsFieldsAreReportedWithFileAndPath) {
  std::vector<LoadError> errors;
  EXPECT_FALSE(open("bad_fields.json", errors));
  const std::string text = skytest::errorsText(errors);
  EXPECT_NE(text.find("bad_fields.json: /templates/Bad/components/0/radius: expected a number"), std::string::npos)
      << text;
  // Emptied so that the second text holds messages from the second load alone.
  errors.clear();
  // The template is fine once fixed; the objects still report their faults.
  dir_.write("bad_objects.json", R"({"objects": [
    {"name": "A", "components": [{"type": "BoxCollider", "size": [1, 1]}]},
    {"name": "B", "components": [{"type": "CharacterBody", "stepOfset": 0.3}]},
    {"name": "C", "components": [{"type": "PhysicsBody", "isKinematic": 1}]}]})");
  // open() prefixes the fixtures folder, but this file lies in the temporary one, so the runtime
  // is made directly.
  auto rt = skytest::makeRuntime(roster_);
  // One load must report all three objects, so the loader may not stop at the first fault.
  EXPECT_FALSE(rt->scenes().openFile((dir_.path() / "bad_objects.json").string(), errors));
  const std::string t2 = skytest::errorsText(errors);
  EXPECT_NE(t2.find("/objects/0/components/0/size: expected [x, y, z]"), std::string::npos) << t2;
  // A misspelt field is an error and not silently ignored, which would leave the default in force.
  EXPECT_NE(t2.find("/objects/1/components/0/stepOfset: unknown field 'stepOfset' of CharacterBody"), std::string::npos)
      << t2;
  // The number 1 is not accepted as true.
  EXPECT_NE(t2.find("/objects/2/components/0/isKinematic: expected true or false"), std::string::npos) << t2;
}

}  // namespace
