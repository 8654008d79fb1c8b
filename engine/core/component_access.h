// Runtime-only access to the lifecycle of components and objects.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace sky {

struct ComponentAccess {
  static bool dead(const Component& c) { return c.dead_; }
  static void markDead(Component& c) { c.dead_ = true; }
  static bool created(const Component& c) { return c.created_; }
  static void markStarted(Component& c) { c.started_ = true; }
};

struct ObjectAccess {
  // Puts a new component of type `t` on `o` without running its creation
  // hook (a loader runs them once the whole scene is built).
  static Component* attach(SceneObject& o, const TypeInfo& t) {
    Component* c = o.attach(t.make(), t.hooks, t.name.c_str());
    if (t.attached) t.attached(*c);
    return c;
  }
  static void createNow(SceneObject& o, Component& c) { o.createNow(c); }
  static void markDestroyPending(SceneObject& o) { o.markDestroyPending(); }
};

}  // namespace sky
