// Animation driver: the character's controller file, triggers and state
// names, exit times, final states, poses of the model's parts, and the
// controller file checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_types.h"
#include "engine/core/log_sink.h"
#include "engine/render/register.h"
#include "engine/scene/assets.h"
#include "platform/animation.h"
#include "tests/support/test_runtime.h"

namespace {

using sky::AnimationDriver;

// An id is computed from the name alone, with no controller loaded, so these constants can be
// filled once before any test runs and handed to the setters and to paramIndexOf.
const int kDie = AnimationDriver::idOf("die");
const int kGrounded = AnimationDriver::idOf("isGrounded");
const int kSpeed = AnimationDriver::idOf("speed");
const int kWin = AnimationDriver::idOf("win");
const int kDoubleJump = AnimationDriver::idOf("doubleJump");
const int kFireBall = AnimationDriver::idOf("fireBallAttack");

// A small jointed model for the state tests. The driver sits on Player and is pointed at
// Player/Model, while the limbs lie one level deeper under Body. Body rests at y 0.5 with no
// rotation, and the pose test measures against both. It has no elbows or knees; tests that need
// those use heroScene().
constexpr const char* kCharacter = R"({"objects": [
  {"name": "Player", "components": [{"type": "AnimationDriver", "controller": "animations/character.json",
                                     "model": "Player/Model"}],
   "children": [{"name": "Model", "children": [
     {"name": "Body", "position": [0, 0.5, 0], "children": [
       {"name": "Head", "position": [0, 0.6, 0]},
       {"name": "ArmL", "position": [-0.4, 0.3, 0]}, {"name": "ArmR", "position": [0.4, 0.3, 0]},
       {"name": "LegL", "position": [-0.15, -0.3, 0]}, {"name": "LegR", "position": [0.15, -0.3, 0]}]}]}]}]})";

// Each test gets a fresh fixture, and with it its own scene directory. SetUp prepares the
// component types and a roster with the single scene Main; open() then fills in that scene and
// starts a runtime on it.
class Anim : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before open(), since the scenes name the AnimationDriver type. It runs again for
    // each test in the process, so registration has to bear being repeated.
    sky::registerAnimationTypes();
    dir.roster({"Main"});
  }
  // Writes the scene text as Main.json and opens roster entry 0. Without errorsOut a failed load
  // fails the test; with it the errors go to the caller, who decides what was expected. The
  // runtime is returned in both cases.
  std::unique_ptr<sky::Runtime> open(const std::string& scene, std::vector<sky::LoadError>* errorsOut = nullptr) {
    dir.write("Main.json", scene);
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    const bool ok = rt->openFirst(0, errors);
    if (errorsOut)
      *errorsOut = errors;
    else
      EXPECT_TRUE(ok) << skytest::errorsText(errors);
    return rt;
  }
  // Needs a loaded scene with an object Player that carries a driver; neither lookup is checked.
  // The reference lasts no longer than the runtime's scene, so take it again after opening another
  // runtime.
  static AnimationDriver& driver(sky::Runtime& rt) { return *rt.scene()->find("Player")->get<AnimationDriver>(); }
  // Frames until the state is no longer `name` (at most `limit`).
  static int framesIn(sky::Runtime& rt, const std::string& name, int limit = 600) {
    // The state is tested before each frame, so the result is 0 if the driver is not in that state
    // at the call. A state that does not end gives back the limit, which lets the caller's check
    // fail instead of looping for ever.
    int n = 0;
    while (n < limit && driver(rt).isCurrentState(name)) {
      rt.frame();
      ++n;
    }
    return n;
  }
  skytest::SceneDir dir;
};

TEST_F(Anim, ParameterIdentifiersAreStableAndDistinct) {
  EXPECT_EQ(AnimationDriver::idOf("speed"), kSpeed);
  // The name is put together at run time, so equal ids here show that the characters count and not
  // the address of a literal.
  EXPECT_EQ(AnimationDriver::idOf(std::string("spe") + "ed"), kSpeed);
  const std::vector<int> ids = {kDie, kGrounded, kSpeed, kWin, kDoubleJump, kFireBall};
  // Starting j after i compares each pair once: six ids give 15 comparisons, and no id is compared
  // with itself.
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
}

