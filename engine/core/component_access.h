// Runtime-only access to a component's lifecycle flags.
#pragma once

#include "platform/component.h"

namespace sky {

struct ComponentAccess {
  static bool dead(const Component& c) { return c.dead_; }
  static void markDead(Component& c) { c.dead_ = true; }
  static bool created(const Component& c) { return c.created_; }
  static void markStarted(Component& c) { c.started_ = true; }
};

}  // namespace sky
