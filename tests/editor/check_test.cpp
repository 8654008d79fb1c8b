// The bot's check of a user level, run as the editor runs it: in a child
// process of the game binary. It proves a simple level, names the piece it
// could not pass on an impossible one, and a cancel ends it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/cli.h"
#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/app/systems.h"
#include "engine/bot/bot_run.h"
#include "engine/core/run_context.h"
#include "engine/bot/level_bot.h"
#include "engine/bot/level_check.h"
#include "engine/store/user_files.h"
#include "game/editor/level_build.h"
#include "game/editor/level_editor.h"
#include "game/editor/session.h"
#include "game/editor/user_levels.h"
#include "game/register.h"
#include "game/state/bot_rules.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"
#include "platform/text.h"
#include "platform/color.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/user_level.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

struct EditorRig {
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  sky::ProcessLevelChecker checker{SKYHOP_BINARY};
  sky::RunContext context;  // lent the files and the checker; the runtime's covers it
  std::unique_ptr<sky::Runtime> rt;

  explicit EditorRig(ed::LevelDesign d, float fps = 60.0f) {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    sky::installUserFiles(&files);
    checker.setBlocking(true);
    sky::installLevelChecker(&checker);
    sky::RuntimeOptions o;
    o.fps = fps;
    rt = std::make_unique<sky::Runtime>(std::move(o));
    ed::session().history.reset(std::move(d));  // the new run's session
    ed::session().started = true;
    std::string err;
    EXPECT_TRUE(rt->init(&err)) << err;
    sky::CliOptions cli;
    cli.headless = true;
    EXPECT_TRUE(sky::installSystems(*rt, cli, nullptr, &err)) << err;
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst("LevelEditor", errors)) << skytest::errorsText(errors);
    rt->runFrames(1);
  }
  void check() {
    ed::LevelEditor::instance->check();
    rt->runFrames(2);
  }
};

ed::LevelDesign withGap(float width) {
  ed::LevelDesign d;
  d.name = "Gap test";
  d.timeLimit = 60;
  ed::Piece gap = ed::defaultPiece(ed::PieceKind::Gap);
  gap.size = width;
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Spikes), gap,
              ed::defaultPiece(ed::PieceKind::Ground)};
  return d;
}

TEST(EditorCheck, TheBotProvesALevelAndSuggestsAFairTimeLimit) {
  EditorRig rig(withGap(3.6f));  // wide enough to need the double jump
  rig.check();
  const ed::LevelDesign& d = ed::session().history.design();
  ASSERT_TRUE(d.proven()) << ed::session().message;
  EXPECT_GT(d.proof.seconds, 3.0f);
  EXPECT_NE(d.proof.script.find("down Jump"), std::string::npos);
  EXPECT_EQ(ed::session().blocker, -1);
  // The proof is saved with the level, and the suggested limit is taken.
  ed::LevelDesign saved;
  std::string err;
  ASSERT_TRUE(ed::loadLevel("Gap_test", saved, &err)) << err;
  EXPECT_TRUE(saved.proven());
  ed::LevelEditor::instance->useSuggestedTime();
  EXPECT_EQ(ed::session().history.design().timeLimit, ed::fairTimeLimit(d.proof.seconds));
  EXPECT_TRUE(ed::session().history.design().proven());
}

TEST(EditorCheck, TheBotsRunWinsAgainWhenWatchedAtEveryFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f, 240.0f}) {
    SCOPED_TRACE(fps);
    ed::LevelDesign d = withGap(3.6f);
    d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Mover));
    d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Ground));
    EditorRig rig(d, fps);
    rig.check();
    ASSERT_TRUE(ed::session().history.design().proven()) << ed::session().message;
    // The replay of its input wins again, comes back to the editor and is
    // no best time of the player's.
    ed::LevelEditor::instance->watch();
    rig.rt->runFrames(2);
    ASSERT_EQ(rig.rt->scenes().activeBuildIndex(), -1);
    // Driven as the game's loop drives it: the replay's end must not end the run.
    for (int i = 0; i < 200 * static_cast<int>(fps) && rig.rt->scenes().activeName() != "LevelEditor"; ++i)
      ASSERT_TRUE(rig.rt->runOneFrame()) << "the run ended at frame " << i;
    ASSERT_EQ(rig.rt->scenes().activeName(), "LevelEditor");
    rig.rt->runFrames(1);
    EXPECT_EQ(ed::session().message.rfind("The bot reached the finish", 0), 0u) << ed::session().message;
    EXPECT_EQ(ed::session().history.design().bestTime, 0.0f);
  }
}

TEST(EditorCheck, AGapWiderThanADoubleJumpIsReportedAsTheBlockingPiece) {
  EditorRig rig(withGap(9.0f));
  rig.check();
  const ed::LevelDesign& d = ed::session().history.design();
  EXPECT_FALSE(d.proven());
  EXPECT_EQ(ed::session().blocker, 2) << ed::session().message;
  EXPECT_EQ(ed::session().selected, 2);
  EXPECT_NE(ed::session().message.find("piece 3 (Gap)"), std::string::npos) << ed::session().message;
  // Only a proven level is finished: My levels does not list it.
  for (const auto& e : ed::listLevels()) EXPECT_FALSE(e.design.proven()) << e.stem;
}