TEST_F(Anim, CharacterControllerDefinesTheSixParametersAndItsStates) {
  std::string err;
  // The test does not own this controller and does not free it. A null result comes with the
  // reason in err.
  const sky::AnimationController* c = sky::loadAnimationController("animations/character.json", &err);
  ASSERT_NE(c, nullptr) << err;
  using T = sky::AnimationController::ParamType;
  const std::vector<std::pair<int, T>> want = {{kDie, T::kTrigger},        {kGrounded, T::kBool},
                                               {kSpeed, T::kFloat},        {kWin, T::kTrigger},
                                               {kDoubleJump, T::kTrigger}, {kFireBall, T::kTrigger}};
  for (const auto& [id, type] : want) {
    const int i = c->paramIndexOf(id);
    // A negative index means the parameter is unknown. The test has to stop here, because the cast
    // to size_t below would turn -1 into a huge index.
    ASSERT_GE(i, 0);
    EXPECT_EQ(c->params()[static_cast<std::size_t>(i)].type, type) << c->params()[static_cast<std::size_t>(i)].name;
  }
  // A lower bound on the states: each of these must exist, and further ones in the file do no
  // harm.
  for (const char* s : {"Idle", "Run", "Jump", "Double Jump", "Fall", "Land", "Fireball Attack", "Die", "Win"})
    EXPECT_GE(c->stateIndex(s), 0) << s;
  EXPECT_EQ(c->states()[static_cast<std::size_t>(c->defaultState())].name, "Idle");
}

TEST_F(Anim, FireballAttackStartsOnItsTriggerAndEndsByItself) {
  auto rt = open(kCharacter);
  rt->frame();
  AnimationDriver& a = driver(*rt);
  EXPECT_EQ(a.currentStateName(), "Idle");

  // Setting a trigger does not change the state by itself. It stays set until a frame evaluates
  // the transitions and one of them takes it.
  a.setTrigger(kFireBall);
  EXPECT_TRUE(a.triggerSet(kFireBall));
  rt->frame();
  EXPECT_TRUE(a.isCurrentState("Fireball Attack"));
  EXPECT_FALSE(a.triggerSet(kFireBall)) << "used up by the transition";
  // The state lasts its length (0.5 s, 30 frames at 60 fps) and returns to Idle.
  const int frames = framesIn(*rt, "Fireball Attack");
  // 0.5 s at 60 fps is 30 frames, and the range admits one more. The frame that entered the state
  // ran before the count began.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  EXPECT_EQ(a.currentStateName(), "Idle");

  // Running when it ends: back to Run instead.
  a.setFloat(kSpeed, 1.0f);
  rt->frame();
  EXPECT_EQ(a.currentStateName(), "Run");
  a.setTrigger(kFireBall);
  rt->frame();
  EXPECT_TRUE(a.isCurrentState("Fireball Attack"));
  // The count is not needed here. Should the attack fail to end, framesIn gives up at its limit
  // and the state check below fails.
  framesIn(*rt, "Fireball Attack");
  EXPECT_EQ(a.currentStateName(), "Run");
}

