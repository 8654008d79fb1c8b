// The game binary's command line: runs, traces, store printing, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"
#include "tests/support/xvfb_child.h"

namespace {

using skytest::GameRun;
using skytest::runGame;

// Starts the real binary through runGame and judges it from outside, by exit status and printed
// text. The fixture gives each test a folder of its own, and store() names a database inside it to
// pass with --store, so progress from one test does not reach another. Where two runs are
// compared, the choice of store matters: the repeated headless run reuses the first one's, while
// the windowed and headless pair get separate ones.
class Cli : public ::testing::Test {
 protected:
  std::string store() const { return (dir.path() / "p.db").string(); }
  skytest::SceneDir dir;
};

TEST_F(Cli, HeadlessRunTracesSceneChangesAndState) {
  GameRun r = runGame("--headless --frames 10 --trace --store " + store());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("scene Boot 0 frame 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene MainMenu "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nstate "), std::string::npos) << r.out;
  // The second run opens the store the first one left behind, so equal output also shows that ten
  // frames leave nothing there that changes the trace.
  GameRun again = runGame("--headless --frames 10 --trace --store " + store());
  EXPECT_EQ(r.out, again.out);
}

// With --fps a window steps the same fixed time as a headless run, so a
// screenshot of a chosen frame repeats: the level, played from its script,
// ends in the very same state (every object's placement, the hero's pose
// too) with a window as without, at the headless screen size.
TEST_F(Cli, AWindowedRunWithFpsStepsLikeAHeadlessOne) {
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string settings = dir.write("s.json", R"({"window": {"vsync": false, "width": 1280, "height": 720}})");
  // Ends in "--store " so that each run adds its own path; with a shared database the second run
  // would start from the progress of the first.
  const std::string run = "--fps 30 --frames 150 --trace --scene Level01 --settings " + settings +
                          " --input " SKYHOP_SOURCE_DIR "/assets/levels/solutions/level_01.txt --store ";
  const GameRun headless = runGame("--headless " + run + store());
  const GameRun windowed = runGame(run + (dir.path() / "w.db").string(),
                                   // The GL and desktop libraries leave leaks at exit that are not ours.
                                   "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 "
                                   "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 ");
  EXPECT_EQ(headless.status, 0) << headless.out;
  EXPECT_EQ(windowed.status, 0) << windowed.out;
  const auto state = [](const std::string& out) {
    const auto at = out.find("state ");
    // Keeps "state " (6 characters) and the 16 after it, from the first place it appears, so the
    // rest of the output may differ between the two runs.
    return at == std::string::npos ? std::string() : out.substr(at, 22);
  };
  // Without this check, two runs that printed no state at all would compare as equal empty
  // strings.
  EXPECT_NE(state(headless.out), "");
  EXPECT_EQ(state(windowed.out), state(headless.out)) << windowed.out;
}

TEST_F(Cli, PrintStoreListsKeysSorted) {
  const std::string path = store();
  const std::string seed = "sqlite3 " + path +
                           " \"CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           " INSERT INTO progress VALUES('prefCoin', 12), ('Levels', 3);\"";
  ASSERT_EQ(std::system(seed.c_str()), 0);
  GameRun r = runGame("--headless --frames 1 --print-store --store " + path);
  EXPECT_EQ(r.status, 0) << r.out;
  // The rows were inserted in the other order, and one search string over both lines pins their
  // order and that nothing stands between them.
  EXPECT_NE(r.out.find("Levels=3\nprefCoin=12\n"), std::string::npos) << r.out;
}

TEST_F(Cli, BadArgumentsAndFilesExitWithStatusTwoAndOneLine) {
  // The fault sits on the second line, so the expected "bad.txt:2" shows that lines are counted
  // from 1.
  const std::string badScript = dir.write("bad.txt", "scene MainMenu\n+2 jump now\n");
  const std::string goodScript = dir.write("good.txt", "# comment\nscene MainMenu\n+3 hold Horizontal 1\n");
  const std::string badSettings = dir.write("bad.json", "{\"window\": 3}");
  // A number out of range is a settings fault, not an uncaught exception.
  const std::string hugeNumber = dir.write("huge.json", "{\"ads\": 8888888888888888888888888e888888}");
  struct Case {
    std::string args;
    std::string reason;
  } cases[] = {
      {"--bogus", "unknown argument '--bogus'"},
      {"--frames", "--frames needs a value"},
      {"--headless --frames -3", "--frames: expected a whole number"},
      {"--headless --fps 0 --frames 1", "--fps: expected a number from 1 to 1000"},
      {"--headless", "--headless needs --frames, --until-scene or --input"},
      {"--headless --frames 1 --input /nonexistent/script.txt", "cannot read the input script"},
      {"--headless --frames 1 --input " + badScript, "bad.txt:2: unknown command 'jump'"},
      {"--headless --frames 1 --settings " + badSettings, "bad.json: /window: expected an object"},
      {"--headless --frames 1 --settings /nonexistent.json", "cannot read the file"},
      {"--headless --frames 1 --settings " + hugeNumber, "huge.json: not valid JSON"},
      {"--headless --frames 1 --scene NoSuchScene", "no scene named 'NoSuchScene'"},
      {"--headless --frames 1 --scene 99", "no scene at build index 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // With --store added last, the bare "--frames" case reads "--frames --store ...": the next
    // option must not be taken as its value, while -3 must be taken as one and then refused.
    GameRun r = runGame(c.args + " --store " + store());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  (void)goodScript;
}

TEST_F(Cli, InputScriptWaitsForScenesAndEndsTheRun) {
  // No --frames or --until-scene is given below, so the end of this script is what stops the run.
  const std::string script = dir.write("s.txt", "scene MainMenu\n+5 scene MainMenu\n");
  GameRun r = runGame("--headless --trace --input " + script + " --store " + store());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("scene MainMenu "), std::string::npos) << r.out;
}

}  // namespace
