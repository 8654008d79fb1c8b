// One job of this program run as a child process: bounded CPU time,
// address space and wall time, a scratch folder for a home, no open file
// and no environment of the server (no database address, no sockets).
#pragma once

#include <string>
#include <vector>

#include "server/config.h"

namespace skyserver {

// A fresh folder under $TMPDIR, removed with everything in it at the end
// of its scope; empty path() when none could be made.
class ScratchDir {
 public:
  explicit ScratchDir(const char* prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

struct ChildEnd {
  bool started = true;
  bool cutOff = false;  // killed at the wall-time bound, or out of CPU time
  int signal = 0;  // another signal that ended it
  int status = -1;  // its exit status when it exited
};

// Runs `skyhop-server ARGS...` in `dir`, its output going to `log`, for
// at most `seconds`.
ChildEnd runChild(const std::vector<std::string>& args, const std::string& dir, const std::string& log, int seconds,
                  const Config& c);

}  // namespace skyserver
