// Works out at scene start which achievements the highest level reached has
// unlocked, and shows them on the settings panel (the two live in one scene).
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop {

class BasarilarManager : public sky::Component {
 public:
  void onStart() override;
  void Basarilar();

  static void describe(sky::TypeBuilder<BasarilarManager>& b);
};

}  // namespace skyhop
