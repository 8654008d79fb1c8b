/*
 * Compares the player's distance with range every frame and, inside it, writes the text for the
 * last used device into the label and shows it. On the first frame outside, the sign hides the
 * label once. showing_ carries that from frame to frame.
 */
#include "game/level/sign.h"

#include "platform/input.h"

namespace skyhop {

void Sign::describe(sky::TypeBuilder<Sign>& b) {
  b.field("player", &Sign::player)
      .field("label", &Sign::label)
      .field("range", &Sign::range)
      .field("keyboard", &Sign::keyboard)
      .field("gamepad", &Sign::gamepad)
      .field("touch", &Sign::touch);
}

const std::string& Sign::currentText() const {
  switch (sky::input::lastDevice()) {
    case sky::input::Device::kGamepad: return gamepad.empty() ? keyboard : gamepad;
    case sky::input::Device::kTouch: return touch.empty() ? keyboard : touch;
    default: return keyboard;
  }
}

void Sign::onFrame() {
  const sky::SceneObject* p = player.get();
  sky::TextLabel* l = label.get();
  if (!p || !l) return;
  // Height is ignored: with range 3, a sign at x = 10 shows from x = 7 to x = 13, both ends
  // included.
  const float dx = p->position().x - object().position().x;
  if (dx >= -range && dx <= range) {
    // Signs share one label; the one the character is at owns it.
    l->text = currentText();
    l->object().setActive(true);
    showing_ = true;
  } else if (showing_) {
    // Without the showing_ test, distant signs would keep hiding the label that a nearer one has
    // just shown.
    l->object().setActive(false);
    showing_ = false;
  }
}

}  // namespace skyhop
