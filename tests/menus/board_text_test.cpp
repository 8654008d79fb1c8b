/*
 * Checks the leaderboard's text from single lines to a whole board. The first test sends entries,
 * boards and failure messages through one sky::TextLabel while the language is German, and
 * compares the translated text that localText() returns with the English that stays in the label.
 * The second test builds boards of plain entries and checks which ranks are left once fitLines has
 * cut them to a given number of lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/leaderboard_panel.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The language is global state, so the destructor puts it back however the test ends. It sets
// English outright and does not remember what was set before, so nesting two of these would leave
// English after the inner one.
struct German {
  German() { sky::setLanguage("de"); }
  ~German() { sky::setLanguage("en"); }
};

}  // namespace

// The board speaks the player's language: ranks and times are German
// numbers, the player's own line says so, others' names stay as they are
// (made safe), and the client's fixed messages are translated, a status
// keeping its number.
TEST(BoardText, LinesAndMessagesSpeakThePlayersLanguage) {
  // The object needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // and the checks would run in English.
  const German de;
  sky::TextLabel t;
  const struct {
    const char* what;
    skyhop::online::BoardEntry entry;
    bool gap;
    std::string shown;
  } lines[] = {
      {"a rank past ten thousand and a time past a minute",
       {12345, "Robin", 65320, "r1", false},
       false,
       "12.345  Robin  1:05,32"},
      {"the player's own, after a gap", {7, "Me", 5400, "r2", true}, true, "...  7  Me  5,40 s  (du)"},
      {"a name with a control character", {1, "Ro\x1b[2Jbin", 5000, "r3", false}, false, "1  Ro?[2Jbin  5,00 s"},
  };
  // Times are in milliseconds and shown in hundredths: 65320 gives 1:05,32 and 5400 gives 5,40 s.
  for (const auto& c : lines) {
    skyhop::showLine(t, c.entry, c.gap);
    EXPECT_EQ(t.localText(), c.shown) << c.what;
  }
  skyhop::showBoardText(t, {});
  EXPECT_EQ(t.localText(), "Noch keine Zeiten: sei der Erste!");
  // Ranks 1 and 4 are not neighbours, so the line with dots must appear between them.
  skyhop::showBoardText(t, {{1, "Ann", 5400, "a", false}, {4, "Me", 6000, "b", true}});
  EXPECT_EQ(t.localText(), "1  Ann  5,40 s\n...\n4  Me  6,00 s  (du)");
  EXPECT_EQ(t.text, "1  Ann  5.40 s\n...\n4  Me  6.00 s  (you)") << "the label keeps its English text";

  const struct {
    std::string why, shown;
  } reasons[] = {
      {"The server is out of reach", "Der Server ist nicht erreichbar"},
      {"Online play is off (see the settings)", "Online-Spiel ist aus (siehe Einstellungen)"},
      {"No ghost for that run", "Kein Geist für diesen Lauf"},
      {"The server said 503", "Der Server antwortete 503"},
      {"The server said 5x3", "The server said 5x3"},
      {"a message only the server knows", "a message only the server knows"},
  };
  // A status is translated only when it is a number: 503 is carried over, while 5x3 leaves the
  // whole message as it came.
  for (const auto& r : reasons) {
    skyhop::showReason(t, r.why);
    EXPECT_EQ(t.localText(), r.shown) << r.why;
  }
}

// A board with more entries than lines keeps the player's own line in view.
TEST(BoardText, AShortBoardKeepsThePlayersLine) {
  // Ranks start at 1, so passing 0 for me marks no entry as the player's.
  auto board = [](int n, int me) {
    std::vector<skyhop::online::BoardEntry> out;
    for (int r = 1; r <= n; ++r) out.push_back({r, "P" + std::to_string(r), 1000 * r, std::to_string(r), r == me});
    return out;
  };
  const struct {
    const char* what;
    int entries, me;
    std::size_t lines;
    std::vector<long long> ranks;
  } cases[] = {
      {"fits already", 5, 3, 6, {1, 2, 3, 4, 5}},
      {"the player among the top", 10, 4, 6, {1, 2, 3, 4, 5, 6}},
      {"nobody is the player", 10, 0, 6, {1, 2, 3, 4, 5, 6}},
      {"the player further down", 10, 8, 6, {1, 2, 3, 7, 8, 9}},
      {"the player last", 10, 10, 6, {1, 2, 3, 8, 9, 10}},
      {"the player just past the lines", 10, 7, 6, {1, 2, 3, 6, 7, 8}},
  };
  // With 10 entries, 6 lines and the player at 8, the top three stay and 7, 8, 9 put the player in
  // the middle of the rest. At 10 there is nobody below, so the last three become 8, 9, 10.
  for (const auto& c : cases) {
    auto entries = board(c.entries, c.me);
    skyhop::fitLines(entries, c.lines);
    std::vector<long long> ranks;
    for (const auto& e : entries) ranks.push_back(e.rank);
    EXPECT_EQ(ranks, c.ranks) << c.what;
  }
}
