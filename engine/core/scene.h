// A loaded scene: owns its objects, the hook lists, the timed routines and
// the scene's physics world.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace sky {

// Implemented by engine/physics; the scene only steps it.
class ScenePhysics {
 public:
  virtual ~ScenePhysics() = default;
  // One fixed step: sync moved objects into the world, simulate, write
  // dynamic bodies back, then dispatch trigger enter/exit hooks.
  virtual void step(float dt) = 0;
};

class Scene {
 public:
  using PhysicsFactory = std::function<std::unique_ptr<ScenePhysics>(Scene&)>;
  static void setPhysicsFactory(PhysicsFactory f);

  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& sourceFile() const { return sourceFile_; }
  void setSourceFile(std::string f) { sourceFile_ = std::move(f); }

  SceneObject& createObject(std::string name, SceneObject* parent);
  std::span<SceneObject* const> roots() const { return roots_; }
  // Every object, in creation order (including ones pending destroy).
  std::span<const std::unique_ptr<SceneObject>> objects() const { return objects_; }
  SceneObject* find(std::string_view path) const;

  ScenePhysics* physics() const { return physics_.get(); }

  // Lifecycle, driven by the main loop in frame order.
  void queueStart(Component& c);
  void noteActivation() { startCheckDue_ = true; }
  void runDueStarts();
  void dispatchPhysicsStep();
  void dispatchFrame();
  void resumeRoutines();
  void dispatchLateFrame();
  void endFrame();

  void addRoutine(SceneObject& owner, Routine::Handle h);
  void scheduleDestroy(SceneObject& o, float delay);
  std::size_t routineCount() const { return routines_.size(); }
  std::size_t hookListSize(HookBit bit) const;

  // Runs the creation hooks of components attached by a loader, in order,
  // once the whole scene (or copy) is built.
  void runCreateHooks(const std::vector<Component*>& queue);

 private:
  friend class SceneObject;
  void removeRoutinesOf(const SceneObject& o);
  void freeObject(SceneObject* o);

  std::string name_;
  int buildIndex_;
  std::string sourceFile_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> frameList_, physicsList_, lateList_;
  bool startCheckDue_ = false;
  bool listsDirty_ = false;

  struct RoutineEntry {
    Routine::Handle handle;
    SceneObject* owner;
  };
  std::vector<RoutineEntry> routines_;
  bool resuming_ = false;

  struct Delayed {
    Ref<SceneObject> target;
    float dueTime;
  };
  std::vector<Delayed> delayed_;
  std::vector<SceneObject*> destroyQueue_;
  std::unique_ptr<ScenePhysics> physics_;
};

// The scene that is playing (nullptr before the first scene is loaded).
Scene* activeScene();
void setActiveScene(Scene* s);

}  // namespace sky
