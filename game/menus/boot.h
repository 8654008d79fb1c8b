// The boot scene's only job: open the main menu on the first frame.
#pragma once

#include "platform/component.h"

namespace skyhop {

class Boot : public sky::Component {
 public:
  void onStart() override;
};

}  // namespace skyhop
