// Reading a whole file with limits. Only a regular file is read: a folder,
// a FIFO or a device (a symlink to /dev/zero, say) is refused at once, the
// open never waits for a writer, and nothing past the cap is read.
#pragma once

#include <cstddef>
#include <string>

namespace sky {

// Enough for any asset the game ships; files a player edits get less.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxPlayerFileBytes = std::size_t{1} << 20;

// The whole file into `out`, or false with the reason in *why ("No such
// file or directory", "not a regular file", "a folder", "larger than
// 1 MiB"); the caller names the file and what it was for.
bool readFileLimited(const std::string& path, std::string& out, std::size_t maxBytes, std::string* why);

// "<path>: cannot read the file (<why>)".
std::string cannotReadFile(const std::string& path, const std::string& why);

// "1 MiB", "64 MiB", "300 bytes": the cap as messages give it.
std::string byteSizeText(std::size_t bytes);

}  // namespace sky
