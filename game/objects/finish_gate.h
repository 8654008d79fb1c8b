// The finish's gate: its leaves (children named "HingeL" or "HingeR",
// each turning about its own up axis) swing open once the runner reaches
// the finish, over `seconds` of game time, so a slow-down at the finish
// slows the swing with everything else.
#pragma once

#include "platform/component.h"

namespace skyhop {

class FinishGate : public sky::Component {
 public:
  float degrees = 100.0f;
  float seconds = 0.45f;
  void onTriggerEnter(sky::Collider& other) override;
  void onFrame() override;

 private:
  float opened_ = -1.0f;  // seconds since it began to open; below 0: shut
};

}  // namespace skyhop
