// Components: the behaviour attached to scene objects. A component overrides
// only the hooks it needs; the runtime visits a component for a hook only if
// its type overrides it.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/handle.h"
#include "platform/routine.h"

namespace sky {

class SceneObject;
class Collider;
struct PointerEvent;

enum HookBit : std::uint32_t {
  kHookStart = 1u << 0,
  kHookFrame = 1u << 1,
  kHookPhysicsStep = 1u << 2,
  kHookLateFrame = 1u << 3,
  kHookTrigger = 1u << 4,
  kHookDrag = 1u << 5,
};

class Component : public Tracked {
 public:
  Component() = default;
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Switched on, object active in the hierarchy and not being destroyed.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Starts a timed routine owned by this component's object; it runs at once
  // up to its first wait.
  void startRoutine(Routine routine);

  template <class T>
  T* get() const;

  // Hooks, called by the runtime. See DESIGN.md for the frame order.
  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onLateFrame() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onDragBegin(const PointerEvent&) {}
  virtual void onDragMove(const PointerEvent&) {}
  virtual void onDragEnd(const PointerEvent&) {}

  // Type name as registered with the scene loader ("" if unregistered).
  const char* typeName() const { return typeName_; }
  std::uint32_t hooks() const { return hooks_; }

 private:
  friend class SceneObject;
  friend struct ComponentAccess;
  SceneObject* object_ = nullptr;
  const char* typeName_ = "";
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool started_ = false;
  bool created_ = false;
  bool dead_ = false;
};

template <class T>
constexpr std::uint32_t hookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onStart), decltype(&Component::onStart)>) m |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>)
    m |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Component::onLateFrame)>) m |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)> ||
                !std::is_same_v<decltype(&T::onTriggerExit), decltype(&Component::onTriggerExit)>)
    m |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::onDragBegin), decltype(&Component::onDragBegin)> ||
                !std::is_same_v<decltype(&T::onDragMove), decltype(&Component::onDragMove)> ||
                !std::is_same_v<decltype(&T::onDragEnd), decltype(&Component::onDragEnd)>)
    m |= kHookDrag;
  return m;
}

}  // namespace sky
