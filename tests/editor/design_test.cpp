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

// The tests below address these pieces by index: 0 and 3 are ground, 1 is the gap, 2 the mover.
// The record tests also search for the default values in the written text, such as the gap's size
// of 2.4, so a changed default or order means changing those cases too.
ed::LevelDesign sample() {
  ed::LevelDesign d;
  d.name = "Test level";
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Gap),
              ed::defaultPiece(ed::PieceKind::Mover), ed::defaultPiece(ed::PieceKind::Ground)};
  return d;
}

// Each edit gets a fresh history, so exactly one step can be undone and then redone, and no edit
// depends on the one listed before it.
TEST(EditorHistory, EveryEditUndoesAndRedoesExactly) {
  struct Edit {
    const char* what;
    std::function<bool(ed::DesignHistory&)> apply;
  };
  // The indexes fit the four pieces of sample(): inserting at 4 means behind the last one. Watch
  // is adjusted by 0 and still has to change the design, so a zero amount must not be taken as "no
  // edit" for that field.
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
    // A copy, not a reference, because the edit and the undo below change the design held by the
    // history.
    const ed::LevelDesign before = h.design();
    ASSERT_TRUE(e.apply(h));
    const ed::LevelDesign after = h.design();
    // Without this, an edit that returned true but did nothing would pass the undo comparison as
    // well.
    EXPECT_NE(after, before);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(h.design(), before);
    // A second undo has to fail: one edit leaves one step, even where it changes several things at
    // once, as a move does.
    EXPECT_FALSE(h.undo());
    ASSERT_TRUE(h.redo());
    EXPECT_EQ(h.design(), after);
    EXPECT_FALSE(h.redo());
  }
}

TEST(EditorHistory, ImpossibleEditsChangeNothingAndLeaveNoUndoStep) {
  ed::DesignHistory h(sample());
  // Indexes run from 0 to 3, so 4 is one past the end for remove and for the target of move.
  // Insert does take 4, as the end, and so is tried with 9.
  EXPECT_FALSE(h.remove(4));
  EXPECT_FALSE(h.move(0, 4));
  // Moving a piece onto its own place would change nothing, so it has to report false and not
  // record an empty step.
  EXPECT_FALSE(h.move(2, 2));
  EXPECT_FALSE(h.insert(9, ed::defaultPiece(ed::PieceKind::Gap)));
  EXPECT_FALSE(h.adjust(0, ed::Field::Rise, 1.0f));  // ground has no height change
  EXPECT_FALSE(h.adjust(0, ed::Field::Speed, 1.0f));
  EXPECT_FALSE(h.setTheme("moon"));
  // At the top of its range a value stays, and that is no edit either.
  for (int i = 0; i < 40; ++i) h.adjust(1, ed::Field::Size, 1.0f);
  // The forty steps of 1 are more than the gap's range is wide. The loop ignores the results,
  // since the steps after the top is reached are refused.
  EXPECT_FLOAT_EQ(h.design().pieces[1].size, ed::sizeRange(ed::PieceKind::Gap).hi);
  EXPECT_FALSE(h.adjust(1, ed::Field::Size, 1.0f));
  // A new edit after an undo drops what could be redone.
  ASSERT_TRUE(h.undo());
  // The undo above took back the last size step that really changed something, so there is a redo
  // step here for this edit to drop.
  ASSERT_TRUE(h.remove(0));
  EXPECT_FALSE(h.canRedo());
}

// The edits move sizes, speeds and rises off their defaults first, so a field lost on the way to
// text or back shows up as a difference.
TEST(EditorRecord, ReadsBackToTheSameDesignAndAnEditVoidsTheProof) {
  ed::DesignHistory h(sample());
  h.adjust(1, ed::Field::Size, 0.7f);
  h.adjust(2, ed::Field::Speed, -0.3f);
  // Inserting at 1 pushes the gap to 2 and the mover to 3. The rise set next therefore goes to the
  // new step, while the two adjustments above had to come before the insert to reach their pieces.
  h.insert(1, ed::defaultPiece(ed::PieceKind::Step));
  h.adjust(1, ed::Field::Rise, -1.6f);
  // The proof carries the hash of the design as it stands now, so it has to be set after the
  // edits; an earlier hash would no longer match.
  h.setProof({12.5f, h.design().playHash(), "+0.5s hold Horizontal 1\n"});
  // Set after the proof on purpose: a new best time must leave the design proven.
  h.setBestTime(14.25f);
  ASSERT_TRUE(h.design().proven());
  ed::LevelDesign back;
  std::string err;
  ASSERT_TRUE(ed::fromJson("t.level.json", ed::toJson(h.design()), back, &err)) << err;
  EXPECT_EQ(back, h.design());
  // Asked of the copy read from text, so the proof's time and hash must both survive the round
  // trip and still fit the pieces.
  EXPECT_TRUE(back.proven());
  // The proof holds for any limit above the bot's time, not for a piece moved.
  ASSERT_TRUE(h.setTimeLimit(20));
  EXPECT_TRUE(h.design().proven());
  // The bot took 12.5 seconds. A limit of 20 leaves room for that, a limit of 10 does not, though
  // no piece has changed.
  ASSERT_TRUE(h.setTimeLimit(10));
  EXPECT_FALSE(h.design().proven());
  // Brings the limit back to 20, so the failure after the move is caused by the move and not by
  // the short limit.
  ASSERT_TRUE(h.undo());
  ASSERT_TRUE(h.move(0, 1));
  EXPECT_FALSE(h.design().proven());
}

