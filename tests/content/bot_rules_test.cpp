// The level bot plays by the game's rules only: a rule left out stops it
// before it plays, and the game's rules match its own player and roster.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/bot/bot_run.h"
#include "game/register.h"
#include "game/state/bot_rules.h"
#include "game/state/scenes.h"

namespace {

// Parsing runs with exceptions off, so a missing or malformed file gives a discarded value here;
// the caller's first key lookup on it then throws and fails the test.
nlohmann::json readAsset(const std::string& path) {
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/" + path);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(BotRules, ARuleLeftOutStopsTheBotBeforeItPlays) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  const struct {
    const char* left;
    void (*blank)(sky::BotRules&);
  } cases[] = {
      {"player tag", [](sky::BotRules& r) { r.playerTag.clear(); }},
      {"feet child", [](sky::BotRules& r) { r.feetChild.clear(); }},
      {"ground mask", [](sky::BotRules& r) { r.groundMask = 0; }},
      {"star tag", [](sky::BotRules& r) { r.starTag.clear(); }},
  };
  // Each case starts from a new run with the full rules and blanks one of them, so a stop can be
  // laid to that rule alone. The blanking must follow the assignment of the rules, which would
  // otherwise fill the gap again.
  for (const auto& c : cases) {
    sky::BotRun run;
    run.scene = "Level01";
    run.rules = skyhop::botRules();
    c.blank(run.rules);
    run.winScene = skyhop::scenes::kWinScene;
    run.loseScene = skyhop::scenes::kLoseScene;
    run.seconds = 1;
    const sky::BotResult r = sky::runLevelBot(run);
    EXPECT_EQ(r.outcome, sky::BotResult::Outcome::Broken) << c.left;
    // The outcome alone does not tell why the run broke; the message must also mention the rules.
    EXPECT_NE(r.error.find("rules"), std::string::npos) << c.left << ": " << r.error;
  }
}

TEST(BotRules, TheGamesRulesNameItsPlayerFeetAndGroundLayer) {
  const nlohmann::json player = readAsset("scenes/templates/player.json")["templates"]["Player"];
  const sky::BotRules rules = skyhop::botRules();
  EXPECT_EQ(player.value("tag", ""), rules.playerTag);
  bool feet = false;
  // A child without a name reads as an empty string, so it matches only if the rule is empty too.
  for (const auto& child : player["children"]) feet = feet || child.value("name", "") == rules.feetChild;
  EXPECT_TRUE(feet) << "the player template has no child " << rules.feetChild;
  // A roster with no Ground entry yields -1, which differs from any valid layer index.
  EXPECT_EQ(readAsset("scenes/roster.json")["layers"].value("Ground", -1), skyhop::kGroundLayer);
}

}  // namespace
