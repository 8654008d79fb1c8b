/*
 * Reads a text file of controller mappings and hands the lines meant for the running system to
 * SDL, one by one. A bad line costs a warning and reading goes on, while an unreadable file adds
 * nothing.
 */
#include "engine/input/gamepad_mappings.h"

#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "engine/core/file_read.h"

namespace sky {

int loadGamepadMappings(const std::string& path, std::vector<std::string>* warnings) {
  auto warn = [&](std::string w) {
    if (warnings) warnings->push_back(std::move(w));
  };
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return 0;
  std::string text, why;
  if (!readFileLimited(path, text, kMaxGamepadMappingBytes, &why)) {
    warn(cannotReadFile(path, why) + "; no gamepad mappings were read from it");
    return 0;
  }
  const std::string platform = std::string("platform:") + SDL_GetPlatform() + ",";
  int added = 0;
  // Counts refused lines as well, so a file full of bad ones also stops at the limit.
  int tried = 0;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line.erase(0, first);
    if (line.find("platform:") != std::string::npos) {
      // The closing comma lets a platform field at the end of the line match the search text,
      // which ends in one. Lines without a platform field go to SDL on any system.
      if (line.back() != ',') line += ',';
      if (line.find(platform) == std::string::npos) continue;
    }
    // Each added mapping makes the next one slower to add.
    if (++tried > kMaxGamepadMappings) {
      warn(path + ":" + std::to_string(number) + ": more than " + std::to_string(kMaxGamepadMappings) +
           " mappings for this system; the rest are ignored");
      break;
    }
    const int r = SDL_GameControllerAddMapping(line.c_str());
    if (r < 0)
      warn(path + ":" + std::to_string(number) + ": not a gamepad mapping: " + SDL_GetError());
    else
      ++added;
  }
  return added;
}

}  // namespace sky
