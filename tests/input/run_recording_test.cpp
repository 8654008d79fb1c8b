// A level run's recording replays to the same time and the same best-run
// file, pauses included; broken recordings are refused with the line and
// what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

// Runs the game binary through runGame and judges it by exit status, printed output and the files
// it leaves behind. One test records a scripted run with a pause in it, replays the recording into
// a separate store and compares the two results; the other feeds in hand-written recordings that
// must each be refused with a given message. Files are read whole in binary mode, so comparisons
// are byte for byte, and a file that cannot be opened reads as empty text.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The key must start the line and be followed directly by '=', so BestTime3 does not match a line
// for BestTime33. The first match wins. A missing key and an empty value both give "", which is
// why the caller asserts that the value is not empty.
std::string storeValue(const std::string& out, const std::string& key) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

TEST(RunRecording, APausedRunReplaysToTheSameTimeAndBestRun) {
  skytest::SceneDir dir;
  const std::string settings = dir.write("s.json", "{}");
  // The two clicks go before the stock solution, with 40 frames between pause and continue. That
  // gap is what the " 0*40 " check below looks for: forty frames in a row with a delta of zero.
  const std::string script =
      dir.write("sol.txt", "+2 click Canvas/PauseButton\n+40 click Canvas/Pause/Continue\n" +
                               fileText(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_03.txt"));
  const std::string rec = (dir.path() / "run.txt").string();
  const auto live = skytest::runGame("--headless --settings " + settings + " --fps 90 --scene 3 --input " + script +
                                     " --until-scene WinScene --frames 20000 --print-store --record-run " + rec +
                                     " --store " + (dir.path() / "a" / "p.db").string());
  ASSERT_EQ(live.status, 0) << live.out;
  const std::string ms = storeValue(live.out, "LastWinTime");
  ASSERT_FALSE(ms.empty()) << live.out;
  const std::string text = fileText(rec);
  EXPECT_NE(text.find("# scene Level03 3\n"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find(" 0*40 "), std::string::npos) << "paused frames keep no game time";

  // No scene, frame rate or input script is passed here, only the recording. The store sits under
  // b instead of a, so the result cannot be read back from the live run's files.
  const auto replay = skytest::runGame("--headless --settings " + settings + " --print-store --replay-run " + rec +
                                       " --store " + (dir.path() / "b" / "p.db").string());
  ASSERT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(storeValue(replay.out, "LastWinTime"), ms);
  EXPECT_EQ(fileText((dir.path() / "b" / "ghosts" / "Level03.run").string()),
            fileText((dir.path() / "a" / "ghosts" / "Level03.run").string()));
}

TEST(RunRecording, BrokenRecordingsAreRefusedWithTheLine) {
  skytest::SceneDir dir;
  const std::string head = "# skyhop run 1\n# scene Level03 3\n# clock 0 0x0p+0 0x0p+0\n";
  // The limit cases go just past the edge: 100001 is one over the largest delta, and 16667*1048576
  // followed by a single 1 makes 1048577 frames.
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"an input script", "+1 hold Horizontal 1\n", "run.txt:1: not a run recording"},
      {"no clock", "# skyhop run 1\n# scene Level03 3\n# dt 16667\n", "no '# clock' line"},
      {"a negative clock", "# skyhop run 1\n# scene Level03 3\n# clock 0 -1 0\n# dt 1\n", "run.txt:3: expected"},
      {"a delta over 0.1 s", head + "# dt 16667 100001\n", "run.txt:4: bad frame delta '100001'"},
      {"an inexact delta", head + "# dt 0.0166666666666\n", "bad frame delta"},
      {"a repeat of none", head + "# dt 16667*0\n", "bad frame delta '16667*0'"},
      {"too many frames", head + "# dt 16667*1048576 1\n", "more than 1048576 frames"},
      {"no frames", head + "scene Level03\n", "no frames"},
      {"a scene at another index", "# skyhop run 1\n# scene Level03 7\n# clock 0 0x0p+0 0x0p+0\n# dt 16667\n",
       "does not have at that index"},
      {"a bad input line", head + "# dt 16667\nwobble Jump\n", "run.txt:5"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("run.txt", c.text);
    const auto r = skytest::runGame("--headless --replay-run " + path + " --store " + (dir.path() / "p.db").string());
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
  }
}

}  // namespace
