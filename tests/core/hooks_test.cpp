// Hook order and lifecycle, through real scene files and the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"

using skytest::hookLog;
using skytest::Probe;

namespace {

// Drives scenes written as JSON through a real runtime and checks which hooks ran, in what order,
// and when destroyed objects are let go. Probe components append "id:hook" entries to a log shared
// by the whole process, so SetUp registers the component types and empties the log before a scene
// is opened. A test opens a scene, advances it with frame() or runFrames(), and drains the log
// with take() so that the next expectation sees only newer entries. The static assertions near the
// end check at compile time what game code may call or convert.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    skytest::registerProbes();
    hookLog().clear();
  }
  std::unique_ptr<sky::Runtime> open(const std::string& sceneJson) {
    dir.roster({"Main"});
    dir.write("Main.json", sceneJson);
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    // EXPECT, not ASSERT: a fatal gtest assertion needs a function returning void, and this one
    // returns the runtime.
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }
  static std::vector<std::string> take() {
    auto l = hookLog();
    hookLog().clear();
    return l;
  }
  skytest::SceneDir dir;
};

TEST_F(Hooks, CreationOfWholeSceneRunsBeforeAnyStartInactiveIncluded) {
  auto rt = open(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "id": "b"}]},
    {"name": "C", "children": [{"name": "D", "components": [{"type": "Probe", "id": "d"}]}]}]})");
  EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "b:create", "d:create"}));
  rt->frame();
  // 1/60 s is less than one 0.02 s physics step: no physics hook yet.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "d:start", "a:frame", "d:frame", "a:late", "d:late"}));
  // Two frames add up to 2/60 s, about 0.033 s, which covers one 0.02 s step; the physics hooks
  // therefore appear once, ahead of the frame hooks.
  rt->frame();
  EXPECT_EQ(take(), (std::vector<std::string>{"a:physics", "d:physics", "a:frame", "d:frame", "a:late", "d:late"}));
}

TEST_F(Hooks, StartRunsAtBeginningOfFirstActiveFrameBeforePhysics) {
  auto rt = open(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "id": "b"}]}]})");
  rt->runFrames(3);
  take();
  rt->scene()->find("B")->setActive(true);
  rt->frame();
  auto log = take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "b:start");
  EXPECT_EQ(std::count(log.begin(), log.end(), "b:start"), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "b:frame"), log.end());
}

TEST_F(Hooks, SwitchedOffComponentAndInactiveParentGetNoHooks) {
  auto rt = open(R"({"objects": [
    {"name": "P", "children": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}]}]})");
  rt->runFrames(2);
  take();
  rt->scene()->find("B")->get<Probe>()->setEnabled(false);
  // B is silenced by its component's own flag, A by an inactive parent, so A's own flag stays true
  // while its state in the hierarchy turns false.
  rt->scene()->find("P")->setActive(false);
  EXPECT_FALSE(rt->scene()->find("P/A")->activeInHierarchy());
  EXPECT_TRUE(rt->scene()->find("P/A")->activeSelf());
  // Five frames make four more physics steps due (7/60 s holds five steps, 2/60 s held one), so an
  // empty log covers the physics hook too.
  rt->runFrames(5);
  EXPECT_TRUE(take().empty());
  // Switched back on: no second start hook.
  rt->scene()->find("B")->get<Probe>()->setEnabled(true);
  rt->frame();
  auto log = take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "b:start"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b:frame"), 1);
}

TEST_F(Hooks, LateFrameRunsAfterEveryFrameHook) {
  auto rt = open(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}]}]})");
  rt->frame();
  take();
  rt->frame();
  auto log = take();
  auto firstLate = std::find_if(log.begin(), log.end(), [](auto& s) { return s.ends_with(":late"); });
  auto lastFrame = std::find_if(log.rbegin(), log.rend(), [](auto& s) { return s.ends_with(":frame"); });
  ASSERT_NE(firstLate, log.end());
  // base() points one past the last frame entry. With a:physics, b:physics, a:frame, b:frame,
  // a:late, b:late it is at 4 and the first late entry is at 4, so 4 < 5 holds; a frame hook after
  // a late one would break it.
  EXPECT_LT(std::distance(log.begin(), lastFrame.base()), std::distance(log.begin(), firstLate) + 1);
}

TEST_F(Hooks, OnlyComponentsThatImplementAHookAreVisited) {
  auto rt =
      open(R"({"objects": [{"name": "A", "components": [{"type": "FrameOnly"}, {"type": "Probe", "id": "a"}]}]})");
  rt->frame();
  const sky::Scene& s = *rt->scene();
  EXPECT_EQ(s.hookListSize(sky::kHookFrame), 2u);
  EXPECT_EQ(s.hookListSize(sky::kHookLateFrame), 1u);
  EXPECT_EQ(s.hookListSize(sky::kHookPhysicsStep), 1u);
}