TEST_F(Anim, GroundSpeedAndJumpsMoveBetweenStates) {
  auto rt = open(kCharacter);
  rt->frame();
  AnimationDriver& a = driver(*rt);
  struct Step {
    const char* what;
    std::function<void()> act;
    int frames;
    const char* state;
  };
  // The steps form one continuous run, so each starts in the state the one before left. Parameters
  // persist as well: speed stays 0.8 through the air, which is why the first landing ends in Run,
  // and after it is set to 0 the second ends in Idle.
  const std::vector<Step> steps = {
      {"run", [&] { a.setFloat(kSpeed, 0.8f); }, 1, "Run"},
      {"leave the ground", [&] { a.setBool(kGrounded, false); }, 1, "Jump"},
      {"jump ends by itself", [] {}, 25, "Fall"},
      {"double jump in the air", [&] { a.setTrigger(kDoubleJump); }, 1, "Double Jump"},
      {"double jump ends by itself", [] {}, 28, "Fall"},
      {"land while running: a squash first", [&] { a.setBool(kGrounded, true); }, 1, "Land"},
      {"the squash ends in the run", [] {}, 10, "Run"},
      {"stop", [&] { a.setFloat(kSpeed, 0.0f); }, 1, "Idle"},
      {"walk off a ledge", [&] { a.setBool(kGrounded, false); }, 1, "Jump"},
      {"land at once", [&] { a.setBool(kGrounded, true); }, 1, "Land"},
      {"the squash ends standing", [] {}, 13, "Idle"},
  };
  // The change is made before the frames run, so the first frame of a step already sees it. Just
  // the state after the last frame is compared, so a frame count must be long enough to leave the
  // old state and short enough not to leave the expected one.
  for (const auto& s : steps) {
    s.act();
    rt->runFrames(s.frames);
    EXPECT_EQ(a.currentStateName(), s.state) << s.what;
  }
}

TEST_F(Anim, DieAndWinAreFinalAndDieWinsATie) {
  auto rt = open(kCharacter);
  rt->frame();
  AnimationDriver& a = driver(*rt);
  // Both triggers are set before the same frame, so a single evaluation has to choose between
  // them.
  a.setTrigger(kDie);
  a.setTrigger(kWin);
  rt->frame();
  EXPECT_EQ(a.currentStateName(), "Die");
  a.setFloat(kSpeed, 1.0f);
  a.setTrigger(kFireBall);
  // 120 frames are 2 s, four times the length of the attack, so a delayed way out of Die would
  // show as well.
  rt->runFrames(120);
  EXPECT_EQ(a.currentStateName(), "Die");

  // The first runtime goes before open() overwrites Main.json. From here on the reference a is
  // dead, hence the new name b for the second driver.
  rt.reset();
  auto rt2 = open(kCharacter);
  rt2->frame();
  AnimationDriver& b = driver(*rt2);
  b.setTrigger(kWin);
  rt2->frame();
  EXPECT_EQ(b.currentStateName(), "Win");
  b.setTrigger(kDie);
  rt2->runFrames(10);
  EXPECT_EQ(b.currentStateName(), "Win");
}

