// Runs the built game binary with arguments and returns its exit status and
// everything it printed (standard output and error together).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace skytest {

struct GameRun {
  int status = -1;
  std::string out;
};

// `env` is put before the command ("NAME=value "). Tests that use the
// game's test hooks run `kHookedGame`, the flavour that has them.
inline constexpr const char* kHookedGame = SKYHOP_HOOKED_BINARY;
inline GameRun runGame(const std::string& args, const std::string& env = "", const char* binary = SKYHOP_BINARY) {
  const std::string cmd = env + std::string(binary) + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace skytest