TEST_F(Hooks, ComponentAddedDuringPlayStartsNextFrame) {
  auto rt = open(R"({"objects": [{"name": "A"}]})");
  rt->frame();
  auto* p = rt->scene()->find("A")->add<Probe>();
  // The create hook runs inside add(), before any further frame; the id reads ? because no scene
  // data set it.
  EXPECT_EQ(take(), (std::vector<std::string>{"?:create"}));
  EXPECT_FALSE(p->started());
  rt->frame();
  EXPECT_TRUE(p->started());
  EXPECT_EQ(take().front(), "?:start");
}

TEST_F(Hooks, DeferredDestroyFreesAtEndOfFrameAndStopsHooksAtOnce) {
  auto rt = open(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}], "children": [
      {"name": "Kid", "components": [{"type": "Probe", "id": "kid"}]}]}]})");
  rt->frame();
  sky::SceneObject* a = rt->scene()->find("A");
  // Handles are needed here: after the frame that frees the object, the raw pointer a dangles,
  // while a handle turns empty.
  sky::Ref<sky::SceneObject> ref(a);
  sky::Ref<Probe> kid(rt->scene()->find("A/Kid")->get<Probe>());
  a->destroy();
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(a->find("Kid")->destroyPending());
  take();
  rt->frame();
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kid);
  EXPECT_EQ(rt->scene()->find("A"), nullptr);
}

TEST_F(Hooks, DestroyAfterDelayUsesScaledTime) {
  auto rt = open(R"({"objects": [{"name": "A"}]})");
  sky::Ref<sky::SceneObject> a(rt->scene()->find("A"));
  a->destroy(0.5f);
  rt->runFrames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(a);
  sky::gameClock().setTimeScale(0.0f);
  rt->runFrames(30);
  EXPECT_TRUE(a);
  sky::gameClock().setTimeScale(1.0f);
  // Frames at time scale 0 add no scaled time, so this is the 30th counted frame and 30/60 s
  // reaches the 0.5 s delay.
  rt->runFrames(1);
  EXPECT_FALSE(a);
}

TEST_F(Hooks, SingletonHandleReadsAbsentOnceItsSceneEnded) {
  dir.roster({"Main", "Other"});
  dir.write("Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]})");
  dir.write("Other.json", R"({"objects": [{"name": "B"}]})");
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors));
  // Static, so the handle outlives the scene; it is not reassigned after the change and has to
  // read empty by itself.
  static sky::Ref<Probe> instance;
  instance = rt->scene()->find("A")->get<Probe>();
  ASSERT_TRUE(instance);
  sky::sceneLoader().load("Other");
  EXPECT_TRUE(instance);  // the change waits for the end of the frame
  rt->frame();
  EXPECT_EQ(rt->scenes().activeName(), "Other");
  EXPECT_FALSE(instance);
  EXPECT_EQ(instance.get(), nullptr);
}

// Game code cannot reach the runtime's lifecycle calls on an object.
template <class O>
concept ReachesLifecycle = requires(O& o, sky::Component& c) {
  o.createNow(c);
}
|| requires(O& o) { o.markDestroyPending(); };
// Either call compiling would make the concept true, so this holds only while both are out of
// reach. Because O is a template parameter, an inaccessible call yields false instead of a compile
// error.
static_assert(!ReachesLifecycle<sky::SceneObject>);

// Upcasts convert; downcasts must say so and are checked.
static_assert(std::is_convertible_v<sky::Ref<Probe>, sky::Ref<sky::Component>>);
static_assert(!std::is_convertible_v<sky::Ref<sky::Component>, sky::Ref<Probe>>);
static_assert(!std::is_constructible_v<sky::Ref<sky::SceneObject>, sky::Ref<Probe>>);

TEST_F(Hooks, HandleDowncastIsCheckedAndFollowsTheTarget) {
  auto rt = open(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a"},
                                                              {"type": "FrameOnly"}]}]})");
  sky::SceneObject* a = rt->scene()->find("A");
  const sky::Ref<sky::Component> probe = a->get<Probe>();
  const sky::Ref<sky::Component> other = a->get<skytest::FrameOnly>();
  // Both handles must be filled here, or the empty result for other below could come from an empty
  // handle and not from the type check.
  ASSERT_TRUE(probe && other);
  EXPECT_EQ(probe.as<Probe>().get(), a->get<Probe>());
  EXPECT_FALSE(other.as<Probe>());
  a->destroy();
  rt->frame();
  EXPECT_FALSE(probe.as<Probe>());
}

}  // namespace
