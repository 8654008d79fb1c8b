// A long player-made level of every piece kind, proven by the bot at 60 fps
// and replayed from its input at other display rates: the runner must pass
// the same places at the same game times, not only reach the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/bot/bot_run.h"
#include "engine/bot/level_bot.h"
#include "engine/core/memory_store.h"
#include "engine/core/scene.h"
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"
#include "engine/loop/runtime.h"
#include "engine/store/user_files.h"
#include "engine/systems/systems.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "game/register.h"
#include "game/state/bot_rules.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/scene_object.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

struct Replay {
  std::string outcome;
  std::vector<float> t, x, y;  // the runner on every frame
  // Where the runner was at game time `at`, between the frames around it.
  sky::Vec3 at(float when) const {
    std::size_t i = 1;
    while (i + 1 < t.size() && t[i] < when) ++i;
    const float k = std::clamp((when - t[i - 1]) / (t[i] - t[i - 1]), 0.0f, 1.0f);
    return {x[i - 1] + (x[i] - x[i - 1]) * k, y[i - 1] + (y[i] - y[i - 1]) * k, 0.0f};
  }
};

Replay replay(const std::string& scene, const std::string& script, float fps, float seconds) {
  Replay r;
  sky::MemoryStore store;
  sky::RuntimeOptions o;
  o.headless = true;
  o.fps = fps;
  o.store = &store;
  sky::Runtime rt(std::move(o));
  std::string err;
  EXPECT_TRUE(rt.init(&err)) << err;
  auto commands = sky::parseInputScript(script, "proof", &err);
  EXPECT_TRUE(commands.has_value()) << err;
  if (!commands) return r;
  auto player = std::make_unique<sky::ScriptPlayer>(std::move(*commands), "proof");
  sky::ScriptPlayer* script_player = player.get();
  rt.addSystem(std::move(player));
  EXPECT_TRUE(sky::installSystems(rt, sky::SystemOptions{}, script_player, &err)) << err;
  std::vector<sky::LoadError> errors;
  EXPECT_TRUE(rt.scenes().openFile(scene, errors)) << skytest::errorsText(errors);
  for (long i = 0; i < static_cast<long>(seconds * fps); ++i) {
    sky::runFrame(rt);
    const std::string& now = rt.scenes().activeName();
    if (now == skyhop::scenes::kWinScene || now == skyhop::scenes::kLoseScene) {
      r.outcome = now;
      return r;
    }
    for (const auto& obj : rt.scene()->objects())
      if (obj->compareTag(skyhop::tags::kPlayer)) {
        r.t.push_back(sky::gameClock().time());
        r.x.push_back(obj->position().x);
        r.y.push_back(obj->position().y);
        break;
      }
  }
  return r;
}

// Builds the design's scene and lets the bot play it from its plan.
sky::BotResult playByBot(const ed::LevelDesign& d, const skytest::SceneDir& dir, sky::DiskUserFiles& files,
                         sky::BotRun& bot) {
  sky::BotResult broken;
  std::string base, err;
  ed::BuiltLevel built;
  if (!files.readAsset(ed::baseSceneFor(d.theme), base, &err) || !ed::buildLevel(d, base, built, &err)) {
    broken.error = err;
    return broken;
  }
  bot.scene = dir.write("level.scene.json", built.sceneJson);
  bot.sceneIsFile = true;
  bot.rules = skyhop::botRules();
  bot.winScene = skyhop::scenes::kWinScene;
  bot.loseScene = skyhop::scenes::kLoseScene;
  bot.seconds = 600;
  if (!sky::parseBotPlan("plan", built.planJson, bot.cues, &err)) broken.error = err;
  return broken.error.empty() ? sky::runLevelBot(bot) : broken;
}

// The fastest spinner the editor sets is passed however far the runner
// has come to it, so the check's proof does not hang on the arrival's phase
// (at 220 degrees/s and up some run-ups lose).
TEST(EditorCheck, AFastestSpinnerIsPassedAfterAnyRunUp) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  for (float run : {2.0f, 4.0f, 6.0f, 9.0f, 11.0f, 13.0f}) {
    SCOPED_TRACE("run-up " + std::to_string(run));
    ed::LevelDesign d;
    d.theme = "haunted";
    d.timeLimit = 600;
    ed::Piece spinner = ed::defaultPiece(ed::PieceKind::Spinner);
    spinner.size = ed::sizeRange(ed::PieceKind::Spinner).hi;
    spinner.speed = ed::speedEditRange(ed::PieceKind::Spinner).hi;
    d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), spinner, ed::defaultPiece(ed::PieceKind::Ground)};
    d.pieces[0].size = run;
    sky::BotRun bot;
    const sky::BotResult r = playByBot(d, dir, files, bot);
    EXPECT_EQ(r.outcome, sky::BotResult::Outcome::Won) << r.error << " x " << r.furthestX;
  }
}

// Belts, bridges of moving platforms, lifts, crumbling ledges and patrols
// one after another for well over a minute: what a frame rate changed in
// their rules would add up here.
TEST(EditorCheck, ALongLevelOfEveryKindIsTheSameRunAtEveryRate) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  ed::LevelDesign d;
  d.name = "Every kind";
  d.timeLimit = 600;
  for (ed::PieceKind k : ed::kAllKinds) {
    d.pieces.push_back(ed::defaultPiece(k));
    d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Ground));
  }
  sky::BotRun bot;
  const sky::BotResult won = playByBot(d, dir, files, bot);
  ASSERT_EQ(won.outcome, sky::BotResult::Outcome::Won) << won.error << " x " << won.furthestX;
  ASSERT_GT(won.seconds, 90.0f);

  const Replay ref = replay(bot.scene, won.script, 60.0f, won.seconds + 5.0f);
  ASSERT_EQ(ref.outcome, skyhop::scenes::kWinScene);
  const float end = ref.t.back();
  for (float fps : {30.0f, 144.0f, 240.0f}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps");
    const Replay r = replay(bot.scene, won.script, fps, won.seconds + 5.0f);
    EXPECT_EQ(r.outcome, skyhop::scenes::kWinScene);
    ASSERT_GT(r.t.size(), 2u);
    // A landing or a belt's edge is seen on the first frame after it at
    // either rate, which costs a few hundredths each; nothing adds up.
    float worst = 0.0f, worstAt = 0.0f;
    for (float when = 0.5f; when < std::min(end, r.t.back()); when += 0.25f) {
      const float dx = std::fabs(r.at(when).x - ref.at(when).x);
      if (dx > worst) worst = dx, worstAt = when;
    }
    EXPECT_LT(worst, 0.25f) << "at " << worstAt << " s, x " << ref.at(worstAt).x;
    EXPECT_NEAR(r.t.back(), end, 0.05f) << "the finish at another time";
  }
}

}  // namespace
