// The editor's design record and its edits: undo and redo over every kind
// of edit, records that read back exactly, and records that are refused
// with the file and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/editor/design_history.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"

namespace ed = skyhop::editor;

namespace {

ed::LevelDesign sample() {
  ed::LevelDesign d;
  d.name = "Test level";
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Gap),
              ed::defaultPiece(ed::PieceKind::Mover), ed::defaultPiece(ed::PieceKind::Ground)};
  return d;
}

TEST(EditorHistory, EveryEditUndoesAndRedoesExactly) {
  struct Edit {
    const char* what;
    std::function<bool(ed::DesignHistory&)> apply;
  };
  const Edit edits[] = {
      {"insert spikes", [](ed::DesignHistory& h) { return h.insert(2, ed::defaultPiece(ed::PieceKind::Spikes)); }},
      {"insert at the end", [](ed::DesignHistory& h) { return h.insert(4, ed::defaultPiece(ed::PieceKind::Step)); }},
      {"remove", [](ed::DesignHistory& h) { return h.remove(1); }},
      {"duplicate", [](ed::DesignHistory& h) { return h.duplicate(2); }},
      {"move right", [](ed::DesignHistory& h) { return h.move(0, 3); }},
      {"move left", [](ed::DesignHistory& h) { return h.move(3, 1); }},
      {"widen the gap", [](ed::DesignHistory& h) { return h.adjust(1, ed::Field::Size, 0.5f); }},
      {"speed up the platform", [](ed::DesignHistory& h) { return h.adjust(2, ed::Field::Speed, 0.2f); }},
      {"stars", [](ed::DesignHistory& h) { return h.adjust(0, ed::Field::Stars, 1.0f); }},
      {"watch", [](ed::DesignHistory& h) { return h.adjust(3, ed::Field::Watch, 0.0f); }},
      {"theme", [](ed::DesignHistory& h) { return h.setTheme("haunted"); }},
      {"time limit", [](ed::DesignHistory& h) { return h.setTimeLimit(45); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ed::DesignHistory h(sample());
    const ed::LevelDesign before = h.design();
    ASSERT_TRUE(e.apply(h));
    const ed::LevelDesign after = h.design();
    EXPECT_NE(after, before);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(h.design(), before);
    EXPECT_FALSE(h.undo());
    ASSERT_TRUE(h.redo());
    EXPECT_EQ(h.design(), after);
    EXPECT_FALSE(h.redo());
  }
}

TEST(EditorHistory, ImpossibleEditsChangeNothingAndLeaveNoUndoStep) {
  ed::DesignHistory h(sample());
  EXPECT_FALSE(h.remove(4));
  EXPECT_FALSE(h.move(0, 4));
  EXPECT_FALSE(h.move(2, 2));
  EXPECT_FALSE(h.insert(9, ed::defaultPiece(ed::PieceKind::Gap)));
  EXPECT_FALSE(h.adjust(0, ed::Field::Rise, 1.0f));    // ground has no height change
  EXPECT_FALSE(h.adjust(0, ed::Field::Speed, 1.0f));
  EXPECT_FALSE(h.setTheme("moon"));
  // At the top of its range a value stays, and that is no edit either.
  for (int i = 0; i < 40; ++i) h.adjust(1, ed::Field::Size, 1.0f);
  EXPECT_FLOAT_EQ(h.design().pieces[1].size, ed::sizeRange(ed::PieceKind::Gap).hi);
  EXPECT_FALSE(h.adjust(1, ed::Field::Size, 1.0f));
  // A new edit after an undo drops what could be redone.
  ASSERT_TRUE(h.undo());
  ASSERT_TRUE(h.remove(0));
  EXPECT_FALSE(h.canRedo());
}

TEST(EditorRecord, ReadsBackToTheSameDesignAndAnEditVoidsTheProof) {
  ed::DesignHistory h(sample());
  h.adjust(1, ed::Field::Size, 0.7f);
  h.adjust(2, ed::Field::Speed, -0.3f);
  h.insert(1, ed::defaultPiece(ed::PieceKind::Step));
  h.adjust(1, ed::Field::Rise, -1.6f);
  h.setProof({12.5f, h.design().playHash(), "+0.5s hold Horizontal 1\n"});
  h.setBestTime(14.25f);
  ASSERT_TRUE(h.design().proven());
  ed::LevelDesign back;
  std::string err;
  ASSERT_TRUE(ed::fromJson("t.level.json", ed::toJson(h.design()), back, &err)) << err;
  EXPECT_EQ(back, h.design());
  EXPECT_TRUE(back.proven());
  // The proof holds for any limit above the bot's time, not for a piece moved.
  ASSERT_TRUE(h.setTimeLimit(20));
  EXPECT_TRUE(h.design().proven());
  ASSERT_TRUE(h.setTimeLimit(10));
  EXPECT_FALSE(h.design().proven());
  ASSERT_TRUE(h.undo());
  ASSERT_TRUE(h.move(0, 1));
  EXPECT_FALSE(h.design().proven());
}

TEST(EditorRecord, BrokenAndHostileRecordsAreRefusedNamingTheField) {
  const std::string good = ed::toJson(sample());
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* field;
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": ", "/"},
      {"a list", "[1, 2]", "/"},
      {"another format", with("\"skyhop-level\"", "\"skyhop-save\""), "/format"},
      {"a name with a path", with("\"Test level\"", "\"../../progress\""), "/name"},
      {"a name with a separator", with("\"Test level\"", "\"a/b\""), "/name"},
      {"an empty name", with("\"Test level\"", "\"\""), "/name"},
      {"a huge time limit", with("\"timeLimit\": 120", "\"timeLimit\": 1e300"), "/timeLimit"},
      {"a negative time limit", with("\"timeLimit\": 120", "\"timeLimit\": -5"), "/timeLimit"},
      {"an unknown theme", with("\"meadow\"", "\"moon\""), "/theme"},
      {"an unknown key", with("\"version\": 1", "\"version\": 1, \"script\": \"rm\""), "/script"},
      {"an unknown piece", with("\"kind\": \"gap\"", "\"kind\": \"lava\""), "/pieces/1/kind"},
      {"a huge gap", with("\"size\": 2.4", "\"size\": 1e39"), "/pieces/1/size"},
      {"a text for a number", with("\"size\": 2.4", "\"size\": \"wide\""), "/pieces/1/size"},
      {"a platform without a speed", with("\"speed\": 1.8", "\"stars\": 0"), "/pieces/2/speed"},
      {"too many stars", with("\"stars\": 1", "\"stars\": 900"), "/pieces/0/stars"},
      {"a forged proof", with("\"version\": 1", "\"version\": 1, \"proof\": {\"seconds\": 1, \"design\": \"zz\", \"script\": \"\"}"),
       "/proof/design"},
      {"pieces not a list", with("\"pieces\": [", "\"pieces\": {\"a\": [") , "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ed::LevelDesign out = sample();
    const ed::LevelDesign keep = out;
    std::string err;
    EXPECT_FALSE(ed::fromJson("shared.level.json", c.text, out, &err));
    EXPECT_EQ(err.rfind(std::string("shared.level.json: ") + c.field, 0), 0u) << err;
    EXPECT_EQ(out, keep);  // nothing half-read
  }
  // Oversized files are refused before they are parsed.
  std::string big = good;
  big.append(ed::kMaxRecordBytes, ' ');
  ed::LevelDesign out;
  std::string err;
  EXPECT_FALSE(ed::fromJson("big.level.json", big, out, &err));
  EXPECT_NE(err.find("larger than"), std::string::npos) << err;
  std::string many = "{\"format\": \"skyhop-level\", \"version\": 1, \"name\": \"x\", \"theme\": \"meadow\", "
                     "\"timeLimit\": 60, \"pieces\": [";
  for (std::size_t i = 0; i <= ed::kMaxPieces; ++i) many += std::string(i ? "," : "") + "{\"kind\": \"ground\", \"size\": 2}";
  many += "]}";
  EXPECT_FALSE(ed::fromJson("many.level.json", many, out, &err));
  EXPECT_EQ(err.rfind("many.level.json: /pieces", 0), 0u) << err;
}

TEST(EditorLayout, TheBlockingPieceIsTheHazardUnderTheBotOrTheNextPiece) {
  ed::LevelDesign d = sample();  // ground, gap, mover, ground
  const ed::LevelLayout l = ed::layOut(d);
  ASSERT_EQ(l.spans.size(), 4u);
  EXPECT_EQ(ed::blockingPiece(d, l.spans[0].x1 - 0.3f), 1);   // stopped before the gap
  EXPECT_EQ(ed::blockingPiece(d, l.spans[2].x0 + 1.0f), 2);   // on the platform
  EXPECT_EQ(ed::blockingPiece(d, 0.0f), 0);                   // never left the start
  EXPECT_EQ(ed::blockingPiece(d, l.endX + 5.0f), -1);
  // A hazard floor with a gap after it: the gap is what stopped the bot.
  ed::LevelDesign v = d;
  v.pieces[0] = ed::defaultPiece(ed::PieceKind::Vanish);
  const ed::LevelLayout lv = ed::layOut(v);
  EXPECT_EQ(ed::blockingPiece(v, lv.spans[0].x1 - 0.3f), 1);
  EXPECT_EQ(ed::fairTimeLimit(6.0f), 20);  // 1.5 x 6 + 10 = 19, up to 20
  EXPECT_EQ(ed::fairTimeLimit(0.0f), ed::kMinTimeLimit);
  EXPECT_EQ(ed::fairTimeLimit(1e9f), ed::kMaxTimeLimit);
}

}  // namespace

TEST(EditorLayout, GapsAndStepsBeyondADoubleJumpAreFound) {
  ed::LevelDesign d = sample();  // ground, gap, mover, ground
  EXPECT_EQ(ed::beyondReach(d), -1);
  d.pieces[1].size = 8.4f;
  EXPECT_EQ(ed::beyondReach(d), 1);
  d.pieces[1].size = ed::kDoubleJumpSpan;  // just within
  EXPECT_EQ(ed::beyondReach(d), -1);
  ed::Piece climb = ed::defaultPiece(ed::PieceKind::Step);
  climb.rise = 3.0f;
  d.pieces.push_back(climb);
  EXPECT_EQ(ed::beyondReach(d), 4);
  d.pieces.back().rise = -3.0f;  // a drop is no climb
  EXPECT_EQ(ed::beyondReach(d), -1);
}
