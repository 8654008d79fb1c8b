// Plays user scene files with a scratch progress store, so that a level
// made by the player can never change the real progress or wallet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/core/memory_store.h"
#include "engine/input/script_player.h"
#include "platform/user_level.h"

namespace sky {

class SceneManager;

class UserLevelSystem final : public RuntimeSystem, public UserLevelHost {
 public:
  explicit UserLevelSystem(SceneManager& scenes);
  ~UserLevelSystem() override;

  bool play(const std::string& sceneFile, const std::vector<std::string>& carried, const std::string& replay,
            std::string* error) override;
  bool playing() const override { return sandboxed_; }
  const std::string& playingFile() const override { return file_; }
  void setEndListener(EndListener listener) override { onEnd_ = std::move(listener); }
  void reportEnd(bool won, float seconds) override;

  void sceneActivated(Runtime& rt, Scene& scene) override;
  void pollInput(Runtime& rt) override;

 private:
  void leaveSandbox();
  void endReplay();

  SceneManager& scenes_;
  std::vector<std::string> carried_;
  std::string file_;
  std::vector<ScriptCommand> pendingReplay_;
  std::unique_ptr<ScriptPlayer> replay_;
  std::vector<std::pair<std::string, bool>> replayed_;  // inputs it set: name, is an axis
  std::unique_ptr<MemoryStore> scratch_;
  ProgressStore* real_ = nullptr;
  bool sandboxed_ = false;
  EndListener onEnd_;
};

// nullptr: none (play() refuses).
void installUserLevelHost(UserLevelHost* host);

}  // namespace sky
