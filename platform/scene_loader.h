// Opening scenes. A change takes effect at the end of the current frame.
// A name or build index that no scene has is logged as a warning and opens
// the main menu instead (or keeps the current scene if that is impossible).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

class AsyncLoad {
 public:
  virtual ~AsyncLoad() = default;
  virtual float progress() const = 0;  // 0..1
  virtual bool isDone() const = 0;
};

class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  virtual void load(std::string_view name) = 0;
  virtual void load(int buildIndex) = 0;
  // Loads in the background; the scene replaces the current one once done.
  virtual std::shared_ptr<AsyncLoad> loadAsync(std::string_view name) = 0;
  virtual int activeBuildIndex() const = 0;
  virtual const std::string& activeName() const = 0;
  virtual int sceneCount() const = 0;
  // A fingerprint of the active scene's layout (its file and the template
  // files it uses), so that data kept for a level can tell when the level
  // has changed since; 0 when unknown.
  virtual std::uint64_t activeFingerprint() const { return 0; }
};

SceneLoader& sceneLoader();

}  // namespace sky
