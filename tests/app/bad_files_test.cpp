// Every file the game reads, made hostile: nested sixty thousand deep, a
// link to /dev/zero, a FIFO no one writes, a file past its size cap, a
// folder. Files named on the command line end the run with status 2 and one
// line naming the file; the player's own files give a warning and their
// defaults. Nothing crashes, hangs or reads without end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/json_read.h"
#include "engine/input/gamepad_mappings.h"
#include "engine/scene/scene_file.h"
#include "engine/systems/user_settings.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using skytest::runGame;

// Builds broken inputs in a temporary folder, hands them to the game binary or straight to a
// parser or loader, and checks the status and message that come back. Texts come from nested(),
// paths that are no ordinary file from make(), and bounded() runs the game on them under a time
// limit. Settings faults go in by two routes, an option and the folder XDG_CONFIG_HOME points at,
// because the first must end with 2 and the second with 0. nested() opens depth + 1 objects, as
// the section's own object wraps the inner ones.
std::string nested(const std::string& section, int depth) {
  std::string s = "{\"" + section + "\":";
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s.append(static_cast<std::size_t>(depth), '}');
  return s + "}";
}

// A file of `bytes` that takes no room on the disk.
void sparse(const std::string& path, std::size_t bytes) {
  // The temporary stream closes at the end of this statement, so the byte is in the file before
  // resize_file stretches it; the added part reads as zeros.
  std::ofstream(path).put('{');
  fs::resize_file(path, bytes);
}

enum class Kind { DevZero, Fifo, TooBig, Folder };
const char* name(Kind k) {
  switch (k) {
    case Kind::DevZero: return "a link to /dev/zero";
    case Kind::Fifo: return "a FIFO";
    case Kind::TooBig: return "past its cap";
    case Kind::Folder: return "a folder";
  }
  return "?";
}

// Clears the path first, since mkfifo and create_symlink fail on a name that exists; remove_all
// takes away a link itself, not its target. TooBig is cap + 1 bytes, the smallest size over the
// limit. A failed ASSERT_EQ returns from make() only, and the calling test goes on.
void make(Kind k, const std::string& path, std::size_t cap) {
  fs::remove_all(path);
  fs::create_directories(fs::path(path).parent_path());
  switch (k) {
    case Kind::DevZero: fs::create_symlink("/dev/zero", path); break;
    case Kind::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Kind::TooBig: sparse(path, cap + 1); break;
    case Kind::Folder: fs::create_directories(path); break;
  }
}

// The run is bounded: a hang shows as status 124.
skytest::GameRun bounded(const std::string& args, const std::string& env = "") {
  // env stands before timeout so that the shell sets the variable for timeout, which passes it on
  // to the game; it has to end in a space, as env() does.
  return runGame(args, env + "timeout 60 ");
}

class BadFiles : public ::testing::Test {
 protected:
  std::string store() const { return (dir.path() / "p.db").string(); }
  std::string config() const { return (dir.path() / "config").string(); }
  std::string env() const { return "XDG_CONFIG_HOME=" + config() + " "; }
  skytest::SceneDir dir;
};

TEST_F(BadFiles, DeepSettingsInEverySectionAreRefusedWithTheirNameNotACrash) {
  for (const char* section : sky::kSettingsSections) {
    SCOPED_TRACE(section);
    const std::string deep = dir.write(std::string(section) + ".json", nested(section, 60000));
    auto r = bounded("--headless --frames 1 --settings " + deep + " --store " + store());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(deep + ": nested deeper than 100 levels"), std::string::npos) << r.out;

    dir.write("config/skyhop/settings.json", nested(section, 60000));
    r = bounded("--headless --frames 1 --store " + store(), env());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("settings.json: nested deeper than 100 levels"), std::string::npos) << r.out;
  }
  // Within the limit the file is read (and its unknown fields named).
  const std::string fine = dir.write("fine.json", nested("audio", 90));
  // 90 inner objects and the outer one make 91 levels, under the limit of 100. Only the depth
  // message is ruled out, so other complaints may still appear.
  const auto r = bounded("--headless --frames 1 --settings " + fine + " --store " + store());
  EXPECT_EQ(r.out.find("nested deeper"), std::string::npos) << r.out;
}

TEST_F(BadFiles, FilesNamedOnTheCommandLineThatAreNoFilesEndTheRunWithStatusTwo) {
  struct Option {
    const char* flag;
    const char* what;
    std::size_t cap;
  };
  const Option options[] = {{"--settings", "cannot read the file", sky::kMaxSettingsFileBytes},
                            {"--input", "cannot read the input script", sky::kMaxAssetFileBytes}};
  for (const Option& o : options) {
    for (Kind k : {Kind::DevZero, Kind::Fifo, Kind::TooBig, Kind::Folder}) {
      SCOPED_TRACE(std::string(o.flag) + " " + name(k));
      const std::string path = (dir.path() / "bad" / "file").string();
      make(k, path, o.cap);
      const auto r = bounded("--headless --frames 1 " + std::string(o.flag) + " " + path + " --store " + store());
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.out.find(path + ": " + o.what), std::string::npos) << r.out;
      // One newline in the whole output means the error line stands alone.
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
  }
}

