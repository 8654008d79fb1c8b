/*
 * Checks a submitted run by replaying it in the real game, without a display, inside a bounded
 * child process. verifyRun is the parent's half: it writes the recording to a scratch folder,
 * starts the program again in verify mode and turns the outcome into a Verdict. verifyMain is the
 * child's half: it plays the run to its end and leaves result.json, plus ghost.run when there is a
 * ghost to keep. Runs on shared levels take the same path but are handed to verifySharedMain in
 * the child.
 */
#include "server/verify.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/cli.h"
#include "engine/scene/assets.h"
#include "engine/scene/roster.h"
#include "game/register.h"
#include "server/child_run.h"
#include "server/levels_replay.h"

namespace skyserver {

namespace fs = std::filesystem;

namespace {

// The last "skyhop: ..." line the replay printed: why it did not start.
std::string lastFailure(const std::string& log) {
  std::istringstream in(log);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind("skyhop: ", 0) == 0) found = line.substr(8);
  if (found.empty()) return "the replay stopped";
  // The replay's own temporary path means nothing to the player.
  for (std::size_t p; (p = found.find("/run.txt")) != std::string::npos;) {
    // Cuts from the last space before the match to the end of "/run.txt", 8 characters long:
    // "cannot read /tmp/a/run.txt" becomes "cannot read recording". The replacement does not
    // contain the searched text, so the loop ends.
    std::size_t start = found.rfind(' ', p);
    start = start == std::string::npos ? 0 : start + 1;
    found.replace(start, p + 8 - start, "recording");
  }
  return found;
}

}  // namespace

// Gives the roster positions, not the numbers in the names. "Level07" counts; "Level7" and
// "Level100" do not. An empty list makes serve refuse to start.
std::vector<int> levelIndices(std::string* error) {
  auto roster = sky::Roster::load(sky::assetsRoot() + "/scenes/roster.json", error);
  std::vector<int> out;
  if (!roster) return out;
  for (int i = 0; i < roster->size(); ++i) {
    const std::string& n = roster->at(i)->name;
    if (n.size() == 7 && n.rfind("Level", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[5])) &&
        std::isdigit(static_cast<unsigned char>(n[6])))
      out.push_back(i);
  }
  return out;
}

int verifyMain(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: skyhop-server verify DIR LEVEL FPS\n", stderr);
    return 2;
  }
  const fs::path dir = argv[2];
  const std::string level = argv[3];
  const double fps = std::atof(argv[4]);
  if (level == "shared") return verifySharedMain(dir.string(), fps);
  const std::string settings = (dir / "settings.json").string();
  writeFile(settings, "{}\n");  // the shipped defaults, never a player's file
  std::vector<std::string> args = {"skyhop",  "--headless", "--settings", settings, "--store", (dir / "p.db").string(),
                                   "--scene", level};
  const std::string run = (dir / "run.txt").string();
  // A positive rate means run.txt is an input script played at that fixed rate, capped at ten
  // minutes of game time: 36000 frames at 60. Otherwise run.txt goes to --replay-run as a
  // recording.
  if (fps > 0.0) {
    char f[32];
    std::snprintf(f, sizeof f, "%g", fps);
    args.insert(args.end(), {"--input", run, "--fps", f, "--until-scene", "WinScene", "--frames",
                             std::to_string(static_cast<long long>(600.0 * fps))});
  } else {
    args.insert(args.end(), {"--replay-run", run});
  }
  // These pointers look into the strings of args, which must not change from here on.
  std::vector<const char*> cargs;
  for (const auto& a : args) cargs.push_back(a.c_str());
  int status = 0;
  auto game = sky::AppRun::start(static_cast<int>(cargs.size()), cargs.data(), &skyhop::registerGameTypes, &status);
  nlohmann::json result = {{"won", false}};
  // A start that failed with status 0 is turned into 2, so the parent does not take it for a
  // finished replay.
  if (!game) return status ? status : 2;
  while (game->runOneFrame()) {
  }
  status = game->finish();
  if (status != 0) return status;
  int lastWin = 0, best = 0;
  std::istringstream lines(game->storeLines());
  const std::string bestKey = "BestTime" + level + "=";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("LastWinTime=", 0) == 0) lastWin = std::atoi(line.c_str() + 12);
    if (line.rfind(bestKey, 0) == 0) best = std::atoi(line.c_str() + bestKey.size());
  }
  // The store is new in the scratch folder, so both times come from this run. Their being equal
  // ties the win to the requested level: for level 3, LastWinTime=41250 needs BestTime3=41250.
  if (lastWin > 0 && best == lastWin) {
    result["won"] = true;
    result["ms"] = lastWin;
    // With an error code, a missing ghosts folder gives an empty loop instead of an exception, and
    // the win stands without a ghost.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "ghosts", ec))
      if (e.path().extension() == ".run") fs::copy_file(e.path(), dir / "ghost.run", ec);
  } else {
    result["reason"] = "the replay does not win the level";
  }
  writeFile(dir / "result.json", result.dump());
  // A replay that does not win also ends with 0; a nonzero status is kept for replays that could
  // not be carried out.
  return 0;
}

Verdict verifyRun(const Replay& r, const Config& c) {
  Verdict v;
  const ScratchDir scratch("skyhop-verify");
  if (scratch.path().empty()) {
    v.reason = "the server could not replay the run (no scratch folder)";
    return v;
  }
  const fs::path dir = scratch.path();
  // A scene in the request is what marks a shared level; r.level is then not used.
  const bool shared = !r.sceneJson.empty();
  if (!writeFile(dir / "run.txt", r.recording) || (shared && !writeFile(dir / "scene.json", r.sceneJson))) {
    v.reason = "the server could not replay the run (scratch folder full)";
    return v;
  }
  char fpsArg[32];
  // Nine significant digits carry a float's value through text without loss.
  std::snprintf(fpsArg, sizeof fpsArg, "%.9g", r.fps);
  const std::string logPath = (dir / "log.txt").string();
  const ChildEnd end =
      runChild({"verify", dir.string(), shared ? std::string("shared") : std::to_string(r.level), fpsArg}, dir.string(),
               logPath, c.verifySeconds, c);
  if (!end.started) {
    v.reason = "the server could not replay the run (no process)";
    return v;
  }
  if (end.cutOff) {
    v.reason = "the replay did not finish within " + std::to_string(c.verifySeconds) + " s";
    return v;
  }
  if (end.signal) {
    v.reason = "the replay stopped (signal " + std::to_string(end.signal) + ", out of memory?)";
    return v;
  }
  const auto result = nlohmann::json::parse(readFile(dir / "result.json"), nullptr, false);
  // Without a usable result, the reason comes from the log the child left behind.
  if (end.status != 0 || !result.is_object()) {
    v.reason = lastFailure(readFile(logPath));
    return v;
  }
  // The defaults make a result with missing fields count as not won.
  v.won = result.value("won", false);
  v.ms = result.value("ms", 0);
  v.reason = result.value("reason", "");
  if (v.won) v.ghost = readFile(dir / "ghost.run");
  return v;
}

}  // namespace skyserver
