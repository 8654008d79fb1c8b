// Sharing levels: export writes the record, import takes only files that
// read as a level and refuses the rest with a message naming the file and
// the field; user file names never reach outside their folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/user_files.h"
#include "game/editor/level_design.h"
#include "game/editor/user_levels.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

struct FilesRig {
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  FilesRig() { sky::installUserFiles(&files); }
  ~FilesRig() { sky::installUserFiles(nullptr); }
};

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
  ASSERT_TRUE(ed::saveLevel(mine, nullptr, &err)) << err;
  mine.proof = {5.0f, mine.playHash(), "+1s hold Horizontal 1\n"};
  const std::string exported = ed::exportLevel(mine, &err);
  ASSERT_FALSE(exported.empty()) << err;
  std::filesystem::create_directories(rig.dir.path() / "import");
  std::filesystem::copy_file(exported, rig.dir.path() / "import" / "friend.skyhop-level.json");

  std::string good = ed::toJson(level("Other"));
  std::string hostile = good;
  hostile.replace(hostile.find("\"Other\""), 7, "\"../../../etc/passwd\"");
  std::string huge = good;
  huge.replace(huge.find("\"timeLimit\": 120"), 16, "\"timeLimit\": 1e400");
  rig.dir.write("import/broken.json", "{\"format\": \"skyhop-level\", ");
  rig.dir.write("import/hostile.json", hostile);
  rig.dir.write("import/huge.json", huge);
  rig.dir.write("import/oversized.json", std::string(sky::UserFiles::kMaxFileBytes + 1, ' '));

  std::vector<std::string> messages;
  EXPECT_EQ(ed::importLevels(messages), 1);
  std::string all;
  for (const auto& m : messages) all += m + "\n";
  EXPECT_NE(all.find("Imported \"Shared one 2\""), std::string::npos) << all;
  EXPECT_NE(all.find("broken.json: /: not valid JSON"), std::string::npos) << all;
  EXPECT_NE(all.find("hostile.json: /name:"), std::string::npos) << all;
  EXPECT_NE(all.find("huge.json: /"), std::string::npos) << all;
  EXPECT_NE(all.find("oversized.json: the file is larger than 1 MiB"), std::string::npos) << all;

  ed::LevelDesign back;
  ASSERT_TRUE(ed::loadLevel("Shared_one_2", back, &err)) << err;
  EXPECT_EQ(back.pieces, mine.pieces);
  EXPECT_FALSE(back.proven());  // the bot checks it here before it counts
  // Refused files stay where they were; nothing landed outside the folder.
  EXPECT_TRUE(std::filesystem::exists(rig.dir.path() / "import" / "hostile.json"));
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / "import" / "friend.skyhop-level.json"));
  EXPECT_EQ(ed::listLevels().size(), 2u);
}

TEST(EditorShare, FileNamesWithPathsAreRefused) {
  FilesRig rig;
  std::string text, err;
  for (const char* bad : {"../progress.db", "a/b.json", ".hidden", "", "x\\y.json"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(rig.files.write("levels", bad, "{}", &err));
    EXPECT_FALSE(rig.files.read("levels", bad, text, &err));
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
