// Opens scenes by name or build index, at the end of the frame, and in the
// background. Owns the active scene.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/scene/roster.h"
#include "engine/scene/scene_file.h"
#include "platform/scene_loader.h"

namespace sky {

class SceneManager final : public SceneLoader {
 public:
  // `fixedSchedule`: background loads advance one step a frame instead of
  // on a thread, so that headless runs repeat exactly.
  SceneManager(Roster roster, bool fixedSchedule);
  ~SceneManager() override;

  // SceneLoader
  void load(std::string_view name) override;
  void load(int buildIndex) override;
  std::shared_ptr<AsyncLoad> loadAsync(std::string_view name) override;
  int activeBuildIndex() const override;
  const std::string& activeName() const override;
  int sceneCount() const override { return roster_.size(); }
  std::uint64_t activeFingerprint() const override;

  // Opens a scene at once (start-up, tests). False with the errors.
  bool openNow(int buildIndex, std::vector<LoadError>& errors);
  // Builds a scene file outside the roster (tests); buildIndex -1.
  bool openFile(const std::string& path, std::vector<LoadError>& errors);
  // Opens a scene file outside the roster at the end of the frame.
  void loadFile(const std::string& path);

  // Called by the main loop at the end of each frame.
  void applyPending();
  bool changePending() const { return pending_.has_value() || pendingFile_.has_value() || asyncPending(); }

  Scene* active() const { return active_.get(); }
  const Roster& roster() const { return roster_; }
  SceneFileCache& files() { return cache_; }

  // Told every time a scene becomes active (after its creation hooks).
  std::function<void(Scene&)> onActivated;

 private:
  struct Async;
  bool asyncPending() const { return static_cast<bool>(async_); }
  std::optional<int> resolveRequest(std::string_view name, int index, bool byName);
  bool activate(int buildIndex, const SceneFile& file, std::vector<LoadError>& errors);
  void switchTo(int buildIndex);

  Roster roster_;
  bool fixedSchedule_;
  SceneFileCache cache_;
  std::unique_ptr<Scene> active_;
  const SceneFile* activeFile_ = nullptr;
  // Files do not change during a run: each is hashed once, when first asked.
  mutable std::map<const SceneFile*, std::uint64_t> fingerprints_;
  std::optional<int> pending_;
  std::optional<std::string> pendingFile_;
  std::shared_ptr<Async> async_;
  std::string emptyName_;
};

}  // namespace sky