// The status line in the player's language: the bot's finding follows a
// switch at once, and a message said in German keeps its numbers German.
TEST(EditorCheck, TheStatusLineSpeaksThePlayersLanguage) {
  EditorRig rig(withGap(7.5f));
  rig.check();
  auto* line = rig.rt->scene()->find("Canvas/Message")->get<sky::TextLabel>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->localText(), "The bot could not pass piece 3 (Gap), shown in red.");
  sky::setLanguage("de");
  EXPECT_EQ(line->localText(), "Der Bot kam nicht über Teil 3 (Lücke), rot gezeigt.");
  ed::LevelEditor::instance->add(0);  // any edit tells of the gap again
  EXPECT_EQ(line->localText(), "Teil 3 (Lücke: Breite 7,5, Sterne 1) ist weiter als ein Doppelsprung (etwa 5 breit).");
  sky::setLanguage("en");
}

// Every kind the palette has, each between plain ground, with its fields
// at their default, lowest or highest.
enum class Setting { Default, Lowest, Highest };
ed::LevelDesign everyKind(Setting at, const char* theme) {
  ed::LevelDesign d;
  d.name = "Every kind";
  d.theme = theme;
  d.timeLimit = 600;
  for (ed::PieceKind k : ed::kAllKinds) {
    ed::Piece p = ed::defaultPiece(k);
    if (at != Setting::Default) {
      const bool lo = at == Setting::Lowest;
      p.size = lo ? ed::sizeRange(k).lo : ed::sizeRange(k).hi;
      if (ed::hasRise(k)) p.rise = lo ? ed::riseRange(k).lo : ed::riseRange(k).hi;
      if (ed::hasSpeed(k)) p.speed = lo ? ed::speedEditRange(k).lo : ed::speedEditRange(k).hi;
    }
    // A gap at its widest is beyond any jump: that is the warning's case.
    if (k == ed::PieceKind::Gap) p.size = std::min(p.size, 4.0f);
    if (k == ed::PieceKind::Step) p.rise = std::clamp(p.rise, -3.0f, 2.0f);
    d.pieces.push_back(p);
    d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Ground));
  }
  d.pieces[0].sign = "Every kind of piece ahead!";
  return d;
}

TEST(EditorCheck, TheBotProvesEveryPieceKindAtItsDefaultLowestAndHighestSettings) {
  const struct {
    Setting at;
    const char* theme;
  } cases[] = {{Setting::Default, "meadow"}, {Setting::Lowest, "orchard"}, {Setting::Highest, "haunted"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.at));
    EditorRig rig(everyKind(c.at, c.theme));
    rig.check();
    const ed::LevelDesign d = ed::session().history.design();
    EXPECT_TRUE(d.proven()) << ed::session().message;

    // The scene holds each mechanic, and the bot wins it without a fall.
    std::string base, err;
    ASSERT_TRUE(rig.files.readAsset(ed::baseSceneFor(d.theme), base, &err)) << err;
    ed::BuiltLevel built;
    ASSERT_TRUE(ed::buildLevel(d, base, built, &err)) << err;
    for (const char* part : {"\"BouncePad\"", "\"Conveyor\"", "\"CrumblingLedge\"", "\"Patroller\"",
                             "\"FallingHazard\"", "\"MovingPlat\"", "\"Spinner\"", "\"Sign\"", "\"Hint\""})
      EXPECT_NE(built.sceneJson.find(part), std::string::npos) << part;
    sky::BotRun bot;
    bot.scene = rig.dir.write("every.scene.json", built.sceneJson);
    bot.sceneIsFile = true;
    bot.rules = skyhop::botRules();
    bot.winScene = skyhop::scenes::kWinScene;
    bot.loseScene = skyhop::scenes::kLoseScene;
    bot.seconds = 600;
    ASSERT_TRUE(sky::parseBotPlan("plan", built.planJson, bot.cues, &err)) << err;
    const sky::BotResult r = sky::runLevelBot(bot);
    EXPECT_EQ(r.outcome, sky::BotResult::Outcome::Won) << r.error << " x " << r.furthestX;
    EXPECT_EQ(r.falls, 0) << "first fall at x " << r.firstFallX;
  }
}

