// Every spinner and falling block matters: with the jump the bot makes at
// any one of them taken out of its plan, the bot no longer wins the level.
// A gate opened by a switch gives just the time to run on: a stop after the
// switch loses the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/bot/bot_run.h"
#include "engine/scene/assets.h"
#include "game/register.h"
#include "game/state/scenes.h"
#include "game/state/bot_rules.h"
#include "game/state/tags.h"

namespace {

std::string levelFile(const char* kind, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "/assets/levels/level_%02d.%s", n, kind);
  return std::string(SKYHOP_SOURCE_DIR) + name;
}

nlohmann::json planOf(int n) {
  std::ifstream in(levelFile("plan.json", n));
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

// Plays a level by a changed plan; a bot held up gives up a little after
// the bot's own time.
sky::BotResult play(int n, const nlohmann::json& plan) {
  std::ifstream statsIn(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/stats.json");
  const nlohmann::json stats = nlohmann::json::parse(statsIn, nullptr, false);
  char key[16];
  std::snprintf(key, sizeof key, "level_%02d", n);
  const double botSeconds = stats.is_object() ? stats[key].value("botSeconds", 120.0) : 120.0;
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  char scene[16];
  std::snprintf(scene, sizeof scene, "Level%02d", n);
  sky::BotRun run;
  run.scene = scene;
  run.rules = skyhop::botRules();
  run.winScene = skyhop::scenes::kWinScene;
  run.loseScene = skyhop::scenes::kLoseScene;
  run.seconds = static_cast<int>(botSeconds) + 15;
  std::string err;
  if (!sky::parseBotPlan("plan", plan.dump(), run.cues, &err)) {
    sky::BotResult bad;
    bad.outcome = sky::BotResult::Outcome::Broken;
    bad.error = err;
    return bad;
  }
  return sky::runLevelBot(run);
}

class HazardsMatter : public ::testing::TestWithParam<int> {};

TEST_P(HazardsMatter, LeavingOutTheJumpAtAnySpinnerOrBlockLosesTheLevel) {
  const int n = GetParam();
  const nlohmann::json plan = planOf(n);
  ASSERT_TRUE(plan.is_object());
  std::vector<std::size_t> hazards;
  for (std::size_t i = 0; i < plan["cues"].size(); ++i)
    if (plan["cues"][i].contains("hazard")) hazards.push_back(i);
  if (hazards.empty()) GTEST_SKIP() << "no spinner or falling block";

  for (std::size_t skip : hazards) {
    nlohmann::json without = plan;
    without["cues"].erase(without["cues"].begin() + static_cast<std::ptrdiff_t>(skip));
    const sky::BotResult r = play(n, without);
    ASSERT_NE(r.outcome, sky::BotResult::Outcome::Broken) << r.error;
    EXPECT_NE(r.outcome, sky::BotResult::Outcome::Won)
        << "level " << n << ": won without the jump at the " << plan["cues"][skip].value("hazard", "") << " at x "
        << plan["cues"][skip].value("x", 0.0f);
  }
}

TEST_P(HazardsMatter, AStopAfterAGateSwitchLosesTheLevel) {
  const int n = GetParam();
  const nlohmann::json plan = planOf(n);
  ASSERT_TRUE(plan.is_object());
  std::vector<std::size_t> gates;
  for (std::size_t i = 0; i < plan["cues"].size(); ++i)
    if (plan["cues"][i].contains("gate")) gates.push_back(i);
  if (gates.empty()) GTEST_SKIP() << "no switched gate";

  for (std::size_t at : gates) {
    // A second and a half's stop just past the switch, before the spinners it times.
    nlohmann::json slow = plan;
    const float sx = plan["cues"][at]["gate"].get<float>();
    slow["cues"].insert(slow["cues"].begin() + static_cast<std::ptrdiff_t>(at),
                        nlohmann::json{{"x", sx + 0.3f}, {"do", "pause"}, {"frames", 90}});
    const sky::BotResult r = play(n, slow);
    ASSERT_NE(r.outcome, sky::BotResult::Outcome::Broken) << r.error;
    EXPECT_NE(r.outcome, sky::BotResult::Outcome::Won)
        << "level " << n << ": won with a stop after the switch at x " << sx;
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, HazardsMatter, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
