// Plays a level headless from a plan of position cues (see
// engine/bot/level_bot.h) and writes what it did as an input script, so
// that the test suite can replay it and prove the level beatable.
//
//   levelbot --scene NAME --plan PLAN.json [--route main|stars] [--out SCRIPT.txt]
//            [--report REPORT.json] [--seconds N] [--trace-every FRAMES]
//
// The main route follows the plan's "cues", the star route its "stars".
// The report holds the outcome, the time, the stars taken of the level's
// total, the falls and the smallest landing margin.
//
// Exit status 0 when the level is won, 1 when it is lost or time runs out,
// 2 for bad arguments.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/bot/bot_run.h"
#include "engine/core/log_sink.h"
#include "engine/scene/assets.h"
#include "game/register.h"
#include "game/state/scenes.h"
#include "game/state/bot_rules.h"
#include "game/state/tags.h"

int main(int argc, char** argv) {
  std::string scene, planPath, outPath, reportPath, route = "main";
  int seconds = 300;
  int traceEvery = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scene"))
      scene = argv[i + 1];
    else if (!std::strcmp(argv[i], "--plan"))
      planPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out"))
      outPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds"))
      seconds = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--route"))
      route = argv[i + 1];
    else if (!std::strcmp(argv[i], "--report"))
      reportPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--trace-every"))
      traceEvery = std::atoi(argv[i + 1]);
  }
  if (scene.empty() || planPath.empty() || (route != "main" && route != "stars")) {
    std::fprintf(stderr,
                 "usage: levelbot --scene NAME --plan PLAN.json [--route main|stars] [--out SCRIPT.txt] "
                 "[--report REPORT.json] [--seconds N] [--trace-every FRAMES]\n");
    return 2;
  }
  sky::BotRun run;
  run.scene = scene;
  run.seconds = seconds;
  run.winScene = skyhop::scenes::kWinScene;
  run.loseScene = skyhop::scenes::kLoseScene;
  run.rules = skyhop::botRules();
  run.traceEvery = traceEvery;
  std::string text, err;
  if (!sky::readWholeFile(planPath, text)) {
    std::fprintf(stderr, "levelbot: %s: cannot read the plan\n", planPath.c_str());
    return 2;
  }
  if (!sky::parseBotPlan(planPath, text, run.cues, &err, route == "stars" ? "stars" : "cues")) {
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
  std::fprintf(stderr, "levelbot: %s %s %s after %ld frames (x %.2f, %zu of %zu cues, %d of %d stars, %d falls)\n",
               scene.c_str(), route.c_str(), won ? "won" : "lost", r.frames, static_cast<double>(r.lastX), r.cuesDone,
               r.cueCount, r.stars, r.totalStars, r.falls);
  if (r.falls > 0) std::fprintf(stderr, "levelbot: first fall from x %.2f\n", static_cast<double>(r.firstFallX));
  if (!reportPath.empty()) {
    nlohmann::json rep = {{"scene", scene},   {"route", route},
                          {"won", won},       {"seconds", r.frames / 60.0},
                          {"stars", r.stars}, {"totalStars", r.totalStars},
                          {"falls", r.falls}};
    if (std::isfinite(r.margin)) rep["margin"] = std::round(r.margin * 100.0f) / 100.0f;
    std::ofstream(reportPath) << rep.dump() << "\n";
  }
  if (!outPath.empty()) {
    std::ofstream out(outPath);
    out << "# " << scene << ": written by tools/levelbot from its plan; replayed by the tests\n" << r.script;
  }
  return won ? 0 : 1;
}
