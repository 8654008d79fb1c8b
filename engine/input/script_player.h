// Plays an input script, one line at a time, at the input stage of each
// frame. `scene` and `shown` lines (waits) are handled here; every other command goes to the
// handler registered for it (virtual input, UI pointer, ads).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/input/input_script.h"

namespace sky {

class ScriptPlayer final : public RuntimeSystem {
 public:
  // Returns false with a reason when the command cannot act (for example a
  // path that names nothing); the run then stops with status 2.
  using Handler = std::function<bool(const ScriptCommand&, std::string* why)>;

  ScriptPlayer(std::vector<ScriptCommand> commands, std::string file);

  void setHandler(ScriptOp op, Handler h) { handlers_[op] = std::move(h); }
  // A script that plays along inside a run (a watched replay) leaves the run
  // going when it ends; the run's own input script ends it.
  void setEndsRun(bool on) { endsRun_ = on; }
  void pollInput(Runtime& rt) override;

  bool finished() const { return next_ >= commands_.size(); }
  const std::string& failure() const { return failure_; }

 private:
  std::vector<ScriptCommand> commands_;
  std::string file_;
  std::map<ScriptOp, Handler> handlers_;
  std::size_t next_ = 0;
  int waited_ = 0;
  double waitedSeconds_ = 0.0;
  double carrySeconds_ = 0.0;  // how late (or early) the last timed line acted
  bool waitCounted_ = false;
  bool reportedEnd_ = false;
  bool endsRun_ = true;
  std::string failure_;
};

}  // namespace sky
