// The bot's check of a user level, run as the editor runs it: in a child
// process of the game binary. It proves a simple level, names the piece it
// could not pass on an impossible one, and a cancel ends it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/cli.h"
#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/app/systems.h"
#include "engine/bot/level_check.h"
#include "engine/store/user_files.h"
#include "game/editor/level_editor.h"
#include "game/editor/session.h"
#include "game/editor/user_levels.h"
#include "game/register.h"
#include "game/state/bot_rules.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/user_level.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

struct EditorRig {
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  sky::ProcessLevelChecker checker{SKYHOP_BINARY};
  std::unique_ptr<sky::Runtime> rt;

  explicit EditorRig(ed::LevelDesign d, float fps = 60.0f) {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    sky::installUserFiles(&files);
    checker.setBlocking(true);
    sky::installLevelChecker(&checker);
    ed::session() = ed::Session{};
    ed::session().history.reset(std::move(d));
    ed::session().started = true;
    sky::RuntimeOptions o;
    o.fps = fps;
    rt = std::make_unique<sky::Runtime>(std::move(o));
    std::string err;
    EXPECT_TRUE(rt->init(&err)) << err;
    sky::CliOptions cli;
    cli.headless = true;
    EXPECT_TRUE(sky::installSystems(*rt, cli, nullptr, &err)) << err;
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst("LevelEditor", errors)) << skytest::errorsText(errors);
    rt->runFrames(1);
  }
  ~EditorRig() {
    rt.reset();
    sky::installLevelChecker(nullptr);
    sky::installUserFiles(nullptr);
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
  sky::LevelChecker::Request req{ed::scenePath(d), built.planJson, skyhop::botRules(), skyhop::scenes::kWinScene,
                                 skyhop::scenes::kLoseScene, 600};
  ASSERT_TRUE(checker.start(req, &err)) << err;
  EXPECT_EQ(checker.poll().state, sky::LevelChecker::State::Running);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto t0 = std::chrono::steady_clock::now();
  checker.cancel();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(checker.poll().state, sky::LevelChecker::State::Cancelled);
  // Its scratch files are gone with it.
  EXPECT_FALSE(std::filesystem::exists(req.sceneFile + ".plan"));
  sky::installUserFiles(nullptr);
}

}  // namespace