TEST_F(Anim, StatesPoseTheModelsPartsAndBlendBackToRest) {
  auto rt = open(kCharacter);
  rt->frame();
  AnimationDriver& a = driver(*rt);
  sky::SceneObject* legL = rt->scene()->find("Player/Model/Body/LegL");
  sky::SceneObject* legR = rt->scene()->find("Player/Model/Body/LegR");
  sky::SceneObject* armL = rt->scene()->find("Player/Model/Body/ArmL");
  sky::SceneObject* body = rt->scene()->find("Player/Model/Body");
  ASSERT_TRUE(legL && legR && armL && body);
  // A copy, taken before the run starts, so that posing the leg later does not change it.
  const sky::Quat rest = legL->localRotation();

  a.setFloat(kSpeed, 1.0f);
  // 8 frames are 0.133 s, or about 0.27 of a cycle at 2 Hz. That is close to the quarter where a
  // sine peaks, so the swing is near its widest.
  rt->runFrames(8);  // a quarter of a stride at 2 Hz: legs swung apart
  ASSERT_EQ(a.currentStateName(), "Run");
  auto pitch = [](const sky::SceneObject* o) {
    const float x = sky::eulerDegFromQuat(o->localRotation()).x;
    // Brings angles above 180 to the negative side, for example 350 to -10. The sign checks below
    // multiply two pitches and would miss an opposite swing without this.
    return x > 180.0f ? x - 360.0f : x;
  };
  const float l = pitch(legL);
  const float r = pitch(legR);
  EXPECT_GT(std::fabs(l), 20.0f);
  EXPECT_LT(l * r, 0.0f) << "legs swing in opposite phase";
  // Together with the opposite signs this asks for a wide stride: 60 degrees between the legs,
  // such as 30 forward and 30 back.
  EXPECT_GT(std::fabs(l - r), 60.0f);
  EXPECT_LT(l * pitch(armL), 0.0f) << "each arm swings against the leg on its side";
  EXPECT_NE(body->localPosition().y, 0.5f) << "the body bobs";

  a.setFloat(kSpeed, 0.0f);
  rt->runFrames(30);  // Idle, after its blend
  EXPECT_EQ(a.currentStateName(), "Idle");
  // The current rotation times the inverse of the rest rotation is what remains between them; its
  // angle, in radians, is 0 when the leg is fully back.
  EXPECT_LT(glm::angle(legL->localRotation() * glm::inverse(rest)), 1e-3f);
  EXPECT_NEAR(body->localPosition().x, 0.0f, 1e-6f);

  // Double jump spins the body once over the state and ends upright.
  a.setBool(kGrounded, false);
  // One frame off the ground comes first, so that the trigger arrives in the air.
  rt->frame();
  a.setTrigger(kDoubleJump);
  // 13 frames are about 0.22 s, near the middle of a state that the step table above sees finished
  // within 28 frames.
  rt->runFrames(13);
  ASSERT_EQ(a.currentStateName(), "Double Jump");
  // The body has no rotation of its own in the scene, so its angle is measured from upright. Half
  // a turn is about 3.14 rad; 2 rad leaves room for easing and for the exact frame.
  EXPECT_GT(glm::angle(body->localRotation()), 2.0f) << "half way round";
}

// The hero as the levels have it: the model of the player template under a
// driver, so that every jointed part the controller poses is there.
std::string heroScene() {
  std::string text;
  const auto path = sky::resolveAssetPath("scenes/templates/player.json", nullptr);
  // An ASSERT cannot be used in a function that returns a value, so a failure here does not stop
  // it. Parsing the empty text below then throws, which ends the test. An unresolved path is not
  // dereferenced, as && stops first.
  EXPECT_TRUE(path && sky::readWholeFile(*path, text));
  const nlohmann::json doc = nlohmann::json::parse(text);
  // Stays null if the template has no child named Model.
  nlohmann::json model;
  for (const auto& c : doc["templates"]["Player"]["children"])
    if (c["name"] == "Model") model = c;
  nlohmann::json driver = {
      {"type", "AnimationDriver"}, {"controller", "animations/character.json"}, {"model", "Player/Model"}};
  // json::array is spelled out because a braced list alone may be read as something other than a
  // one-element array.
  nlohmann::json player = {{"name", "Player"},
                           {"components", nlohmann::json::array({driver})},
                           {"children", nlohmann::json::array({model})}};
  return nlohmann::json{{"objects", nlohmann::json::array({player})}}.dump();
}

// Searches depth first: a child is compared before its own subtree is entered, and the first match
// is returned. The root itself is not compared. A null root gives null, so the result of find()
// can be passed straight in.
sky::SceneObject* below(sky::SceneObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (sky::SceneObject* c : root->children()) {
    if (c->name() == name) return c;
    if (sky::SceneObject* f = below(c, name)) return f;
  }
  return nullptr;
}

// A part the controller names but the model lacks is skipped without a
// word, so a renamed joint would quietly stop moving.
TEST_F(Anim, TheHerosModelHasEveryPartTheControllerPoses) {
  std::string err;
  const sky::AnimationController* c = sky::loadAnimationController("animations/character.json", &err);
  ASSERT_NE(c, nullptr) << err;
  std::set<std::string> names;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    // An object without a name adds an empty string, and one without children ends the recursion
    // through the empty array below.
    names.insert(o.value("name", ""));
    for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
  };
  // The parsed document is a temporary, but it lives until walk has returned, and names holds
  // copies.
  walk(nlohmann::json::parse(heroScene())["objects"][0]);
  // Compares names alone; where in the tree a part hangs is not looked at.
  for (const auto& part : c->parts()) EXPECT_TRUE(names.count(part)) << part;
}

