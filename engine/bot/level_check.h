// Checks a level in a child process of the game binary (started with
// --check-level), so that the bot's run never shares the game's scene,
// clock or store, and a cancel ends it at once. In a browser the child is a
// Web Worker running the same wasm with the same arguments.
#pragma once

#include <string>

#include "platform/user_level.h"

namespace sky {

class ProcessLevelChecker final : public LevelChecker {
 public:
  // `program`: the game binary; empty for this process's own binary.
  explicit ProcessLevelChecker(std::string program = {}) : program_(std::move(program)) {}
  // Headless runs wait for the child in poll(), so that the frame a result
  // arrives on does not depend on the machine's speed.
  void setBlocking(bool on) { blocking_ = on; }
  ~ProcessLevelChecker() override;
  bool start(const Request& request, std::string* error) override;
  Status poll() override;
  void cancel() override;

 private:
  void finish(int waitStatus);
  std::string program_;
  std::string resultPath_, planPath_;
  Status status_;
  int pid_ = -1;
  int pipe_ = -1;
  std::string pending_;
  bool blocking_ = false;
  bool workerRunning_ = false;  // browser build: a worker runs the check
};

// Lends `checker` to the installed run context until it ends (nullptr takes
// it back). A run lent none has a checker that refuses.
void installLevelChecker(LevelChecker* checker);

// The child's side: runs the bot and writes the result file. Returns the
// exit status. Arguments: SCENE PLAN RESULT PLAYERTAG FEETCHILD GROUNDMASK STARTAG
// WINSCENE LOSESCENE SECONDS.
int runCheckLevel(int argc, const char* const* argv);

}  // namespace sky
