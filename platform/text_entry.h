// A line of text from the player through the system's own text field,
// where there is one (a browser page: on a phone it brings up the
// on-screen keyboard). Where there is none, the game reads keys itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sky::textEntry {

enum class State { Closed, Open, Done, Cancelled };

// Opens the field with `current` in it, at most `maxLength` characters;
// false where the system has no field of its own.
bool open(std::string_view prompt, std::string_view current, std::size_t maxLength);
// Open while the player types; Done (with `text` set) or Cancelled once,
// then Closed.
State poll(std::string& text);
// Closes the field unanswered (its asker is gone).
void close();

}  // namespace sky::textEntry
