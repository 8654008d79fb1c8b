/*
 * Runs the life of a scene's objects and components: waiting components are started and sorted
 * into one list per hook, the dispatch calls walk those lists, timed routines are resumed, and
 * destroyed objects are freed at the end of the frame. Ownership sits in objects_; roots_,
 * children_ and the hook lists hold plain pointers, so endFrame purges them before it frees
 * anything. Destruction takes two steps: scheduleDestroy marks and queues, endFrame collects and
 * frees. runDueStarts must come before the dispatch calls if a new component is to get its hooks
 * in the same frame.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/component_access.h"
#include "engine/core/run_context.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {
namespace {

// A function-local static is built on first use, so a factory can be set even during static
// initialisation elsewhere.
Scene::PhysicsFactory& physicsFactory() {
  static Scene::PhysicsFactory f;
  return f;
}

bool isDead(const Component* c) { return ComponentAccess::dead(*c); }

template <class Fn>
void dispatch(std::vector<Component*>& list, Fn&& fn) {
  // Lists only grow at the start of a frame and shrink at its end, so the
  // size cannot change while a hook runs.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->isActiveAndEnabled()) fn(*c);
  }
}

}  // namespace

void Scene::setPhysicsFactory(PhysicsFactory f) { physicsFactory() = std::move(f); }

Scene* activeScene() { return runContext().activeScene; }
void setActiveScene(Scene* s) {
  RunContext& run = runContext();
  if (s != run.activeScene) run.clock.setSpeed(1.0f);  // a level sets its own
  run.activeScene = s;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {
  frameList_.reserve(256);
  physicsList_.reserve(64);
  lateList_.reserve(64);
  pendingStart_.reserve(256);
  routines_.reserve(64);
  destroyQueue_.reserve(64);
  // Comes last because the factory is handed this scene. With no factory set, physics_ stays null.
  if (physicsFactory()) physics_ = physicsFactory()(*this);
}

Scene::~Scene() {
  if (activeScene() == this) setActiveScene(nullptr);
  // Destroying a suspended routine runs the destructors of its locals, so it happens while the
  // objects they may refer to still exist.
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) ComponentAccess::markDead(*c);
  frameList_.clear();
  physicsList_.clear();
  lateList_.clear();
  pendingStart_.clear();
  // Children before parents, newest first, while the physics world lives.
  while (!objects_.empty()) objects_.pop_back();
  roots_.clear();
  physics_.reset();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
  // Held by unique_ptr, so the returned reference survives growth of objects_.
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* o = objects_.back().get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    o->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(o);
  }
  return *o;
}

SceneObject* Scene::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  // Roots may share a name: for "A/B", each root called A is searched for B until one has it.
  for (auto* r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r;
    if (auto* found = r->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::runCreateHooks(const std::vector<Component*>& queue) {
  for (Component* c : queue)
    if (!isDead(c)) ObjectAccess::createNow(c->object(), *c);
}

void Scene::queueStart(Component& c) {
  pendingStart_.push_back(&c);
  startCheckDue_ = true;
}

void Scene::runDueStarts() {
  if (!startCheckDue_) return;
  startCheckDue_ = false;
  // onStart may create components, which appends to this list and can reallocate it, hence the
  // fixed count and the indexing. With three waiting and one added by the first, n stays 3; the
  // fourth waits for the next call, as queueStart has raised the flag again.
  const std::size_t n = pendingStart_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i];
    // Inactive components keep their place and are tried again once queueStart or noteActivation
    // raises the flag.
    if (!c || isDead(c) || !c->isActiveAndEnabled()) continue;
    ComponentAccess::markStarted(*c);
    pendingStart_[i] = nullptr;
    const std::uint32_t h = c->hooks();
    if (h & kHookFrame) frameList_.push_back(c);
    if (h & kHookPhysicsStep) physicsList_.push_back(c);
    if (h & kHookLateFrame) lateList_.push_back(c);
    if (h & kHookStart) c->onStart();
  }
  std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || isDead(c); });
}

void Scene::dispatchPhysicsStep() {
  dispatch(physicsList_, [](Component& c) { c.onPhysicsStep(); });
}
void Scene::dispatchFrame() {
  dispatch(frameList_, [](Component& c) { c.onFrame(); });
}
void Scene::dispatchLateFrame() {
  dispatch(lateList_, [](Component& c) { c.onLateFrame(); });
}

std::size_t Scene::hookListSize(HookBit bit) const {
  switch (bit) {
    case kHookFrame: return frameList_.size();
    case kHookPhysicsStep: return physicsList_.size();
    case kHookLateFrame: return lateList_.size();
    default: return 0;
  }
}

void Scene::addRoutine(SceneObject& owner, Routine::Handle h) {
  h.resume();  // runs up to the first wait
  if (h.done()) {
    h.destroy();
    return;
  }
  routines_.push_back({h, &owner});
}

void Scene::resumeRoutines() {
  const float now = gameClock().time();
  const std::int64_t frame = gameClock().frameCount();
  resuming_ = true;
  const std::size_t n = routines_.size();
  bool anyDone = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Copied out because resuming may reallocate routines_. A null handle is an entry emptied by
    // removeRoutinesOf.
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    auto& p = h.promise();
    if (frame < p.wakeFrame) continue;
    if (p.wait == WaitKind::Seconds && now < p.wakeTime) continue;
    // Cleared before resuming, so a wait the routine asks for while it runs is not overwritten.
    p.wait = WaitKind::None;
    h.resume();
    // The vector may have grown (routines started from this one).
    if (h.done()) {
      h.destroy();
      routines_[i].handle = {};
      anyDone = true;
    }
  }
  resuming_ = false;
  if (anyDone) std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// Empties the entries but leaves them in place, so indexes into routines_ stay good; endFrame
// erases them.
void Scene::removeRoutinesOf(const SceneObject& o) {
  for (auto& r : routines_)
    if (r.owner == &o && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void Scene::scheduleDestroy(SceneObject& o, float delay) {
  if (delay > 0.0f) {
    // With the clock at 10.0 and a delay of 2.5, the object is queued by the first endFrame at
    // 12.5 or later.
    delayed_.push_back({Ref<SceneObject>(&o), gameClock().time() + delay});
    return;
  }
  if (o.destroyPending_) return;
  ObjectAccess::markDestroyPending(o);
  destroyQueue_.push_back(&o);
}

void Scene::endFrame() {
  if (!delayed_.empty()) {
    const float now = gameClock().time();
    for (auto& d : delayed_) {
      SceneObject* o = d.target.get();
      if (o && now >= d.dueTime) {
        // Zero delay takes the queue branch, so delayed_ does not grow during this walk and the
        // object is freed in this same call.
        scheduleDestroy(*o, 0.0f);
        d.target = nullptr;
      }
    }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.target; });
  }
  if (destroyQueue_.empty()) return;

  // Collect whole subtrees, children after parents.
  std::vector<SceneObject*> doomed;
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    SceneObject* root = destroyQueue_[i];
    // Skip roots already inside a doomed subtree.
    bool nested = false;
    // Happens when a child is destroyed first and its parent later in the frame: both are queued,
    // and collecting the child twice would free it twice.
    for (SceneObject* p = root->parent_; p; p = p->parent_)
      if (std::find(destroyQueue_.begin(), destroyQueue_.end(), p) != destroyQueue_.end()) nested = true;
    if (nested) continue;
    const std::size_t start = doomed.size();
    doomed.push_back(root);
    // The list grows as it is walked. A with children B and C, and D under B, gives A, B, C, D,
    // which is freed as D, C, B, A.
    for (std::size_t k = start; k < doomed.size(); ++k)
      for (auto* c : doomed[k]->children_) doomed.push_back(c);
  }
  destroyQueue_.clear();

  for (SceneObject* o : doomed) {
    removeRoutinesOf(*o);
    for (auto& c : o->components_) ComponentAccess::markDead(*c);
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
  std::erase_if(frameList_, isDead);
  std::erase_if(physicsList_, isDead);
  std::erase_if(lateList_, isDead);
  std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || isDead(c); });

  // Detach the doomed roots from the living tree, then free newest first.
  for (SceneObject* o : doomed) {
    // Below a doomed parent there is nothing to unlink, as that parent goes too.
    if (!o->parent_ || o->parent_->destroyPending_) continue;
    auto& sib = o->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
  }
  std::erase_if(roots_, [](SceneObject* o) { return o->destroyPending_; });
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) freeObject(*it);
}

void Scene::freeObject(SceneObject* o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
  if (it != objects_.end()) objects_.erase(it);
}

}  // namespace sky
