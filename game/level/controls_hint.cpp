#include "game/level/controls_hint.h"

#include "platform/clock.h"

namespace skyhop {

const char* ControlsHint::textFor(sky::input::Device d) {
  switch (d) {
    case sky::input::Device::kGamepad: return kGamepadText;
    case sky::input::Device::kTouch: return kTouchText;
    case sky::input::Device::kKeyboard:
    case sky::input::Device::kNone: break;
  }
  return kKeyboardText;
}

void ControlsHint::onStart() {
  shown_ = 0.0f;
  if (auto* l = hint.get()) l->text = textFor(sky::input::lastDevice());
}

void ControlsHint::onFrame() {
  // Level time: a pause (or an ad) keeps the hint up for when play resumes.
  shown_ += sky::gameClock().deltaTime();
  if (auto* l = hint.get()) l->text = textFor(sky::input::lastDevice());
  if (shown_ >= seconds) object().setActive(false);
}

void ControlsHint::describe(sky::TypeBuilder<ControlsHint>& b) {
  b.field("hint", &ControlsHint::hint).field("seconds", &ControlsHint::seconds);
}

}  // namespace skyhop