TEST(EditorRecord, BrokenAndHostileRecordsAreRefusedNamingTheField) {
  const std::string good = ed::toJson(sample());
  // Replaces the first match only, which decides the piece that is hit: the first "stars": 1
  // belongs to piece 0, and 2.4 is the size of the gap. If the text is not found the check fails,
  // as the case would otherwise try the good record.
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
    // Path of the field that the message must name, with list positions counted from 0; "/" stands
    // for the record as a whole.
    const char* field;
  };
  // The size of 1e39 is valid JSON but more than a float can hold. In the last case the added
  // brace is never closed, so the text is refused as JSON at "/" and not at "/pieces".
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
      {"a forged proof",
       with("\"version\": 1", "\"version\": 1, \"proof\": {\"seconds\": 1, \"design\": \"zz\", \"script\": \"\"}"),
       "/proof/design"},
      {"pieces not a list", with("\"pieces\": [", "\"pieces\": {\"a\": ["), "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ed::LevelDesign out = sample();
    // The target is filled beforehand, so a read that cleared it before failing would be noticed.
    const ed::LevelDesign keep = out;
    std::string err;
    EXPECT_FALSE(ed::fromJson("shared.level.json", c.text, out, &err));
    // rfind from position 0 compares the start of the message only, so the words after the file
    // and field are free to change.
    EXPECT_EQ(err.rfind(std::string("shared.level.json: ") + c.field, 0), 0u) << err;
    EXPECT_EQ(out, keep);  // nothing half-read
  }
  // Oversized files are refused before they are parsed.
  std::string big = good;
  // Spaces after the closing brace are still valid JSON, so the size is the one thing left to
  // refuse this text for.
  big.append(ed::kMaxRecordBytes, ' ');
  ed::LevelDesign out;
  std::string err;
  EXPECT_FALSE(ed::fromJson("big.level.json", big, out, &err));
  EXPECT_NE(err.find("larger than"), std::string::npos) << err;
  std::string many =
      "{\"format\": \"skyhop-level\", \"version\": 1, \"name\": \"x\", \"theme\": \"meadow\", "
      "\"timeLimit\": 60, \"pieces\": [";
  // Counting up to and including kMaxPieces makes one piece too many. The comma goes in front of
  // each piece but the first.
  for (std::size_t i = 0; i <= ed::kMaxPieces; ++i)
    many += std::string(i ? "," : "") + "{\"kind\": \"ground\", \"size\": 2}";
  many += "]}";
  EXPECT_FALSE(ed::fromJson("many.level.json", many, out, &err));
  EXPECT_EQ(err.rfind("many.level.json: /pieces", 0), 0u) << err;
}

// A record as the build before the newer piece kinds wrote it, with the
// bot's proof: it still loads, still counts as proven and writes back the same.
constexpr const char* kOlderRecord = R"({
 "format": "skyhop-level",
 "name": "Old level",
 "pieces": [
  {
   "kind": "ground",
   "size": 6.0,
   "stars": 1
  },
  {
   "kind": "gap",
   "size": 2.4,
   "stars": 1
  },
  {
   "kind": "step",
   "rise": -1.4,
   "size": 6.0,
   "stars": 1,
   "watch": true
  },
  {
   "kind": "mover",
   "size": 4.0,
   "speed": 1.8,
   "stars": 1
  },
  {
   "kind": "vanish",
   "size": 2.0,
   "stars": 1
  },
  {
   "kind": "spikes",
   "size": 6.0,
   "stars": 1
  },
  {
   "kind": "spinner",
   "size": 8.0,
   "speed": 150.0,
   "stars": 1
  },
  {
   "kind": "falling",
   "size": 9.0
  }
 ],
 "proof": {
  "design": "3408dde274cd1b00",
  "script": "+1s hold Horizontal 1\n",
  "seconds": 30.5
 },
 "theme": "orchard",
 "timeLimit": 90,
 "version": 1
}
)";

