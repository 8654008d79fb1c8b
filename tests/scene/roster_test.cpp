// The roster's faults name the field; its fallback must be a listed scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/roster.h"
#include "tests/support/test_runtime.h"

namespace {

// Each faulty roster text is written to disk and loaded, and the error must open with the file
// path, the JSON path and the expectation; two sound rosters then show the fallback being read
// when given and left out without a fault.
TEST(Roster, FaultsNameTheFieldAndTheFallbackIsAListedScene) {
  // Only the inside of an object, so that both sound rosters below can wrap it in braces, one with
  // a fallback added.
  const std::string scenes = R"("scenes": [{"name": "Boot", "file": "b.json"}, {"name": "Menu", "file": "m.json"}])";
  const struct {
    const char* text;
    const char* expected;  // "" for a roster that loads
  } cases[] = {
      {"{}", ": /scenes: expected an array of scenes"},
      {R"({"scenes": [{"name": "A"}]})", ": /scenes/0: expected {\"name\": text, \"file\": text}"},
      {R"({"scenes": [{"name": "A", "file": "a"}, {"name": "A", "file": "b"}]})",
       ": /scenes/1/name: scene 'A' is listed twice"},
      {R"({"scenes": [], "layers": {"Ground": 32}})", ": /layers/Ground: expected a layer number 0..31"},
      {R"({"scenes": [], "levels": 3})", ": /levels: unknown key (expected one of: scenes, layers, fallback)"},
      {R"({"scenes": [], "fallback": "Menu"})", ": /fallback: expected the name of a listed scene"},
      {R"({"scenes": [], "fallback": 1})", ": /fallback: expected the name of a listed scene"},
      {R"({"scenes": [)", ": not valid JSON"},
  };
  skytest::SceneDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.write("roster.json", c.text);
    std::string err;
    EXPECT_FALSE(sky::Roster::load(path, &err).has_value()) << c.text;
    // rfind with position 0 matches only at the very start, so this is a starts-with test: text
    // after the expected part, such as a parser's own detail, is allowed.
    EXPECT_EQ(err.rfind(path + c.expected, 0), 0u) << c.text << "\n" << err;
  }
  const std::string path = dir.write("roster.json", "{" + scenes + R"(, "fallback": "Menu"})");
  std::string err;
  const auto roster = sky::Roster::load(path, &err);
  ASSERT_TRUE(roster.has_value()) << err;
  EXPECT_EQ(roster->fallback(), "Menu");
  const auto none = sky::Roster::load(dir.write("roster.json", "{" + scenes + "}"), &err);
  ASSERT_TRUE(none.has_value()) << err;
  EXPECT_EQ(none->fallback(), "");
}

}  // namespace
