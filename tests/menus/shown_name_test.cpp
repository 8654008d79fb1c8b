#include <gtest/gtest.h>

#include <string>

#include "game/menus/community_page.h"

// Names other players chose reach the screen as plain text: nothing in them
// may move, hide or break the text around them.
TEST(ShownName, ControlAndDirectionCharactersShowAsQuestionMarksAndLongNamesAreCut) {
  const struct {
    const char* what;
    std::string name, shown;
  } cases[] = {
      {"plain", "Robin's Run 2", "Robin's Run 2"},
      {"letters beyond ASCII", "Ünïcödé 漢字", "Ünïcödé 漢字"},
      {"a new line and an escape", "a\nb\x1b[2Jc", "a?b?[2Jc"},
      {"a C1 control", "x\xc2\x85y", "x?y"},
      {"a right-to-left override",
       "abc\xe2\x80\xae"
       "def",
       "abc?def"},
      {"an isolate",
       "abc\xe2\x81\xa6"
       "def",
       "abc?def"},
      {"a zero-width space and a byte-order mark",
       "a\xe2\x80\x8b"
       "b\xef\xbb\xbf",
       "a?b?"},
      {"broken UTF-8", "ok\xff\xc3", "ok??"},
      {"too long", std::string(60, 'x'), std::string(40, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(skyhop::shownName(c.name), c.shown) << c.what;
}
