#include "engine/levels/user_level_host.h"

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/scene/scene_manager.h"
#include "platform/store.h"

namespace sky {
namespace {

UserLevelHost* gHost = nullptr;

class NoHost final : public UserLevelHost {
 public:
  bool play(const std::string&, const std::vector<std::string>&, std::string* error) override {
    *error = "this run cannot play user levels";
    return false;
  }
  bool playing() const override { return false; }
  const std::string& playingFile() const override { return empty_; }

 private:
  std::string empty_;
};

}  // namespace

void installUserLevelHost(UserLevelHost* host) { gHost = host; }

UserLevelHost& userLevelHost() {
  static NoHost none;
  return gHost ? *gHost : none;
}

UserLevelSystem::UserLevelSystem(SceneManager& scenes) : scenes_(scenes) {
  installUserLevelHost(this);
}

UserLevelSystem::~UserLevelSystem() {
  leaveSandbox();
  if (gHost == this) installUserLevelHost(nullptr);
}

bool UserLevelSystem::play(const std::string& sceneFile, const std::vector<std::string>& carried,
                           std::string* error) {
  // Checked whole now, so that the editor can show what is wrong and stay.
  scenes_.files().reread(sceneFile);
  std::vector<LoadError> errors;
  const SceneFile* f = scenes_.files().get(sceneFile, errors);
  if (f) {
    Scene scratch("check", -1);
    std::vector<Component*> created;
    buildScene(scratch, *f, scenes_.files(), created, errors);
  }
  if (!errors.empty()) {
    *error = errors.front().text();
    return false;
  }
  file_ = sceneFile;
  if (!sandboxed_) carried_ = carried;
  scenes_.loadFile(sceneFile);
  return true;
}

void UserLevelSystem::sceneActivated(Runtime&, Scene& scene) {
  const bool user = scene.buildIndex() < 0 && !file_.empty() && scene.sourceFile() == file_;
  if (!user) {
    leaveSandbox();
    return;
  }
  if (sandboxed_) return;  // played again from its own pause menu
  ProgressStore& real = progressStore();
  scratch_ = std::make_unique<MemoryStore>();
  for (const auto& k : carried_) scratch_->setInt(k, real.getInt(k));
  real_ = &real;
  installStore(scratch_.get());
  sandboxed_ = true;
}

void UserLevelSystem::leaveSandbox() {
  if (!sandboxed_) return;
  installStore(real_);
  real_ = nullptr;
  scratch_.reset();
  sandboxed_ = false;
}

}  // namespace sky