TEST_F(BadFiles, ThePlayersOwnFilesThatAreNoFilesGiveAWarningAndTheDefaults) {
  struct PlayerFile {
    const char* name;
    std::size_t cap;
  };
  const PlayerFile files[] = {{"settings.json", sky::kMaxSettingsFileBytes}};
  for (const PlayerFile& f : files) {
    for (Kind k : {Kind::DevZero, Kind::Fifo, Kind::TooBig}) {
      SCOPED_TRACE(std::string(f.name) + " " + name(k));
      const std::string path = config() + "/skyhop/" + f.name;
      make(k, path, f.cap);
      const auto r = bounded("--headless --frames 1 --store " + store(), env());
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find(path + ": "), std::string::npos) << r.out;
      fs::remove(path);
    }
  }
}

TEST_F(BadFiles, GamepadMappingsThatAreNoFileOrPastTheirCountAreRefusedQuickly) {
  const std::string path = config() + "/skyhop/gamepads.txt";
  for (Kind k : {Kind::DevZero, Kind::Fifo, Kind::TooBig}) {
    SCOPED_TRACE(name(k));
    make(k, path, sky::kMaxGamepadMappingBytes);
    std::vector<std::string> warnings;
    // Called in this process with no timeout around it, so a loader that waited on the FIFO would
    // hang the test itself.
    EXPECT_EQ(sky::loadGamepadMappings(path, &warnings), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path + ": cannot read the file"), std::string::npos) << warnings[0];
  }
  // 200,000 lines used to hold the start for minutes: each added mapping
  // makes the next slower.
  fs::remove(path);
  std::string lines;
  for (int i = 0; i < 2500; ++i) {
    char guid[33];
    // 8 fixed digits, 8 from i and 16 zeros make 32, and the terminator fills the 33rd byte. i =
    // 2499 gives 000009c3, so every line has a GUID of its own and counts as a new mapping.
    std::snprintf(guid, sizeof guid, "03000000%08x0000000000000000", i);
    lines += std::string(guid) + ",Pad " + std::to_string(i) + ",a:b0,b:b1,\n";
  }
  dir.write("config/skyhop/gamepads.txt", lines);
  std::vector<std::string> warnings;
  EXPECT_EQ(sky::loadGamepadMappings(path, &warnings), sky::kMaxGamepadMappings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("gamepads.txt:2001: more than 2000 mappings"), std::string::npos) << warnings[0];
}

TEST_F(BadFiles, ARecordingThatCannotBeWrittenFailsTheRun) {
  // /dev/full opens normally and fails writes with a no-space error, so the fault shows only when
  // data is written.
  const auto r = bounded("--headless --frames 30 --record /dev/full --store " + store());
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("/dev/full: cannot write the input recording ("), std::string::npos) << r.out;
}

TEST(JsonLimits, DeepScenesAndDocumentsAreRefusedBeforeAnythingWalksThem) {
  std::string deep = "{\"objects\": ";
  deep.append(60000, '[');
  deep.append(60000, ']');
  deep += "}";
  std::vector<sky::LoadError> errors;
  EXPECT_EQ(sky::SceneFileCache::parse("deep.json", deep, errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "deep.json");
  // The text before the brackets takes bytes 0 to 11 and its brace is level 1, so the bracket at
  // byte 12 is level 2. Level 101 comes 99 bytes later, at byte 111.
  EXPECT_NE(errors[0].message.find("nested deeper than 100 levels (at byte 111)"), std::string::npos)
      << errors[0].message;

  // Brackets inside strings do not count; escaped quotes do not end them.
  EXPECT_EQ(sky::jsonNestsDeeperAt("{\"a\": \"[[[[\\\"{{{{\"}", 1), std::nullopt);
  EXPECT_EQ(sky::jsonNestsDeeperAt("[[[1]]]", 3), std::nullopt);
  // A depth equal to the limit passes, as with 3 above; with 2 the third bracket, at byte 2, is
  // reported.
  EXPECT_EQ(sky::jsonNestsDeeperAt("[[[1]]]", 2), 2u);
  // Closing brackets lower the depth again, so the two pairs in front add nothing and byte 7 is
  // the first at level 2.
  EXPECT_EQ(sky::jsonNestsDeeperAt("[] [] [[]]", 1), 7u);
}

}  // namespace