TEST_F(Anim, APoseDependsOnTimeNotOnTheFrameRate) {
  sky::registerRenderTypes();  // the model's shapes
  // Parameter changes at fixed times, through every state: run, take-off,
  // fall, double jump, landing into the run (an exit time), idle, the
  // attack and its end (an exit time), and the win.
  struct Event {
    float at;
    std::function<void(AnimationDriver&)> act;
  };
  const std::vector<Event> events = {
      {0.5f, [](AnimationDriver& a) { a.setFloat(kSpeed, 1.0f); }},
      {1.5f, [](AnimationDriver& a) { a.setBool(kGrounded, false); }},
      {2.0f, [](AnimationDriver& a) { a.setTrigger(kDoubleJump); }},
      {3.0f, [](AnimationDriver& a) { a.setBool(kGrounded, true); }},
      {3.5f, [](AnimationDriver& a) { a.setFloat(kSpeed, 0.0f); }},
      {4.0f, [](AnimationDriver& a) { a.setTrigger(kFireBall); }},
      {5.0f, [](AnimationDriver& a) { a.setTrigger(kWin); }},
  };
  // What one run looked like at one sample time: the state, and for each part a vector and a
  // rotation.
  struct Sample {
    std::string state;
    std::map<std::string, std::pair<sky::Vec3, sky::Quat>> parts;
  };
  const std::vector<std::string> names = {"Body", "Head", "ArmL", "ElbowL", "ArmR", "LegL", "KneeL", "LegR", "KneeR"};
  // Plays the whole event list at one frame rate and returns its samples. It builds the runtime
  // itself, since open() has no way to set the rate.
  auto play = [&](float fps) {
    dir.write("Main.json", heroScene());
    sky::RuntimeOptions o;
    o.headless = true;
    o.fps = fps;
    o.roster = (dir.path() / "roster.json").string();
    sky::Runtime rt(std::move(o));
    std::string err;
    EXPECT_TRUE(rt.init(&err)) << err;
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt.openFirst(0, errors)) << skytest::errorsText(errors);
    AnimationDriver& a = driver(rt);
    std::vector<Sample> out;
    // Events and samples fall on frame ends at 30, 60 and 144 fps: every
    // sixth of a second. A change made in a frame's hooks is seen at its end.
    const int frames = static_cast<int>(std::lround(6.0f * fps));
    // Counting from 1 makes frame i the one that ends at i / fps seconds.
    for (int i = 1; i <= frames; ++i) {
      for (const auto& e : events)
        if (std::lround(e.at * fps) == i) e.act(a);
      rt.frame();
      // Samples are 5, 10 or 24 frames apart at 30, 60 and 144 fps, which is the same sixth of a
      // second.
      if (i % static_cast<int>(std::lround(fps / 6.0f)) != 0) continue;
      Sample s{a.currentStateName(), {}};
      for (const auto& n : names) {
        sky::SceneObject* o = below(rt.scene()->find("Player/Model"), n);
        EXPECT_NE(o, nullptr) << n;
        // Position and scale are added into one vector, so the single length check further down
        // responds to a change in either.
        if (o) s.parts[n] = {o->localPosition() + o->localScale(), o->localRotation()};
      }
      out.push_back(std::move(s));
    }
    return out;
  };
  const auto ref = play(60.0f);
  // 6 s with 6 samples a second. The run at 60 fps is the yardstick for the other two.
  ASSERT_EQ(ref.size(), 36u);
  EXPECT_EQ(ref.back().state, "Win");
  for (float fps : {30.0f, 144.0f}) {
    const auto got = play(fps);
    // Both lists are indexed with the same k below, so a difference in length has to stop the
    // test.
    ASSERT_EQ(got.size(), ref.size());
    for (std::size_t k = 0; k < ref.size(); ++k) {
      // The first sample is taken at the end of the first sixth, hence k + 1: k = 17 is 3 s.
      const float t = static_cast<float>(k + 1) / 6.0f;
      EXPECT_EQ(got[k].state, ref[k].state) << fps << " fps at " << t << " s";
      for (const auto& [n, want] : ref[k].parts) {
        const auto& have = got[k].parts.at(n);
        EXPECT_LT(glm::length(have.first - want.first), 2e-3f) << n << " at " << fps << " fps, " << t << " s";
        // The rotation left between the two runs, in degrees; 0 would be an exact match.
        EXPECT_LT(glm::degrees(glm::angle(have.second * glm::inverse(want.second))), 0.5f)
            << n << " at " << fps << " fps, " << t << " s, in " << ref[k].state;
      }
    }
  }
}

