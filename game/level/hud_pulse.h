// Makes a HUD label lively. With `popOnChange` it pops (grows, then
// settles) each time its text changes, as the coin counter does on every
// star; with `warnAt` above 0 it turns `warnColor` and pulses while its
// text is a number from 1 to `warnAt` (the timer's last seconds). Both go
// by time, so they look the same at any frame rate.
#pragma once

#include <string>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace skyhop {

class HudPulse : public sky::Component {
 public:
  bool popOnChange = false;
  int warnAt = 0;
  sky::Color warnColor = sky::Color::rgba(1.0f, 0.25f, 0.2f, 1.0f);
  void onStart() override;
  void onLateFrame() override;

 private:
  std::string last_;
  sky::Color base_ = sky::Color::white();
  sky::Vec3 scale_{1.0f};
  float popAt_ = -100.0f;
};

}  // namespace skyhop
