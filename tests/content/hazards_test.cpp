// Every spinner and falling block matters: with the jump the bot makes at
// any one of them taken out of its plan, the bot no longer wins the level.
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

class HazardsMatter : public ::testing::TestWithParam<int> {};

TEST_P(HazardsMatter, LeavingOutTheJumpAtAnySpinnerOrBlockLosesTheLevel) {
  const int n = GetParam();
  std::ifstream in(levelFile("plan.json", n));
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json plan = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(plan.is_object());
  std::vector<std::size_t> hazards;
  for (std::size_t i = 0; i < plan["cues"].size(); ++i)
    if (plan["cues"][i].contains("hazard")) hazards.push_back(i);
  if (hazards.empty()) GTEST_SKIP() << "no spinner or falling block";

  // A bot held up behind a block gives up a little after the bot's own time.
  std::ifstream statsIn(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/stats.json");
  const nlohmann::json stats = nlohmann::json::parse(statsIn, nullptr, false);
  char key[16];
  std::snprintf(key, sizeof key, "level_%02d", n);
  const double botSeconds = stats.is_object() ? stats[key].value("botSeconds", 120.0) : 120.0;

  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  char scene[16];
  std::snprintf(scene, sizeof scene, "Level%02d", n);
  for (std::size_t skip : hazards) {
    nlohmann::json without = plan;
    without["cues"].erase(without["cues"].begin() + static_cast<std::ptrdiff_t>(skip));
    sky::BotRun run;
    run.scene = scene;
    run.rules = skyhop::botRules();
    run.winScene = skyhop::scenes::kWinScene;
    run.loseScene = skyhop::scenes::kLoseScene;
    run.seconds = static_cast<int>(botSeconds) + 15;
    std::string err;
    ASSERT_TRUE(sky::parseBotPlan("plan", without.dump(), run.cues, &err)) << err;
    const sky::BotResult r = sky::runLevelBot(run);
    ASSERT_NE(r.outcome, sky::BotResult::Outcome::Broken) << r.error;
    EXPECT_NE(r.outcome, sky::BotResult::Outcome::Won)
        << scene << ": won without the jump at the " << plan["cues"][skip].value("hazard", "")
        << " at x " << plan["cues"][skip].value("x", 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, HazardsMatter, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