TEST_F(Anim, KeyedMotionsEaseBetweenKeysHoldAtTheEndsAndLoop) {
  std::string err;
  // The test owns this controller and lends the driver a plain pointer. It is declared before the
  // runtime, so it is also destroyed after it.
  auto c = sky::AnimationController::parse(R"({"parameters": [{"name": "k", "type": "float", "default": 2}],
    "states": [{"name": "A", "length": 10, "pose": [
      {"part": "P", "move": "x", "wave": "keys", "keys": [[0.5, 1], [1.5, 3]]},
      {"part": "P", "move": "y", "wave": "keys", "keys": [[0, 0], [1, 1]], "loop": true, "phase": 0.25, "scaleBy": "k"}]}]})",
                                           "k.json", &err);
  ASSERT_NE(c, nullptr) << err;
  auto rt = open(R"({"objects": [{"name": "Player", "components": [{"type": "AnimationDriver"}],
                     "children": [{"name": "P"}]}]})");
  AnimationDriver& a = driver(*rt);
  a.setController(c.get());
  sky::SceneObject* p = rt->scene()->find("Player/P");
  struct Want {
    int frames;  // at 60 fps, from the start
    float x, y;
  };
  // x: 1 before the first key, eased half way at 1 s, 3 after the last.
  // y: a sawtooth 0..1 a second, a quarter ahead, doubled by "k".
  const std::vector<Want> want = {
      {15, 1.0f, 2 * (0.5f * 0.5f * 2.0f)}, {60, 2.0f, 2 * 0.15625f}, {120, 3.0f, 2 * 0.15625f}};
  int done = 0;
  for (const auto& w : want) {
    // The table counts frames from the start, so only the difference is run: 15, then 45, then 60.
    rt->runFrames(w.frames - done);
    done = w.frames;
    // P has no position in the scene, so what is read here is the motion alone.
    EXPECT_NEAR(p->localPosition().x, w.x, 1e-3f) << w.frames;
    EXPECT_NEAR(p->localPosition().y, w.y, 1e-3f) << w.frames;
  }
  a.setController(nullptr);
}

TEST_F(Anim, AModelWithoutSomePartsAndUnknownParametersAreHarmless) {
  std::vector<std::string> warnings;
  // Installed before the scene is opened, so warnings from loading count too. The sink refers to
  // the local list, and the old one must be put back before that list goes out of scope.
  auto old = sky::setLogSink([&](sky::LogLevel l, std::string_view line) {
    if (l == sky::LogLevel::Warning) warnings.emplace_back(line);
  });
  auto rt = open(R"({"objects": [{"name": "Player", "components": [
      {"type": "AnimationDriver", "controller": "animations/character.json"}],
      "children": [{"name": "ArmL"}]}]})");
  AnimationDriver& a = driver(*rt);
  a.setFloat(kSpeed, 1.0f);
  a.setTrigger(AnimationDriver::idOf("noSuchParameter"));
  a.setBool(kSpeed, true);  // wrong type
  // The speed was 1 before this. If the NaN were simply ignored the driver would go to Run, so
  // Idle below shows that it replaced the old value.
  a.setFloat(kSpeed, NAN);
  rt->runFrames(10);
  EXPECT_EQ(a.currentStateName(), "Idle") << "a NaN speed reads as 0";
  EXPECT_FALSE(a.getBool(AnimationDriver::idOf("noSuchParameter")));
  // The one part that exists is still posed, although the others are missing.
  EXPECT_NE(rt->scene()->find("Player/ArmL")->localRotation(), sky::Quat(1, 0, 0, 0));
  sky::setLogSink(old);
  // Two lines for everything since the sink was set, loading included; the missing parts add none.
  EXPECT_EQ(warnings.size(), 2u);

  // A driver without a controller has no state and ignores its parameters.
  rt.reset();
  auto rt2 = open(R"({"objects": [{"name": "Player", "components": [{"type": "AnimationDriver"}]}]})");
  old = sky::setLogSink([](sky::LogLevel, std::string_view) {});
  driver(*rt2).setTrigger(kDie);
  rt2->frame();
  sky::setLogSink(old);
  EXPECT_EQ(driver(*rt2).currentStateName(), "");
  // An empty name matches nothing, even though the current name reads as empty.
  EXPECT_FALSE(driver(*rt2).isCurrentState(""));
}

