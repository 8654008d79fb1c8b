// A spinner's whoosh: heard each time its bar sweeps through the runner's
// path (twice a turn), whatever turns it and at whatever frame rate.
#pragma once

#include "platform/component.h"

namespace skyhop {

class SpinWhoosh : public sky::Component {
 public:
  void onStart() override;
  void onLateFrame() override;

 private:
  // Which side of the path the bar's end is on (its local X axis in depth).
  bool side() const;
  bool side_ = false;
};

}  // namespace skyhop
