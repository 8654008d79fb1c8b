/*
 * Turns scene requests into one scene change at the end of a frame. A request only records its
 * target in pending_, pendingFile_ or async_, and each accepted one clears the other two, so the
 * latest wins; applyPending() then carries it out. A change goes through the file cache and
 * activate(), which builds the new scene completely before it ends the old one, so a failed load
 * leaves the current scene running. Background loads move only reading and parsing off the main
 * thread.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/services.h"
#include "engine/scene/assets.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {

namespace {
// Without threads (the browser build) a parse runs when the frame that
// finishes the load takes its result; a deferred future counts as ready.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto kParseLaunch = std::launch::deferred;
#else
constexpr auto kParseLaunch = std::launch::async;
#endif
}  // namespace

// State of one background load, shared by the manager and the caller that polls it. If a later
// request replaces it, nothing sets done any more.
struct SceneManager::Async final : AsyncLoad {
  int buildIndex = -1;
  float progressValue = 0.0f;
  bool done = false;
  int framesLeft = 0;  // fixed schedule
  // Left empty when nothing is parsed ahead, which applyPending() takes as a frame countdown. A
  // future from std::launch::async waits for its task when destroyed, so dropping the last owner
  // during a parse blocks until it ends.
  std::future<std::pair<std::unique_ptr<SceneFile>, std::vector<LoadError>>> parse;
  float progress() const override { return progressValue; }
  bool isDone() const override { return done; }
};

namespace {
// With 4 frames the progress reads 0.225, 0.45, 0.675 and 0.9, and the scene is built in the
// fourth.
constexpr int kFixedLoadFrames = 4;
}  // namespace

SceneManager::SceneManager(Roster roster, bool fixedSchedule)
    : roster_(std::move(roster)), fixedSchedule_(fixedSchedule), cache_(&roster_) {}

SceneManager::~SceneManager() {
  if (async_ && async_->parse.valid()) async_->parse.wait();
  active_.reset();
}

int SceneManager::activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
const std::string& SceneManager::activeName() const { return active_ ? active_->name() : emptyName_; }

namespace {
// Feeds a file and then the files it uses into one running hash, so the result depends on shared
// templates too. Hashing the dumped JSON rather than the raw text ignores spacing and key order.
// The depth limit bounds the recursion.
void hashFile(const SceneFile& f, std::uint64_t& h, int depth) {
  const std::string text = f.doc.dump();
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  if (depth < 8)
    for (const SceneFile* u : f.uses)
      if (u) hashFile(*u, h, depth + 1);
}
}  // namespace

std::uint64_t SceneManager::activeFingerprint() const {
  if (!activeFile_ || !active_) return 0;
  auto [it, fresh] = fingerprints_.try_emplace(activeFile_, 0);
  if (fresh) {
    std::uint64_t h = 1469598103934665603ull;
    hashFile(*activeFile_, h, 0);
    // 0 is kept for "no active scene", so a hash that comes out as 0 becomes 1.
    it->second = h ? h : 1;
  }
  return it->second;
}

// Gives a build index the roster knows, if need be that of the fallback scene. On nullopt the
// callers change nothing, so an earlier pending request survives a bad one.
std::optional<int> SceneManager::resolveRequest(std::string_view name, int index, bool byName) {
  const int found = byName ? roster_.indexOf(name) : (roster_.at(index) ? index : -1);
  if (found >= 0) return found;
  const std::string what =
      byName ? "no scene named '" + std::string(name) + "'" : "no scene at build index " + std::to_string(index);
  const std::string& fallbackName = roster_.fallback();
  const int fallback = roster_.indexOf(fallbackName);
  if (fallback >= 0 && !(byName && name == fallbackName)) {
    logWarning(what + "; opening " + fallbackName + " instead");
    return fallback;
  }
  logWarning(what + "; staying in the current scene");
  return std::nullopt;
}

void SceneManager::load(std::string_view name) {
  if (auto i = resolveRequest(name, -1, true)) {
    pending_ = *i;
    pendingFile_.reset();
    async_.reset();
  }
}

void SceneManager::load(int buildIndex) {
  if (auto i = resolveRequest({}, buildIndex, false)) {
    pending_ = *i;
    pendingFile_.reset();
    async_.reset();
  }
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(std::string_view name) {
  auto a = std::make_shared<Async>();
  const auto idx = resolveRequest(name, -1, true);
  if (!idx) {
    return a;  // never done: the current scene stays
  }
  a->buildIndex = *idx;
  if (fixedSchedule_) {
    a->framesLeft = kFixedLoadFrames;
  } else if (cache_.has(roster_.at(*idx)->file)) {
    a->framesLeft = 1;  // parsed before: builds at the end of this frame
  } else {
    const std::string path = roster_.at(*idx)->file;
    // The task copies the path and calls only the static parse(), so it shares neither roster_ nor
    // cache_ with the main thread.
    a->parse = std::async(kParseLaunch, [path] {
      std::vector<LoadError> errors;
      std::string text;
      std::unique_ptr<SceneFile> f;
      if (readWholeFile(path, text))
        f = SceneFileCache::parse(path, text, errors);
      else
        errors.push_back({path, "", "cannot read the file"});
      return std::make_pair(std::move(f), std::move(errors));
    });
  }
  pending_.reset();
  pendingFile_.reset();
  async_ = a;
  return a;
}

// Builds into a scene that is not active yet; on failure it is discarded and the old one is
// untouched. setActiveScene() comes before the hooks so that they find the new scene, and
// activeFile_ is set before onActivated so that activeFingerprint() already answers for it.
bool SceneManager::activate(int buildIndex, const SceneFile& file, std::vector<LoadError>& errors) {
  const RosterEntry* entry = roster_.at(buildIndex);
  auto next = std::make_unique<Scene>(entry ? entry->name : file.path, buildIndex);
  next->setSourceFile(file.path);
  std::vector<Component*> created;
  if (!buildScene(*next, file, cache_, created, errors)) return false;
  // The old scene ends (its routines and objects go) before the new one's
  // creation hooks run, so singletons always point into the new scene.
  active_.reset();
  active_ = std::move(next);
  activeFile_ = &file;
  setActiveScene(active_.get());
  active_->runCreateHooks(created);
  if (onActivated) onActivated(*active_);
  return true;
}

// Acts at once and destroys the current scene on success, so code running inside that scene should
// use load() instead.
bool SceneManager::openNow(int buildIndex, std::vector<LoadError>& errors) {
  const RosterEntry* e = roster_.at(buildIndex);
  if (!e) {
    errors.push_back({"assets/scenes/roster.json", "/scenes", "no scene at build index " + std::to_string(buildIndex)});
    return false;
  }
  const SceneFile* f = cache_.get(e->file, errors);
  return f && activate(buildIndex, *f, errors);
}

bool SceneManager::openFile(const std::string& path, std::vector<LoadError>& errors) {
  const SceneFile* f = cache_.get(path, errors);
  return f && activate(-1, *f, errors);
}

void SceneManager::loadFile(const std::string& path) {
  pendingFile_ = path;
  pending_.reset();
  async_.reset();
}

// Needs an index the roster holds, as resolveRequest() gives. The fallback is tried once, and not
// if it is the scene that just failed.
void SceneManager::switchTo(int buildIndex) {
  std::vector<LoadError> errors;
  if (openNow(buildIndex, errors)) return;
  for (const auto& e : errors) logError(e.text());
  const int fallback = roster_.indexOf(roster_.fallback());
  if (fallback >= 0 && fallback != buildIndex) {
    logWarning("scene '" + roster_.at(buildIndex)->name + "' did not load; opening " + roster_.fallback());
    errors.clear();
    if (openNow(fallback, errors)) return;
    for (const auto& e : errors) logError(e.text());
  }
  logWarning("staying in the current scene");
}

void SceneManager::applyPending() {
  if (async_) {
    Async& a = *async_;
    bool ready = false;
    if (fixedSchedule_ || !a.parse.valid()) {
      --a.framesLeft;
      a.progressValue =
          std::max(a.progressValue, 0.9f * static_cast<float>(kFixedLoadFrames - a.framesLeft) / kFixedLoadFrames);
      ready = a.framesLeft <= 0;
    } else if (a.parse.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
      auto [file, errors] = a.parse.get();
      for (const auto& e : errors) logError(e.text());
      if (file) {
        // Parsed off the main thread; validation and building happen here.
        cache_.adopt(std::move(file));
      }
      a.progressValue = 0.9f;
      // Ready even without a file: switchTo() asks the cache, which tries the file again, and the
      // fallback follows if that fails too.
      ready = true;
    } else {
      // Capped below the 0.9 set when the parse ends, so progress does not run backwards; it
      // reaches the cap after about 17 frames.
      a.progressValue = std::min(0.85f, a.progressValue + 0.05f);
    }
    if (ready) {
      // async_ is cleared before the switch because creation hooks may request another load, which
      // must not be wiped out afterwards. keep holds the finished one so that its caller still
      // sees done.
      auto keep = async_;
      async_.reset();
      switchTo(keep->buildIndex);
      keep->progressValue = 1.0f;
      keep->done = true;
    }
    return;
  }
  if (pendingFile_) {
    const std::string path = std::move(*pendingFile_);
    pendingFile_.reset();
    // The old parse is retired, not freed, so activeFile_ stays valid if the new one does not
    // load.
    cache_.reread(path);
    std::vector<LoadError> errors;
    if (!openFile(path, errors)) {
      for (const auto& e : errors) logError(e.text());
      logWarning("staying in the current scene");
    }
    return;
  }
  if (pending_) {
    const int idx = *pending_;
    pending_.reset();
    switchTo(idx);
  }
}

// The copy goes into the parent's scene, or into the active one without a parent. A loader that is
// not a SceneManager has no file cache to offer, so the cast gives null and nothing is built.
SceneObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
  Scene* s = parent ? &parent->scene() : activeScene();
  // Shared template files are the installed manager's.
  auto* manager = dynamic_cast<SceneManager*>(installedSceneLoader());
  if (!tmpl.target || !s || !manager) {
    logWarning("instantiate: no template set");
    return nullptr;
  }
  std::vector<LoadError> errors;
  SceneObject* o = buildTemplateCopy(*s, *tmpl.target, manager->files(), parent, position, rotation, errors);
  for (const auto& e : errors) logError(e.text());
  return o;
}

}  // namespace sky