TEST(EditorRecord, ARecordOfAnOlderBuildLoadsProvenAndWritesBackUnchanged) {
  ed::LevelDesign d;
  std::string err;
  ASSERT_TRUE(ed::fromJson("old.level.json", kOlderRecord, d, &err)) << err;
  EXPECT_TRUE(d.proven());
  // Compared as text, so key order, indentation and number format count. Fields left out, such as
  // the stars of the falling piece, must not come back with a default value.
  EXPECT_EQ(ed::toJson(d), kOlderRecord);
}

TEST(EditorRecord, NewerKindsCheckpointsAndSignsAreCheckedOnImport) {
  // Wraps a list of pieces in an otherwise valid record, so a refusal can come from the pieces
  // alone.
  auto record = [](const std::string& pieces) {
    return "{\"format\": \"skyhop-level\", \"version\": 1, \"name\": \"x\", \"theme\": \"haunted\", "
           "\"timeLimit\": 60, \"pieces\": [" +
           pieces + "]}";
  };
  const std::string cp = "{\"kind\": \"checkpoint\", \"size\": 6}";
  struct Case {
    const char* what;
    std::string pieces;
    const char* field;  // nullptr: read
  };
  // Rises and speeds near zero are refused while larger negative ones are read: a belt at 0.5
  // fails, one at -3 passes. A limit on the number of pieces of a kind is reported at the first
  // one too many, here index 4.
  const Case cases[] = {
      {"four checkpoints", cp + "," + cp + "," + cp + "," + cp, nullptr},
      {"a fifth checkpoint", cp + "," + cp + "," + cp + "," + cp + "," + cp, "/pieces/4/kind"},
      {"a lift that stands still", "{\"kind\": \"lift\", \"size\": 0, \"rise\": 0.2, \"speed\": 1.4}",
       "/pieces/0/rise"},
      {"a lift diving", "{\"kind\": \"lift\", \"size\": 4, \"rise\": -3, \"speed\": 1.4}", nullptr},
      {"a lift without a speed", "{\"kind\": \"lift\", \"size\": 4, \"rise\": 2}", "/pieces/0/speed"},
      {"a belt that does not run", "{\"kind\": \"belt\", \"size\": 8, \"speed\": 0.5}", "/pieces/0/speed"},
      {"a belt against the run", "{\"kind\": \"belt\", \"size\": 8, \"speed\": -3}", nullptr},
      {"stairs too tall", "{\"kind\": \"stairs\", \"size\": 9, \"rise\": 0.8}", "/pieces/0/size"},
      {"a launch too wide", "{\"kind\": \"launch\", \"size\": 6, \"speed\": 3}", "/pieces/0/size"},
      {"a patroller too fast", "{\"kind\": \"patrol\", \"size\": 4, \"speed\": 9}", "/pieces/0/speed"},
      {"a sign of a number", "{\"kind\": \"ground\", \"size\": 6, \"sign\": 7}", "/pieces/0/sign"},
      {"a sign too long", "{\"kind\": \"ground\", \"size\": 6, \"sign\": \"" + std::string(61, 'a') + "\"}",
       "/pieces/0/sign"},
      {"a sign field on its own", "{\"kind\": \"sign\", \"size\": 6}", "/pieces/0/kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ed::LevelDesign out;
    std::string err;
    const bool ok = ed::fromJson("shared.level.json", record(c.pieces), out, &err);
    // A case without a field is one that must be read, and the message is printed if it is not.
    if (!c.field) {
      EXPECT_TRUE(ok) << err;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(err.rfind(std::string("shared.level.json: ") + c.field, 0), 0u) << err;
  }
  // A sign's control characters, line breaks, direction overrides and
  // broken UTF-8 are dropped; what is left is kept as text.
  ed::LevelDesign out;
  std::string err;
  ASSERT_TRUE(ed::fromJson(
      "s.level.json",
      record("{\"kind\": \"ground\", \"size\": 6, \"sign\": \"Jump\\n\\u001b[2Jnow\\u202e {0} \\u00e9\\t!\"}"), out,
      &err))
      << err;
  // The escapes are cleaned after the JSON is decoded. Only the escape character itself goes, so
  // "[2J" stays as harmless letters, and "{0}" is not filled in.
  EXPECT_EQ(out.pieces[0].sign, "Jump[2Jnow {0} \u00e9!");
  // 0xff never occurs in UTF-8, and 0xc3 opens a two-byte character whose second byte is absent
  // here.
  EXPECT_EQ(ed::cleanSignText("ok\xff\xc3"), "ok");
  // The last letter takes two bytes, so the text is 61 bytes long. A cut at 60 would split that
  // letter, so it is dropped whole and 59 remain.
  EXPECT_EQ(ed::cleanSignText(std::string(59, 'a') + "\u00e9"), std::string(59, 'a'));  // never half a character
  // Editing keeps to the same rules, and a fifth checkpoint is refused.
  ed::DesignHistory h(out);
  // The space ends the hex escape and is kept, while the control character before it is dropped.
  ASSERT_TRUE(h.setSign(0, "Look\x01 up"));
  EXPECT_EQ(h.design().pieces[0].sign, "Look up");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.insert(0, ed::defaultPiece(ed::PieceKind::Checkpoint)));
  EXPECT_FALSE(h.insert(0, ed::defaultPiece(ed::PieceKind::Checkpoint)));
  // The inserts went in at 0, so piece 0 is a checkpoint and duplicating it would make a fifth.
  EXPECT_FALSE(h.duplicate(0));
  // Rises and speeds that must not be zero step across it.
  ed::DesignHistory belt(ed::LevelDesign{});
  ASSERT_TRUE(belt.insert(0, ed::defaultPiece(ed::PieceKind::Belt)));
  for (int i = 0; i < 7; ++i) belt.adjust(0, ed::Field::Speed, -0.2f);
  // Seven steps of 0.2 take 1.4 off the default of 2.5 and leave 1.1.
  EXPECT_FLOAT_EQ(belt.design().pieces[0].speed, 1.1f);
  belt.adjust(0, ed::Field::Speed, -0.2f);
  // One more step would give 0.9, which lies in the forbidden stretch around zero, so the speed
  // goes on to -1.0 on the other side.
  EXPECT_FLOAT_EQ(belt.design().pieces[0].speed, -1.0f);
}

// Spans give the start and end of each piece along x, in the order of the pieces. The stop
// positions are taken from them, so the test does not depend on the default sizes.
TEST(EditorLayout, TheBlockingPieceIsTheHazardUnderTheBotOrTheNextPiece) {
  ed::LevelDesign d = sample();  // ground, gap, mover, ground
  const ed::LevelLayout l = ed::layOut(d);
  ASSERT_EQ(l.spans.size(), 4u);
  // The bot stands on plain ground 0.3 short of its end, so the blame goes to the next piece.
  EXPECT_EQ(ed::blockingPiece(d, l.spans[0].x1 - 0.3f), 1);  // stopped before the gap
  EXPECT_EQ(ed::blockingPiece(d, l.spans[2].x0 + 1.0f), 2);  // on the platform
  EXPECT_EQ(ed::blockingPiece(d, 0.0f), 0);  // never left the start
  // Past the end of the level no piece is to blame.
  EXPECT_EQ(ed::blockingPiece(d, l.endX + 5.0f), -1);
  // A hazard floor with a gap after it: the gap is what stopped the bot.
  ed::LevelDesign v = d;
  v.pieces[0] = ed::defaultPiece(ed::PieceKind::Vanish);
  // Laid out again because the replaced piece may have another width, which would move the later
  // spans.
  const ed::LevelLayout lv = ed::layOut(v);
  EXPECT_EQ(ed::blockingPiece(v, lv.spans[0].x1 - 0.3f), 1);
  EXPECT_EQ(ed::fairTimeLimit(6.0f), 20);  // 1.5 x 6 + 10 = 19, up to 20
  // The formula gives 10 for a time of 0, and the result must be the shortest limit allowed; the
  // next line checks the other end.
  EXPECT_EQ(ed::fairTimeLimit(0.0f), ed::kMinTimeLimit);
  EXPECT_EQ(ed::fairTimeLimit(1e9f), ed::kMaxTimeLimit);
}

}  // namespace

TEST(EditorLayout, GapsAndStepsBeyondADoubleJumpAreFound) {
  ed::LevelDesign d = sample();  // ground, gap, mover, ground
  EXPECT_EQ(ed::beyondReach(d), -1);
  d.pieces[1].size = 8.4f;
  EXPECT_EQ(ed::beyondReach(d), 1);
  // The bound itself still counts as reachable. This also clears the gap from the result, so the
  // step added next is what gets reported.
  d.pieces[1].size = ed::kDoubleJumpSpan;  // just within
  EXPECT_EQ(ed::beyondReach(d), -1);
  ed::Piece climb = ed::defaultPiece(ed::PieceKind::Step);
  climb.rise = 3.0f;
  d.pieces.push_back(climb);
  // The step was added behind four pieces, so its index is 4.
  EXPECT_EQ(ed::beyondReach(d), 4);
  d.pieces.back().rise = -3.0f;  // a drop is no climb
  EXPECT_EQ(ed::beyondReach(d), -1);
}
