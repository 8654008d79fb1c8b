// Sharing levels: export writes the record, import takes only files that
// read as a level and refuses the rest with a message naming the file and
// the field; user file names never reach outside their folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/run_context.h"
#include "engine/store/user_files.h"
#include "game/editor/level_design.h"
#include "game/editor/user_levels.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

// Member order matters. files takes its folder from dir, so dir comes first, and run comes last so
// that it is destroyed first, while the files lent to it still exist. The constructor body runs
// once all three are built, so the context is there when the files are installed.
struct FilesRig {
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  sky::RunContext run;  // lent the files; gone with the rig
  FilesRig() { sky::installUserFiles(&files); }
};

// Gives two pieces, Ground at index 0 and Gap at index 1. Tests that append pieces count on these
// indices, and one edits the Gap by index.
ed::LevelDesign level(const std::string& name) {
  ed::LevelDesign d;
  d.name = name;
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Gap)};
  return d;
}

TEST(EditorShare, ImportTakesGoodFilesAndRefusesBrokenOversizedAndHostileOnes) {
  FilesRig rig;
  std::string err;
  // An exported level comes back under a free name, its proof dropped.
  ed::LevelDesign mine = level("Shared one");
  // One piece of every kind goes in, so comparing the pieces after the import covers the writing
  // and reading of all kinds.
  for (ed::PieceKind k : ed::kAllKinds) mine.pieces.push_back(ed::defaultPiece(k));
  mine.pieces[1].sign = "Mind the gap";
  // The save takes the name "Shared one", which forces the import below to choose "Shared one 2".
  ASSERT_TRUE(ed::saveLevel(mine, nullptr, &err)) << err;
  // The hash is taken after the last edit, so the exported proof matches its design. If the import
  // kept it, proven() would be true further down.
  mine.proof = {5.0f, mine.playHash(), "+1s hold Horizontal 1\n"};
  const std::string exported = ed::exportLevel(mine, &err);
  ASSERT_FALSE(exported.empty()) << err;
  std::filesystem::create_directories(rig.dir.path() / "import");
  std::filesystem::copy_file(exported, rig.dir.path() / "import" / "friend.skyhop-level.json");

  std::string good = ed::toJson(level("Other"));
  std::string hostile = good;
  // The 7 characters are the five letters and both quotes. If toJson no longer wrote this text,
  // find would return npos and replace would throw, so the case cannot turn into a valid file
  // unnoticed. The timeLimit replacement below works the same way.
  hostile.replace(hostile.find("\"Other\""), 7, "\"../../../etc/passwd\"");
  std::string huge = good;
  // 1e400 is valid JSON grammar but lies beyond the range of a double, which ends near 1.8e308.
  huge.replace(huge.find("\"timeLimit\": 120"), 16, "\"timeLimit\": 1e400");
  rig.dir.write("import/broken.json", "{\"format\": \"skyhop-level\", ");
  rig.dir.write("import/hostile.json", hostile);
  rig.dir.write("import/huge.json", huge);
  ed::LevelDesign five = level("Five flags");
  // The five checkpoints land at indices 2 to 6. Four are allowed, so the error has to point at
  // the fifth one, /pieces/6.
  five.pieces.insert(five.pieces.end(), 5, ed::defaultPiece(ed::PieceKind::Checkpoint));
  rig.dir.write("import/five.json", ed::toJson(five));
  // One byte over the limit, the smallest size that has to be refused.
  rig.dir.write("import/oversized.json", std::string(sky::UserFiles::kMaxFileBytes + 1, ' '));

  std::vector<std::string> messages;
  EXPECT_EQ(ed::importLevels(messages), 1);
  std::string all;
  for (const auto& m : messages) all += m + "\n";
  EXPECT_NE(all.find("Imported \"Shared one 2\""), std::string::npos) << all;
  EXPECT_NE(all.find("broken.json: /: not valid JSON"), std::string::npos) << all;
  EXPECT_NE(all.find("hostile.json: /name:"), std::string::npos) << all;
  EXPECT_NE(all.find("huge.json: /"), std::string::npos) << all;
  EXPECT_NE(all.find("five.json: /pieces/6/kind: expected at most 4 checkpoints"), std::string::npos) << all;
  EXPECT_NE(all.find("oversized.json: the file is larger than 1 MiB"), std::string::npos) << all;

  ed::LevelDesign back;
  ASSERT_TRUE(ed::loadLevel("Shared_one_2", back, &err)) << err;
  EXPECT_EQ(back.pieces, mine.pieces);
  EXPECT_FALSE(back.proven());  // the bot checks it here before it counts
  // Refused files stay where they were; nothing landed outside the folder.
  EXPECT_TRUE(std::filesystem::exists(rig.dir.path() / "import" / "hostile.json"));
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / "import" / "friend.skyhop-level.json"));
  // The two are the saved original and its import. None of the five refused files left a level
  // behind.
  EXPECT_EQ(ed::listLevels().size(), 2u);
}

TEST(EditorShare, FileNamesWithPathsAreRefused) {
  FilesRig rig;
  std::string text, err;
  for (const char* bad : {"../progress.db", "a/b.json", ".hidden", "", "x\\y.json"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(rig.files.write("levels", bad, "{}", &err));
    EXPECT_FALSE(rig.files.read("levels", bad, text, &err));
    // The same bad strings are tried as the folder, since either argument could lead out of the
    // root.
    EXPECT_FALSE(rig.files.write(bad, "ok.json", "{}", &err));
  }
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path().parent_path() / "progress.db.tmp"));
  ed::LevelDesign d = level("Fine");
  d.name = "../escape";
  EXPECT_FALSE(ed::saveLevel(d, nullptr, &err));
  EXPECT_TRUE(ed::listLevels().empty());
  // A record edited by hand into nonsense is reported, not listed.
  rig.dir.write("levels/Bad.level.json", "{\"format\": \"skyhop-level\", \"version\": 2}");
  std::vector<std::string> problems;
  EXPECT_TRUE(ed::listLevels(&problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Bad.level.json: /version: expected 1"), std::string::npos) << problems[0];
}

}  // namespace

