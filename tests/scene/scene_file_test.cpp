// Scene files: every kind of broken file is refused with its file, JSON
// path and what was expected, and never starts half-loaded.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"

using skytest::hookLog;
using skytest::Probe;

namespace {

// Scene texts are written to a temporary folder and opened through a real runtime, and the tests
// then look at the reported errors, the active scene and the objects built. The fixture lists Good
// at roster index 0 and Bad at index 1, but writes only Good.json; a test that opens Bad writes
// that file itself. Probe components add to one shared hook log, which shows what ran. Since
// opening a scene can fill that log, tests clear it just before the step they measure.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    skytest::registerProbes();
    hookLog().clear();
    dir.roster({"Good", "Bad"});
    dir.write("Good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Probe", "id": "good"}]}]})");
  }
  skytest::SceneDir dir;
};

// One faulty scene text and the error it must give. Both the path and the words have to appear in
// the same error.
struct BrokenCase {
  const char* label;
  const char* json;
  // A fault of the whole file, such as broken JSON, is reported at "/".
  const char* path;  // JSON path the error must name
  const char* expected;  // words the message must hold
};

// Apart from the faults of the whole text, a case should hold a single fault at a known place,
// since its path counts array elements from 0: /objects/2 is the third object.
const BrokenCase kBroken[] = {
    {"not json", R"({"objects": [)", "/", "not valid JSON"},
    // A number too large for a double is a parse fault, not an exception.
    {"number out of range", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "/", "not valid JSON"},
    {"top level", R"([1, 2])", "/", "expected a scene object"},
    {"unknown top key", R"({"objets": []})", "/objets", "unknown key"},
    {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type 'Nope'"},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
     "/objects/0/components/0/sped", "unknown field 'sped' of Probe"},
    {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
     "/objects/0/components/0/speed", "expected a number, got a text \"fast\""},
    {"int out of range", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 3000000000}]}]})",
     "/objects/0/components/0/count", "expected a 32-bit whole number"},
    {"bad list element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": [1, "x"]}]}]})",
     "/objects/0/components/0/numbers/1", "expected a 32-bit whole number"},
    {"bad reference", R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": "Canvas/Nowhere"}]}]})",
     "/objects/0/components/0/target", "no object at path 'Canvas/Nowhere'"},
    {"missing required reference", R"({"objects": [{"name": "A", "components": [{"type": "Needy"}]}]})",
     "/objects/0/components/0/target", "missing required reference 'target' of Needy"},
    {"reference without the component",
     R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": "A", "probe": "A"}]}]})",
     "/objects/0/components/0/probe", "has no Probe component"},
    {"ambiguous path",
     R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "Needy", "target": "A"}]}]})",
     "/objects/2/components/0/target", "names 2 objects"},
    {"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "/objects/0/postion",
     "unknown key 'postion'"},
    {"bad vector", R"({"objects": [{"name": "A", "position": [0, 0]}]})", "/objects/0/position", "expected [x, y, z]"},
    {"bad layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "/objects/0/layer", "layer name"},
    {"missing name", R"({"objects": [{"tag": "Player"}]})", "/objects/0/name", "non-empty object name"},
    {"slash in name", R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", "cannot hold '/'"},
    {"unknown template", R"({"objects": [{"instance": "Star"}]})", "/objects/0/instance", "no template named 'Star'"},
    {"broken template",
     R"({"templates": {"T": {"name": "T", "components": [{"type": "Probe", "flag": 1}]}}, "objects": []})",
     "/templates/T/components/0/flag", "expected true or false"},
    {"template reference leaves the template",
     R"({"templates": {"T": {"name": "T", "components": [{"type": "Needy", "target": "Keep"}]}}, "objects": [{"name": "Keep"}]})",
     "/templates/T/components/0/target", "inside the template"},
    {"bad op binding",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": null}, {"type": "Needy", "target": "A"}]},
        {"name": "B", "components": [{"type": "Probe", "tmpl": null}]}], "uses": [5]})",
     "/uses/0", "expected a template file path"},
    {"self-nesting template", R"({"templates": {"T": {"instance": "T"}}, "objects": [{"instance": "T"}]})",
     "/templates/T", "nest too deeply"},
};

// Each case opens Good first and then the broken file, so a refusal can be told from a scene that
// was swapped out or half built.
TEST_F(SceneFiles, BrokenFilesAreRefusedWithFilePathAndExpectation) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.label);
    const std::string file = dir.write("Bad.json", c.json);
    // A new runtime for each case keeps one broken file from affecting the next; the file itself
    // is overwritten under the same name.
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt->openFirst(0, errors));
    // Opening Good may have logged its own Probe's hooks, and the check below needs a log that
    // only the broken scene could fill.
    hookLog().clear();
    EXPECT_FALSE(rt->openFirst(1, errors));
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // A file may yield several errors, so one match anywhere in the list is enough. The ": " after
    // the path pins its end: "/objects/0" does not match an error at "/objects/0/name", and "/"
    // does not match every path.
    for (const auto& e : errors)
      if (e.file == file && e.text().find(std::string(c.path) + ": ") != std::string::npos &&
          e.message.find(c.expected) != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << skytest::errorsText(errors);
    // Nothing of the broken scene ran and the good scene is still active.
    EXPECT_TRUE(hookLog().empty());
    EXPECT_EQ(rt->scenes().activeName(), "Good");
    EXPECT_NE(rt->scene()->find("Keep"), nullptr);
  }
}

