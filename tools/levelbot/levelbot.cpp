// Plays a level headless from a plan of position cues (see
// engine/bot/level_bot.h) and writes what it did as an input script, so
// that the test suite can replay it and prove the level beatable.
//
//   levelbot --scene NAME --plan PLAN.json --out SCRIPT.txt [--seconds N]
//
// Exit status 0 when the level is won, 1 when it is lost or time runs out,
// 2 for bad arguments.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/bot/bot_run.h"
#include "engine/core/log_sink.h"
#include "engine/scene/assets.h"
#include "game/register.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"

int main(int argc, char** argv) {
  std::string scene, planPath, outPath;
  int seconds = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scene")) scene = argv[i + 1];
    else if (!std::strcmp(argv[i], "--plan")) planPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) outPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
  }
  if (scene.empty() || planPath.empty()) {
    std::fprintf(stderr, "usage: levelbot --scene NAME --plan PLAN.json [--out SCRIPT.txt] [--seconds N]\n");
    return 2;
  }
  sky::BotRun run;
  run.scene = scene;
  run.seconds = seconds;
  run.winScene = skyhop::scenes::kWinScene;
  run.loseScene = skyhop::scenes::kLoseScene;
  run.rules.playerTag = skyhop::tags::kPlayer;
  std::string text, err;
  if (!sky::readWholeFile(planPath, text)) {
    std::fprintf(stderr, "levelbot: %s: cannot read the plan\n", planPath.c_str());
    return 2;
  }
  if (!sky::parseBotPlan(planPath, text, run.cues, &err)) {
    std::fprintf(stderr, "levelbot: %s\n", err.c_str());
    return 2;
  }
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::setLogSink([](sky::LogLevel l, std::string_view line) {
    if (l == sky::LogLevel::Error) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  const sky::BotResult r = sky::runLevelBot(run);
  if (r.outcome == sky::BotResult::Outcome::Broken) {
    std::fprintf(stderr, "levelbot: %s\n", r.error.c_str());
    return 2;
  }
  const bool won = r.outcome == sky::BotResult::Outcome::Won;
  std::fprintf(stderr, "levelbot: %s %s after %ld frames (x %.2f, %zu of %zu cues)\n", scene.c_str(),
               won ? "won" : "lost", r.frames, static_cast<double>(r.lastX), r.cuesDone, r.cueCount);
  if (!outPath.empty()) {
    std::ofstream out(outPath);
    out << "# " << scene << ": written by tools/levelbot from its plan; replayed by the tests\n" << r.script;
  }
  return won ? 0 : 1;
}