// Each kind on its own: a replay of the bot's input a frame off at another
// rate drifts a little on belts and platforms, and a long level of every kind
// adds that up past a spike's window, so each is replayed alone.
TEST(EditorCheck, TheBotsRunOverEachPieceKindWinsAgainAt30And144Fps) {
  for (float fps : {30.0f, 144.0f})
    for (ed::PieceKind k : ed::kAllKinds) {
      SCOPED_TRACE(std::string(ed::kindName(k)) + " at " + std::to_string(static_cast<int>(fps)));
      ed::LevelDesign d;
      d.name = "One kind";
      d.timeLimit = 600;
      d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(k),
                  ed::defaultPiece(ed::PieceKind::Ground)};
      EditorRig rig(d, fps);
      rig.check();
      ASSERT_TRUE(ed::session().history.design().proven()) << ed::session().message;
      ed::LevelEditor::instance->watch();
      rig.rt->runFrames(2);
      for (int i = 0; i < 120 * static_cast<int>(fps) && rig.rt->scenes().activeName() != "LevelEditor"; ++i)
        ASSERT_TRUE(rig.rt->runOneFrame()) << "the run ended at frame " << i;
      rig.rt->runFrames(1);
      EXPECT_EQ(ed::session().message.rfind("The bot reached the finish", 0), 0u) << ed::session().message;
    }
}

// The view is the level's look: the sky of the theme's base scene behind
// the grid, and each piece in the materials it is built of.
TEST(EditorView, IsDrawnInTheThemesSkyAndMaterials) {
  for (const char* theme : ed::kThemes) {
    SCOPED_TRACE(theme);
    ed::LevelDesign d = withGap(2.4f);
    d.theme = theme;
    EditorRig rig(d);
    std::string base, err;
    ASSERT_TRUE(rig.files.readAsset(ed::baseSceneFor(theme), base, &err)) << err;
    const auto scene = nlohmann::json::parse(base);
    std::string skyTop;
    for (const auto& o : scene["objects"])
      if (o.value("name", "") == "Stage") skyTop = o["components"][0]["skyTop"].get<std::string>();
    const ed::ThemeLook look = ed::themeLook(theme, base);
    EXPECT_EQ(look.skyTop, skyTop);
    const sky::SceneObject* bands = sky::findObject("Canvas/View/Sky");
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(bands->children().back()->get<sky::UiImage>()->color, *sky::parseColor(skyTop));
    // Block2 is the first piece, plain ground: soil with grass along its top.
    const sky::SceneObject* ground = sky::findObject("Canvas/View/Blocks/Block2");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->get<sky::UiImage>()->color, *sky::parseColor(look.soil));
    EXPECT_EQ(ground->find("Top")->get<sky::UiImage>()->color, *sky::parseColor(look.ground));
  }
}

TEST(EditorCheck, AHandEditedSceneThatDoesNotLoadIsRefusedWithItsFileAndField) {
  EditorRig rig(withGap(2.4f));
  const std::string broken = rig.dir.write("levels/Hand.scene.json",
                                           "{\"objects\": [{\"name\": \"A\", \"components\": "
                                           "[{\"type\": \"PlayerManager\", \"timer\": \"soon\"}]}]}");
  const std::string notJson = rig.dir.write("levels/Cut.scene.json", "{\"objects\": [");
  for (const std::string& file : {broken, notJson}) {
    std::string err;
    EXPECT_FALSE(sky::userLevelHost().play(file, {}, "", &err));
    EXPECT_EQ(err.rfind(file + ": /", 0), 0u) << err;
    rig.rt->runFrames(2);
    EXPECT_EQ(rig.rt->scenes().activeName(), "LevelEditor");
    EXPECT_FALSE(sky::userLevelHost().playing());
  }
  std::string err;
  EXPECT_FALSE(sky::userLevelHost().play(rig.dir.write("levels/Ok.scene.json", "{}"), {}, "click Canvas/X\n", &err));
  EXPECT_NE(err.find("only hold, down and up"), std::string::npos) << err;
}

TEST(EditorCheck, ACancelledCheckEndsItsChildAtOnce) {
  skytest::SceneDir dir;
  sky::DiskUserFiles files(dir.path().string());
  sky::RunContext run;
  sky::installUserFiles(&files);
  ed::LevelDesign d = withGap(2.4f);
  // A long level, so that the check is still running when it is cancelled.
  for (int i = 0; i < 60; ++i) d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Ground));
  std::string err;
  ASSERT_TRUE(ed::saveLevel(d, nullptr, &err)) << err;
  ed::BuiltLevel built;
  std::string base;
  ASSERT_TRUE(files.readAsset(ed::baseSceneFor(d.theme), base, &err));
  ASSERT_TRUE(ed::buildLevel(d, base, built, &err)) << err;
  sky::ProcessLevelChecker checker(SKYHOP_BINARY);
  sky::LevelChecker::Request req{
      ed::scenePath(d), built.planJson, skyhop::botRules(), skyhop::scenes::kWinScene, skyhop::scenes::kLoseScene, 600};
  ASSERT_TRUE(checker.start(req, &err)) << err;
  EXPECT_EQ(checker.poll().state, sky::LevelChecker::State::Running);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto t0 = std::chrono::steady_clock::now();
  checker.cancel();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(checker.poll().state, sky::LevelChecker::State::Cancelled);
  // Its scratch files are gone with it.
  EXPECT_FALSE(std::filesystem::exists(req.sceneFile + ".plan"));
}

}  // namespace