// Three kinds of bad request are made during play: a listed scene whose file is broken, an index
// outside the roster and a name that is not listed. Each must end in the fallback scene after one
// frame.
TEST_F(SceneFiles, BrokenSceneRequestedInPlayFallsBackToTheRostersFallback) {
  // Replaces the fixture's roster, and must come before makeRuntime, which is given the roster's
  // path.
  dir.roster({"Good", "Bad", "Home"}, "Home");
  dir.write("Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  dir.write("Home.json", R"({"objects": [{"name": "Menu"}]})");
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors));
  sky::sceneLoader().load("Bad");
  rt->frame();
  EXPECT_EQ(rt->scenes().activeName(), "Home");
  // The roster has three scenes, so 42 is far past its end.
  sky::sceneLoader().load(42);
  rt->frame();
  EXPECT_EQ(rt->scenes().activeName(), "Home");
  // Home is already active here, so Good is opened first; otherwise the last check would pass even
  // if the bad name were simply ignored.
  sky::sceneLoader().load("Good");
  rt->frame();
  sky::sceneLoader().load("NoSuchScene");
  rt->frame();
  EXPECT_EQ(rt->scenes().activeName(), "Home");
}

TEST_F(SceneFiles, UnknownSceneWithoutAFallbackStaysPut) {
  dir.roster({"Good", "Bad", "MainMenu"});  // a scene's name alone makes no fallback
  dir.write("MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors));
  // An index below the roster's range. With no fallback named, the frame must leave Good running
  // although MainMenu exists.
  sky::sceneLoader().load(-1);
  rt->frame();
  EXPECT_EQ(rt->scenes().activeName(), "Good");
}

// Loads one scene twice in slightly different form: first with a target of "..", which is refused,
// then with a proper path. The second load is used to check fields, references and template
// copies.
TEST_F(SceneFiles, FieldsReferencesTemplatesAndBindingsAreSet) {
  // The template's Probe refers to "Shine", a child inside the template, so each copy made from it
  // has to be tied to its own child.
  dir.write("shared.json", R"({"templates": {"Coin": {"name": "Coin", "tag": "Star",
      "components": [{"type": "Probe", "id": "coin", "other": "Shine"}], "children": [{"name": "Shine"}]}}})");
  // The scenes name shared.json without a folder, so the assets root is moved to where it was
  // written.
  sky::setAssetsRoot(dir.path().string());
  dir.write("Bad.json", R"({"uses": ["shared.json"], "objects": [
    {"name": "A", "layer": "Ground", "position": [1, 2, 3], "components": [
      {"type": "Probe", "id": "a", "count": 7, "speed": 2.5, "flag": true, "numbers": [1, 2, 3],
       "other": "B/C", "tmpl": "Coin"}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Needy", "target": ".."}]}]},
    {"instance": "Coin", "name": "Coin1", "position": [5, 0, 0]}]})");
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  std::vector<sky::LoadError> errors;
  EXPECT_FALSE(rt->openFirst(1, errors));  // ".." is not a path
  dir.write("Bad2.json", R"({"uses": ["shared.json"], "objects": [
    {"name": "A", "layer": "Ground", "position": [1, 2, 3], "components": [
      {"type": "Probe", "id": "a", "count": 7, "speed": 2.5, "flag": true, "numbers": [1, 2, 3],
       "other": "B/C", "tmpl": "Coin"}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Needy", "target": "A", "probe": "A"}]}]},
    {"instance": "Coin", "name": "Coin1", "position": [5, 0, 0]}]})");
  // The refused load left its errors in the list; clearing it keeps them out of the failure text
  // below.
  errors.clear();
  // openFile takes a path instead of a roster index, so Bad2 need not be listed.
  ASSERT_TRUE(rt->scenes().openFile((dir.path() / "Bad2.json").string(), errors)) << skytest::errorsText(errors);
  sky::Scene& s = *rt->scene();
  auto* a = s.find("A")->get<Probe>();
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->other.get(), s.find("B/C"));
  // The file gives the layer by name, and the loader turns "Ground" into its number, 8.
  EXPECT_EQ(s.find("A")->layer(), 8);
  // The file names only the object "A", while the field refers to a component: the loader has to
  // find the Probe on that object.
  EXPECT_EQ(s.find("B/C")->get<skytest::Needy>()->probe.get(), a);
  // The placed copy refers to its own child, and copies made in play too.
  auto* coin1 = s.find("Coin1");
  ASSERT_NE(coin1, nullptr);
  // The tag comes from the template, while the name and position were given by the placed
  // instance.
  EXPECT_EQ(coin1->tag(), "Star");
  EXPECT_FLOAT_EQ(coin1->position().x, 5.0f);
  EXPECT_EQ(coin1->get<Probe>()->other.get(), s.find("Coin1/Shine"));
  hookLog().clear();
  sky::SceneObject* copy = sky::instantiate(a->tmpl, {0, 9, 0}, sky::Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // Exactly one entry: making the copy runs the create hook of its Probe at once, with no frame in
  // between.
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"coin:create"}));
  // The path is looked up from the copy itself, so a reference still pointing at the template or
  // at Coin1's child would fail here.
  EXPECT_EQ(copy->get<Probe>()->other.get(), copy->find("Shine"));
  EXPECT_FLOAT_EQ(copy->position().y, 9.0f);
  // The assets root outlives this test, so it is set back for the tests that follow in the same
  // process.
  sky::setAssetsRoot(std::string(SKYHOP_SOURCE_DIR) + "/assets");
}

