/*
 * Lets the player rebind actions. A bind op calls await, which marks one row as waiting; onFrame
 * then watches for a press, hands it to the input controls and ends the wait. The controls own the
 * bindings: the panel keeps no copy, and show() reads them afresh to repaint the labels after each
 * change of state.
 */
#include "game/menus/controls_panel.h"

#include <string>

#include "platform/color.h"
#include "platform/text.h"

namespace skyhop {
namespace {

const sky::Color kWarn = sky::Color::rgba(1.0f, 0.6f, 0.1f);

}  // namespace

void ControlsPanel::describe(sky::TypeBuilder<ControlsPanel>& b) {
  using P = ControlsPanel;
  b.field("LeftKey", &P::LeftKey)
      .field("RightKey", &P::RightKey)
      .field("JumpKey", &P::JumpKey)
      .field("LeftPad", &P::LeftPad)
      .field("RightPad", &P::RightPad)
      .field("JumpPad", &P::JumpPad)
      .field("FireKey", &P::FireKey)
      .field("FirePad", &P::FirePad)
      .field("PauseKey", &P::PauseKey)
      .field("PausePad", &P::PausePad)
      .field("Message", &P::Message)
      .op("bindLeftKey", &P::bindLeftKey)
      .op("bindRightKey", &P::bindRightKey)
      .op("bindJumpKey", &P::bindJumpKey)
      .op("bindLeftPad", &P::bindLeftPad)
      .op("bindRightPad", &P::bindRightPad)
      .op("bindJumpPad", &P::bindJumpPad)
      .op("bindFireKey", &P::bindFireKey)
      .op("bindFirePad", &P::bindFirePad)
      .op("bindPauseKey", &P::bindPauseKey)
      .op("bindPausePad", &P::bindPausePad)
      .op("resetDefaults", &P::resetDefaults);
}

// Returns null for a label the scene has not set, and show() skips that row.
sky::TextLabel* ControlsPanel::labelOf(sky::input::Action a, bool pad) const {
  switch (a) {
    case sky::input::Action::kRunLeft: return (pad ? LeftPad : LeftKey).get();
    case sky::input::Action::kRunRight: return (pad ? RightPad : RightKey).get();
    case sky::input::Action::kJump: return (pad ? JumpPad : JumpKey).get();
    case sky::input::Action::kFire: return (pad ? FirePad : FireKey).get();
    case sky::input::Action::kPause: return (pad ? PausePad : PauseKey).get();
  }
  return nullptr;
}

void ControlsPanel::onStart() { show(); }

// Choosing a second row while one is waiting moves the wait there and leaves the first binding
// alone.
void ControlsPanel::await(sky::input::Action a, bool pad) {
  waiting_ = true;
  waitingPad_ = pad;
  armed_ = false;
  action_ = a;
  show();
}

void ControlsPanel::onFrame() {
  if (!waiting_) return;
  sky::ui::keepPadFocusAway();  // the next pad button is the one to bind
  // Real presses come from the next frame on.
  if (!armed_) {
    armed_ = true;
    return;
  }
  auto& c = sky::input::controls();
  const std::string key = c.keyPressed();
  // Tested before the split between key and pad, so Escape also cancels a wait for a gamepad
  // button. It also means that Escape cannot be bound from this panel.
  if (key == "Escape") {
    waiting_ = false;
    show();
    return;
  }
  if (waitingPad_) {
    const std::string button = c.padButtonPressed();
    if (button.empty()) return;
    c.bindPadButton(action_, button);
  } else {
    if (key.empty()) return;
    c.bindKey(action_, key);
  }
  waiting_ = false;
  show();
}

void ControlsPanel::resetDefaults() {
  // Ends a pending wait, or the next press would bind over the defaults just restored.
  waiting_ = false;
  sky::input::controls().resetToDefaults();
  show();
}

// Repaints all rows, not just the changed one, because a new binding can create or end a clash on
// another row.
void ControlsPanel::show() {
  auto& c = sky::input::controls();
  std::string shared;
  for (const bool pad : {false, true})
    for (sky::input::Action a : sky::input::kActions) {
      sky::TextLabel* label = labelOf(a, pad);
      if (!label) continue;
      const sky::input::ActionBinding mine = c.binding(a);
      const std::string& name = pad ? mine.padButton : mine.key;
      bool clash = false;
      for (sky::input::Action other : sky::input::kActions) {
        const sky::input::ActionBinding theirs = c.binding(other);
        // Keys are compared with keys and buttons with buttons. Unbound actions do not clash,
        // though they all show "-". With jump and fire both on one key, each finds the other, so
        // both rows get the warning colour.
        if (other != a && !name.empty() && name == (pad ? theirs.padButton : theirs.key)) clash = true;
      }
      // The message has room for one name: the first found, keyboard before gamepad.
      if (clash && shared.empty()) shared = name;
      // The prompt takes the place of the warning colour on this row, but its clash still counts
      // for the message.
      if (waiting_ && a == action_ && pad == waitingPad_) {
        label->text = pad ? "Press a button..." : "Press a key...";
        label->color = sky::Color::yellow();
      } else {
        // Key and button names as the system writes them.
        label->setText("{0}", {sky::TextArg::plain(name.empty() ? "-" : name)});
        label->color = clash ? kWarn : sky::Color::white();
      }
    }
  if (auto* m = Message.get()) {
    if (!shared.empty())
      m->setText("Two actions share {0}", {sky::TextArg::plain(shared)});
    else
      m->text = "";
  }
}

}  // namespace skyhop
