// The command line of the game binary (see docs/command-line.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sky {

struct CliOptions {
  bool headless = false;
  std::string scene;  // name or build index; empty = build index 0
  std::string store;  // empty = the user's data directory
  std::string settings;
  long long frames = -1;
  float fps = 60.0f;
  std::string untilScene;
  std::string input;
  std::string record;
  std::uint64_t seed = 0;
  bool trace = false;
  bool printStore = false;
  std::string screenshot;
  bool help = false;
};

// Parses argv; nullopt with a one-line reason in *error.
std::optional<CliOptions> parseCommandLine(int argc, const char* const* argv, std::string* error);
const char* usageText();

// Runs the game. `registerGame` registers the game's component types.
int runMain(int argc, const char* const* argv, void (*registerGame)());

}  // namespace sky
