/*
 * Plays a scene file made by the player while a scratch store stands in for the real progress.
 * play() checks the replay and the scene and then only requests the load; the store is swapped in
 * sceneActivated(), once that scene is active. It stays swapped through restarts and further user
 * levels, until some other scene activates or the system is destroyed. A replay, if given, is
 * driven from pollInput() and feeds VirtualInput as script input.
 */
#include "engine/levels/user_level_host.h"

#include "engine/core/run_context.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/virtual_input.h"
#include "engine/scene/scene_manager.h"
#include "platform/store.h"

namespace sky {
namespace {

// The run's host: a run's user level system answers only in its own run.
struct InstalledHost {
  UserLevelHost* host = nullptr;
};
// Returns the slot itself, so that installUserLevelHost can assign through it. The slot belongs to
// the run context in use at the time of the call.
UserLevelHost*& installedHost() { return runContext().service<InstalledHost>().host; }

// Lets callers of userLevelHost() do without a null check when the run has no host.
class NoHost final : public UserLevelHost {
 public:
  bool play(const std::string&, const std::vector<std::string>&, const std::string&, std::string* error) override {
    if (error) *error = "this run cannot play user levels";
    return false;
  }
  bool playing() const override { return false; }
  const std::string& playingFile() const override { return empty_; }
  void setEndListener(EndListener) override {}
  void reportEnd(bool, float) override {}

 private:
  std::string empty_;
};

}  // namespace

void installUserLevelHost(UserLevelHost* host) { installedHost() = host; }

UserLevelHost& userLevelHost() {
  static NoHost none;
  UserLevelHost* host = installedHost();
  return host ? *host : none;
}

UserLevelSystem::UserLevelSystem(SceneManager& scenes) : scenes_(scenes) { installUserLevelHost(this); }

// The slot is cleared only if it still names this system, as another host may have been installed
// since.
UserLevelSystem::~UserLevelSystem() {
  leaveSandbox();
  if (installedHost() == this) installUserLevelHost(nullptr);
}

void UserLevelSystem::reportEnd(bool won, float seconds) {
  if (!sandboxed_ || !onEnd_) return;
  EndListener call = onEnd_;  // the listener may set a new one
  call(won, seconds);
}

// Every check comes before the first change to a member, so a refused call leaves file_ and a
// waiting replay as they were.
bool UserLevelSystem::play(const std::string& sceneFile, const std::vector<std::string>& carried,
                           const std::string& replay, std::string* error) {
  std::vector<ScriptCommand> commands;
  if (!replay.empty()) {
    auto parsed = parseInputScript(replay, "replay", error);
    if (!parsed) return false;
    // The replay player gets handlers for these three ops only, and ScriptPlayer quits the whole
    // run with status 2 on an op that lacks one.
    for (const auto& c : *parsed)
      if (c.op != ScriptOp::Hold && c.op != ScriptOp::Down && c.op != ScriptOp::Up) {
        if (error) *error = "replay:" + std::to_string(c.line) + ": only hold, down and up can be replayed";
        return false;
      }
    commands = std::move(*parsed);
  }
  // Checked whole now, so that the editor can show what is wrong and stay.
  scenes_.files().reread(sceneFile);
  std::vector<LoadError> errors;
  const SceneFile* f = scenes_.files().get(sceneFile, errors);
  if (f) {
    // Built only to collect errors; the objects go away with this block.
    Scene scratch("check", -1);
    std::vector<Component*> created;
    buildScene(scratch, *f, scenes_.files(), created, errors);
  }
  if (!errors.empty()) {
    *error = errors.front().text();
    return false;
  }
  file_ = sceneFile;
  pendingReplay_ = std::move(commands);
  // Inside the sandbox the scratch store is kept, so a new list of keys would have no effect.
  if (!sandboxed_) carried_ = carried;
  scenes_.loadFile(sceneFile);
  return true;
}

void UserLevelSystem::sceneActivated(Runtime&, Scene& scene) {
  // A negative index is not enough: the scene must also come from the file that play() asked for.
  const bool user = scene.buildIndex() < 0 && !file_.empty() && scene.sourceFile() == file_;
  if (!user) {
    leaveSandbox();
    return;
  }
  // Inputs held by the previous replay are let go before a new one starts. A restart without
  // play() has nothing pending and so runs without a replay.
  endReplay();
  if (!pendingReplay_.empty()) {
    replay_ = std::make_unique<ScriptPlayer>(std::move(pendingReplay_), "replay");
    replay_->setEndsRun(false);
    pendingReplay_.clear();
    auto set = [this](const ScriptCommand& c, std::string*) {
      VirtualInput& in = VirtualInput::instance();
      if (c.op == ScriptOp::Hold)
        in.setAxis(c.name, VirtualInput::kScript, c.value);
      else if (c.op == ScriptOp::Down)
        in.press(c.name, VirtualInput::kScript);
      else
        in.release(c.name, VirtualInput::kScript);
      // endReplay() needs the kind as well as the name: an axis is set to zero, a button released.
      replayed_.emplace_back(c.name, c.op == ScriptOp::Hold);
      return true;
    };
    for (ScriptOp op : {ScriptOp::Hold, ScriptOp::Down, ScriptOp::Up}) replay_->setHandler(op, set);
  }
  if (sandboxed_) return;  // played again from its own pause menu
  ProgressStore& real = progressStore();
  scratch_ = std::make_unique<MemoryStore>();
  // The real store is still the installed one here; the swap comes after the copy.
  for (const auto& k : carried_) scratch_->setInt(k, real.getInt(k));
  real_ = &real;
  installStore(scratch_.get());
  sandboxed_ = true;
}

void UserLevelSystem::pollInput(Runtime& rt) {
  if (sandboxed_ && replay_) replay_->pollInput(rt);
}

// What the replay holds lets go with it.
void UserLevelSystem::endReplay() {
  VirtualInput& in = VirtualInput::instance();
  for (const auto& [name, axis] : replayed_) {
    if (axis)
      in.setAxis(name, VirtualInput::kScript, 0.0f);
    else
      in.release(name, VirtualInput::kScript);
  }
  replayed_.clear();
  replay_.reset();
}

void UserLevelSystem::leaveSandbox() {
  endReplay();
  if (!sandboxed_) return;
  // The real store goes back before the scratch store is destroyed, or the installed pointer would
  // dangle.
  installStore(real_);
  real_ = nullptr;
  scratch_.reset();
  sandboxed_ = false;
}

}  // namespace sky