namespace {

TEST(EditorShare, ProofsHashedFromTheOlderBasisStillHold) {
  ed::LevelDesign d = level("Proven");
  d.proof = {5.0f, d.playHash(skyhop::fnv::kOlderOffsetBasis), "+1s hold Horizontal 1\n"};
  EXPECT_TRUE(d.proven());
  // Without this difference the check above would prove nothing, because the proof would match
  // through the current basis.
  EXPECT_NE(d.playHash(), d.playHash(skyhop::fnv::kOlderOffsetBasis));
  d.proof.designHash ^= 1;
  EXPECT_FALSE(d.proven());
}

TEST(EditorShare, ARecordCopiedOutsideTheGameNeverSavesOverTheLevelItNames) {
  FilesRig rig;
  std::string err;
  ed::LevelDesign beta = level("Beta");
  ASSERT_TRUE(ed::saveLevel(beta, nullptr, &err)) << err;
  ed::LevelDesign copy = beta;
  // The extra Step makes the copy's pieces differ from Beta's, so the comparisons below can tell
  // which record a file holds.
  copy.pieces.push_back(ed::defaultPiece(ed::PieceKind::Step));
  // A file manager's copy, edited, still named "Beta" inside; a second copy too.
  rig.dir.write("levels/Beta copy.level.json", ed::toJson(copy));
  rig.dir.write("levels/Beta copy 2.level.json", ed::toJson(copy));

  const auto listed = ed::listLevels();
  std::vector<std::string> names;
  for (const auto& e : listed) names.push_back(e.design.name);
  // Both copies say "Beta" inside, yet they are listed under the names of their files.
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Beta copy", "Beta copy 2"}));

  ed::LevelDesign opened;
  ASSERT_TRUE(ed::loadLevel("Beta copy", opened, &err)) << err;
  EXPECT_EQ(opened.name, "Beta copy");
  ASSERT_TRUE(ed::saveLevel(opened, nullptr, &err)) << err;
  ed::LevelDesign original;
  ASSERT_TRUE(ed::loadLevel("Beta", original, &err)) << err;
  EXPECT_EQ(original.pieces, beta.pieces) << "Save wrote over the level the copy names";
  ed::LevelDesign saved;
  // The save goes to the stem made from the new name, with an underscore for the space, and not to
  // the stem that was opened.
  ASSERT_TRUE(ed::loadLevel("Beta_copy", saved, &err)) << err;
  EXPECT_EQ(saved.pieces, copy.pieces);
  // Its name is one no other level has, then and after the save.
  for (const auto& e : ed::listLevels()) {
    if (e.stem != "Beta_copy") {
      EXPECT_NE(e.design.name, "Beta copy") << e.stem;
    }
  }
}

TEST(EditorShare, ImportsOfATakenNameNeverWriteOverALevelHoweverManyThereAre) {
  FilesRig rig;
  std::string err;
  ed::LevelDesign same = level("Same");
  ASSERT_TRUE(ed::saveLevel(same, nullptr, &err)) << err;
  // "Same 2" .. "Same 999" are taken already (written here without a sync).
  for (int i = 2; i < 1000; ++i) {
    ed::LevelDesign d = level("Same " + std::to_string(i));
    // fileStem gives the file names that the game looks for, as "Same_999" for "Same 999".
    // Otherwise these levels would not block the names.
    rig.dir.write("levels/" + ed::fileStem(d.name) + ".level.json", ed::toJson(d));
  }
  // It keeps the name "Same" but has one more piece, so an import that overwrote a level would
  // show in that level's pieces.
  ed::LevelDesign other = same;
  other.pieces.push_back(ed::defaultPiece(ed::PieceKind::Step));
  for (int i = 0; i < 3; ++i) rig.dir.write("import/s" + std::to_string(i) + ".json", ed::toJson(other));

  ed::LevelImport run;
  EXPECT_EQ(run.total(), 3u);
  run.step(1);
  EXPECT_EQ(run.handled(), 1u);  // a frame's share, not the whole folder
  while (!run.done()) run.step(1);
  EXPECT_EQ(run.imported, 3);
  ASSERT_EQ(run.messages.size(), 3u);
  // With 999 names taken, the three imports become "Same 1000", "Same 1001" and "Same 1002", past
  // the three-digit numbers.
  EXPECT_EQ(run.messages[2], "Imported \"Same 1002\"");

  const auto levels = ed::listLevels();
  // 999 levels from before and 3 imports. A smaller number would mean that a file was overwritten.
  EXPECT_EQ(levels.size(), 1002u);
  std::set<std::string> names;
  for (const auto& e : levels) names.insert(e.design.name);
  EXPECT_EQ(names.size(), levels.size()) << "two levels share a name";
  // The first and the last of the names taken beforehand, the two ends where a search for a free
  // name could go wrong.
  for (const char* stem : {"Same", "Same_999"}) {
    ed::LevelDesign kept;
    ASSERT_TRUE(ed::loadLevel(stem, kept, &err)) << err;
    EXPECT_EQ(kept.pieces, same.pieces) << stem << ": an import wrote over it";
  }
}

}  // namespace
