// How deep a JSON text nests, found without parsing it: a document nested
// thousands deep is refused before anything walks it recursively.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sky {

// Deep enough for every scene, template and settings file; a hand-made file
// nested deeper is refused with a message.
inline constexpr int kMaxJsonDepth = 100;

// The byte offset of the first '[' or '{' that opens level maxDepth + 1,
// or nullopt when the text stays within maxDepth. Brackets inside strings
// do not count.
std::optional<std::size_t> jsonNestsDeeperAt(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace sky