// A binding names an object, a component on it, an operation and perhaps an argument. All four are
// checked while the scene loads, so a wrong one refuses the scene instead of failing at the click.
TEST_F(SceneFiles, OperationBindingsAreCheckedAndCallable) {
  struct Holder : sky::Component {
    std::vector<sky::OpBinding> onClick;
  };
  // The scene texts below use the type name "Holder", so it has to be registered before the first
  // of them is opened.
  sky::typeRegistry().component<Holder>("Holder").field("onClick", &Holder::onClick);
  // In order: an operation that does not exist, a missing argument, an argument where none is
  // taken, a component that P lacks, and an object that is not in the scene.
  const char* bad[] = {
      R"({"target": "P", "component": "Probe", "op": "nothing"})",
      R"({"target": "P", "component": "Probe", "op": "pokeWith"})",
      R"({"target": "P", "component": "Probe", "op": "poke", "arg": 1})",
      R"({"target": "P", "component": "Needy", "op": "poke"})",
      R"({"target": "Q", "component": "Probe", "op": "poke"})",
  };
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    // The binding becomes the first entry of onClick on the second object, which gives the path
    // /objects/1/components/0/onClick/0 tested below.
    dir.write("Bad.json", std::string(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "id": "p"}]},
      {"name": "H", "components": [{"type": "Holder", "onClick": [)") +
                              b + "]}]}]}");
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    EXPECT_FALSE(rt->openFirst(1, errors));
    ASSERT_FALSE(errors.empty());
    // Searched for as a part, so an error that points deeper, at one key of the binding, fits as
    // well.
    EXPECT_NE(errors[0].jsonPath.find("/objects/1/components/0/onClick/0"), std::string::npos) << errors[0].text();
  }
  dir.write("Bad.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe", "id": "p"}]},
      {"name": "H", "components": [{"type": "Holder", "onClick": [
        {"target": "P", "component": "Probe", "op": "poke"},
        {"target": "P", "component": "Probe", "op": "pokeWith", "arg": 4}]}]}]})");
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(1, errors)) << skytest::errorsText(errors);
  // Leaves out whatever the Probe logged while the scene opened, so only the two calls remain.
  hookLog().clear();
  for (const auto& b : rt->scene()->find("H")->get<Holder>()->onClick) b.invoke();
  // The bindings run in file order, and the 4 at the end of the second entry shows that the
  // argument arrived.
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"p:poke", "p:poke4"}));
}

// The exact progress values show that a headless load advances by frames and not by elapsed time,
// so every run sees the same steps.
TEST_F(SceneFiles, BackgroundLoadAdvancesOnAFixedScheduleHeadless) {
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  dir.write("Bad.json", R"({"objects": [{"name": "Next"}]})");
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors));
  auto load = sky::sceneLoader().loadAsync("Bad");
  // Asking for the load does no visible work yet; progress starts with the next frame.
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(load->progress(), 0.0f);
  std::vector<float> seen;
  while (!load->isDone()) {
    rt->frame();
    seen.push_back(load->progress());
    // A load that never finishes fails here after ten frames instead of hanging the test.
    ASSERT_LT(seen.size(), 10u);
  }
  // Each frame adds 0.225, so three frames reach 0.675. The fourth would reach 0.9, but the load
  // completes in that frame and reports 1.
  const float expected[] = {0.225f, 0.45f, 0.675f, 1.0f};
  // The count is checked first because the loop below reads four entries.
  ASSERT_EQ(seen.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f);
  // No further frame is run: the scene must already be active in the frame that reports the load
  // as done.
  EXPECT_EQ(rt->scenes().activeName(), "Bad");
}

}  // namespace