TEST_F(Anim, AnyStateTransitionToSelfAndExitTimeWithConditions) {
  std::string err;
  auto c = sky::AnimationController::parse(R"({
    "parameters": [{"name": "hit", "type": "trigger"}, {"name": "ready", "type": "bool"}],
    "states": [{"name": "A", "length": 0.5, "transitions": [{"to": "B", "exitTime": 1, "when": [{"param": "ready", "equals": true}]}]},
               {"name": "B"}],
    "anyState": [{"to": "A", "when": [{"param": "hit"}], "toSelf": true}]})",
                                           "t.json", &err);
  ASSERT_NE(c, nullptr) << err;
  auto rt = open(R"({"objects": [{"name": "Player", "components": [{"type": "AnimationDriver"}]}]})");
  AnimationDriver& a = driver(*rt);
  a.setController(c.get());
  // 40 frames are 0.67 s, past the exit time of 1 * 0.5 s, so the unmet condition alone holds the
  // driver in A.
  rt->runFrames(40);
  EXPECT_EQ(a.currentStateName(), "A") << "exit time passed, but not ready";
  a.setBool(AnimationDriver::idOf("ready"), true);
  // The exit time is a threshold and not a single moment: having passed it earlier, the driver
  // leaves on the first frame that finds ready true.
  rt->frame();
  EXPECT_EQ(a.currentStateName(), "B");
  a.setTrigger(AnimationDriver::idOf("hit"));
  rt->frame();
  EXPECT_EQ(a.currentStateName(), "A");
  // Lets the time in A grow to about 0.17 s, so that a restart can be told from no change. It is
  // also short of the 0.5 s at which A would leave for B, since ready is still true.
  rt->runFrames(10);
  a.setTrigger(AnimationDriver::idOf("hit"));  // restarts A
  rt->frame();
  // One frame at 60 fps is 0.0167 s, so the limit allows a restart in the last frame and nothing
  // older.
  EXPECT_LT(a.stateTime(), 0.02f);
  a.setController(nullptr);
}

