// The engine's one JSON reader: paths, key checks, typed reads and the
// first fault as "<file>: /path: reason".
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_reader.h"
#include "tests/support/test_runtime.h"

namespace {

using nlohmann::json;

// Checks a JSON reader's error text through a table: each row runs its calls on the same small
// document, and the loop compares both the returned flag and the stored message, where an empty
// expected text stands for success. Every row gets a new reader because a reader keeps its first
// fault, so a shared one would carry a failure into later rows. The second test covers files that
// cannot be read at all.
TEST(JsonReader, EachCheckNamesTheFileThePathAndTheReason) {
  const json doc = json::parse(R"({"a": {"n": 7, "f": 0.5, "b": true, "t": "x"}, "list": [1, 2]})");
  const struct {
    const char* what;
    bool (*check)(sky::JsonReader&, const json&);
    const char* expected;  // "" when the check passes
  } cases[] = {
      {"a known key",
       [](sky::JsonReader& r, const json& d) {
         return r.onlyKeys(d, "", {"a", "list"});
       },
       ""},
      {"an unknown key lists the known ones",
       [](sky::JsonReader& r, const json& d) {
         return r.onlyKeys(d["a"], "/a", {"n", "f", "b"});
       },
       "f.json: /a/t: unknown key (expected one of: n, f, b)"},
      {"a missing member", [](sky::JsonReader& r, const json& d) { return r.need(d, "", "z") != nullptr; },
       "f.json: missing \"z\""},
      {"a whole number in range",
       [](sky::JsonReader& r, const json& d) {
         int n = 0;
         return r.readInt(d["a"], "/a", "n", n, 0, 10, "a number") && n == 7;
       },
       ""},
      {"a whole number out of range",
       [](sky::JsonReader& r, const json& d) {
         int n = 0;
         return r.readInt(d["a"], "/a", "n", n, 0, 5, "expected 0 to 5");
       },
       "f.json: /a/n: expected 0 to 5"},
      {"a fraction where a whole number belongs",
       [](sky::JsonReader& r, const json& d) {
         int n = 0;
         // 0.5 lies within 0 to 5, so it is refused for not being whole; the reason shown is the
         // caller's text, as for a number out of range.
         return r.readInt(d["a"], "/a", "f", n, 0, 5, "expected 0 to 5");
       },
       "f.json: /a/f: expected 0 to 5"},
      {"a text where a flag belongs",
       [](sky::JsonReader& r, const json& d) {
         bool b = false;
         return r.readBool(d["a"], "/a", "t", b);
       },
       "f.json: /a/t: expected true or false"},
      {"an absent member leaves the value",
       [](sky::JsonReader& r, const json& d) {
         float f = 3.0f;
         // 3.0 lies outside 0 to 1 and still passes: the range applies to a member that is
         // present, not to the value already held.
         return r.readFloat(d["a"], "/a", "none", f, 0.0f, 1.0f, "x") && f == 3.0f;
       },
       ""},
      {"the first fault is the one kept",
       [](sky::JsonReader& r, const json&) {
         r.fail(sky::JsonReader::join("/list", std::size_t{1}), "first");
         return r.fail("/a", "second");
       },
       "f.json: /list/1: first"},
      {"not an object", [](sky::JsonReader& r, const json& d) { return r.object(d["list"], "/list"); },
       "f.json: /list: expected an object"},
  };
  for (const auto& c : cases) {
    sky::JsonReader r("f.json");
    const bool passed = c.check(r, doc);
    EXPECT_EQ(passed, std::string(c.expected).empty()) << c.what;
    EXPECT_EQ(r.message(), c.expected) << c.what;
    std::string out = "untouched";
    // report() returns the ok state and writes the text on a fault, so after a pass out keeps its
    // old value.
    EXPECT_EQ(r.report(&out), r.ok()) << c.what;
    EXPECT_EQ(out, r.ok() ? "untouched" : c.expected) << c.what;
  }
}

TEST(JsonReader, AFileThatCannotBeParsedIsAFaultOfTheWholeFile) {
  skytest::SceneDir dir;
  // The brackets balance, so this is well-formed JSON; its 200 levels of nesting are what the
  // reader refuses.
  const std::string deep = dir.write("deep.json", std::string(200, '[') + std::string(200, ']'));
  const std::string broken = dir.write("broken.json", "{\"a\": ");
  for (const std::string& path : {deep, broken}) {
    sky::JsonReader r(path);
    EXPECT_FALSE(r.readFile(path).has_value()) << path;
    // rfind with position 0 can match at the start alone, which makes this a prefix test; the next
    // check rules out a path inside the document.
    EXPECT_EQ(r.message().rfind(path + ": ", 0), 0u) << r.message();
    EXPECT_EQ(r.message().find(": /"), std::string::npos) << r.message();
  }
  sky::JsonReader r("missing.json");
  EXPECT_FALSE(r.readFile(dir.path().string() + "/missing.json").has_value());
  EXPECT_FALSE(r.ok());
}

}  // namespace
