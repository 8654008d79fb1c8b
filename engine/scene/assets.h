// Where the game's assets live and how asset paths are checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sky {

// The assets folder, found once in the order of asset_lookup.h.
const std::string& assetsRoot();
void setAssetsRoot(std::string root);

// A path relative to assets/ that names an existing file and cannot leave
// the folder (no absolute paths, no "..", no backslashes). Returns the full
// path, or nullopt with the reason in *why.
std::optional<std::string> resolveAssetPath(std::string_view relative, std::string* why);

// A regular file of at most kMaxAssetFileBytes (engine/core/file_read.h
// has the reader with a reason and a cap of one's own).
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace sky