TEST_F(Anim, BrokenControllerFilesNameTheFileAndThePlace) {
  struct Bad {
    const char* json;
    const char* expected;
  };
  // Has no outer braces: check() receives it joined as "{" + base + ", " + the rest of the case.
  const std::string base = R"("parameters": [{"name": "go", "type": "trigger"}, {"name": "v", "type": "float"}])";
  // The expected texts give the file name, then the path to the offending value with indices from
  // 0, so /states/1/name is the name of the second state.
  const std::vector<Bad> cases = {
      {R"({"states": []})", "c.json: /states: expected at least one state"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
       "c.json: /states/0/transitions/0/to: no state named 'B'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A", "when": [{"param": "nope"}]}]}]})",
       "c.json: /states/0/transitions/0/when/0/param: no parameter named 'nope'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
       "c.json: /states/0/transitions/0: a transition needs conditions"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "c.json: /states/1/name: state 'A' is defined twice"},
      {R"({"states": [{"name": "A", "final": true, "transitions": [{"to": "A", "exitTime": 1}]}]})",
       "c.json: /states/0/transitions: a final state has no transitions"},
      {R"({"states": [{"name": "A", "pose": [{"part": "Arm", "rotate": "w", "wave": "sine"}]}]})",
       "c.json: /states/0/pose/0/rotate: expected \"x\", \"y\" or \"z\""},
      {R"({"states": [{"name": "A", "pose": [{"part": "Arm", "rotate": "x", "wave": "wobble"}]}]})",
       "c.json: /states/0/pose/0/wave: expected"},
      {R"({"states": [{"name": "A", "length": 0}]})", "c.json: /states/0/length: expected seconds, more than 0"},
      {R"({"states": [{"name": "A"}], "defaultState": "Z"})", "c.json: /defaultState: no state named 'Z'"},
      {R"({"states": [{"name": "A", "colour": 1}]})", "c.json: /states/0/colour: unknown key"},
      {R"({"states": [{"name": "A", "effect": "fireworks"}]})", "c.json: /states/0/effect: expected an effect"},
      {"{\"states\": [", "c.json: not valid JSON"},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "keys"}]}]})",
       "c.json: /states/0/pose/0: missing \"keys\""},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "keys", "keys": [[0, 1], [0, 2]]}]}]})",
       "c.json: /states/0/pose/0/keys/1: expected a later time than the key before"},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "keys", "keys": [[0, "up"]]}]}]})",
       "c.json: /states/0/pose/0/keys/0: expected [seconds, value]"},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "keys", "keys": [[0.2, 1]], "loop": true}]}]})",
       "c.json: /states/0/pose/0/loop: a loop starts with a key at 0 s"},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "keys", "keys": [[0, 1]], "amplitude": 2}]}]})",
       "c.json: /states/0/pose/0/amplitude: keys carry their own values and times"},
      {R"({"states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "sine", "loop": true}]}]})",
       "c.json: /states/0/pose/0/loop: only with \"wave\": \"keys\""},
  };
  // These need declared parameters of a known type. Their text therefore starts after the opening
  // brace but brings the closing one.
  const std::vector<Bad> withParams = {
      {R"("states": [{"name": "A", "transitions": [{"to": "A", "when": [{"param": "v"}]}]}]})",
       "c.json: /states/0/transitions/0/when/0: a float condition needs \"greater\" or \"less\""},
      {R"("states": [{"name": "A", "transitions": [{"to": "A", "when": [{"param": "go", "equals": true}]}]}]})",
       "c.json: /states/0/transitions/0/when/0: a trigger condition names only the parameter"},
      {R"("states": [{"name": "A", "pose": [{"part": "B", "move": "y", "wave": "hold", "scaleBy": "go"}]}]})",
       "c.json: /states/0/pose/0/scaleBy: expected a float parameter"},
  };
  auto check = [](const std::string& json, const char* expected) {
    std::string err;
    EXPECT_EQ(sky::AnimationController::parse(json, "c.json", &err), nullptr) << json;
    // Looks for a part of the message, so an entry may stop early, as the one ending in "wave:
    // expected" does.
    EXPECT_NE(err.find(expected), std::string::npos) << err;
  };
  for (const auto& b : cases) check(b.json, b.expected);
  for (const auto& b : withParams) check("{" + base + ", " + b.json, b.expected);

  // In a scene, a bad controller path fails the load with the field named.
  std::vector<sky::LoadError> errors;
  // Passing errors keeps open() from failing the test over a load that is meant to fail.
  open(
      R"({"objects": [{"name": "Player", "components": [{"type": "AnimationDriver", "controller": "scenes/boot.json"}]}]})",
      &errors);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].text().find("/objects/0/components/0/controller"), std::string::npos) << errors[0].text();
  EXPECT_NE(errors[0].text().find("under assets/animations/"), std::string::npos) << errors[0].text();
}

}  // namespace
