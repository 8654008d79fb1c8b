#include "engine/input/script_player.h"

#include "engine/core/scene.h"
#include "engine/loop/runtime.h"
#include "platform/clock.h"

namespace sky {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, std::string file)
    : commands_(std::move(commands)), file_(std::move(file)) {}

void ScriptPlayer::pollInput(Runtime& rt) {
  while (next_ < commands_.size() && failure_.empty()) {
    const ScriptCommand& c = commands_[next_];
    // "+N": this line acts N frames after the previous one did.
    if (c.waitFrames > 0 || c.waitSeconds > 0.0f) {
      if (!waitCounted_) {
        waitCounted_ = true;
        waited_ = 0;
        // Start from how far the previous line missed its own moment, so
        // that rounding to whole frames does not add up over a long script.
        waitedSeconds_ = carrySeconds_;
        return;  // the previous line acted in this frame
      }
      if (c.waitSeconds > 0.0f) {
        // Acts on the frame nearest to T seconds after the previous line.
        const double dt = gameClock().unscaledDeltaTime();
        waitedSeconds_ += dt;
        if (waitedSeconds_ + 0.5 * dt < static_cast<double>(c.waitSeconds)) return;
        carrySeconds_ = waitedSeconds_ - static_cast<double>(c.waitSeconds);
      } else if (++waited_ < c.waitFrames) {
        return;
      }
    }
    if (c.waitFrames > 0) carrySeconds_ = 0.0;
    if (c.op == ScriptOp::Scene) {
      if (rt.scenes().activeName() != c.name) return;  // wait for it
      carrySeconds_ = 0.0;  // a new scene starts the count afresh
    } else if (c.op == ScriptOp::Shown) {
      // For what appears when an answer arrives (a server's, a loader's),
      // which no fixed wait can promise.
      Scene* scene = rt.scene();
      SceneObject* o = scene ? scene->find(c.name) : nullptr;
      if (!o || !o->activeInHierarchy()) return;
      carrySeconds_ = 0.0;
    } else {
      auto h = handlers_.find(c.op);
      std::string why;
      if (h == handlers_.end()) {
        why.append("'").append(scriptOpName(c.op)).append("' is not available in this run");
      } else if (!h->second(c, &why)) {
        if (why.empty()) why = "the command could not act";
      } else {
        why.clear();
      }
      if (!why.empty()) {
        failure_ = file_ + ":" + std::to_string(c.line) + ": " + why;
        rt.requestQuit(2);
        return;
      }
    }
    ++next_;
    waitCounted_ = false;
    waited_ = 0;
    waitedSeconds_ = 0.0;
  }
  if (finished() && !reportedEnd_) {
    reportedEnd_ = true;
    if (endsRun_) rt.inputScriptFinished();
  }
}

}  // namespace sky
