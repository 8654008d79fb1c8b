// Records a level start: the last started level, and the highest level
// reached (which only grows).
#pragma once

#include "platform/component.h"

namespace skyhop {

class LevelSaver : public sky::Component {
 public:
  void onStart() override;
};

}  // namespace skyhop
