// The controls panel: each action's keyboard key and gamepad button, bound
// by a press (choose the row, then press the key or button; Escape keeps
// the old one), two actions on one key shown in a warning colour with a
// line saying so, and a reset to the defaults. Bindings take effect at once
// and are kept in the player's settings file.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class ControlsPanel : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> LeftKey, RightKey, JumpKey, FireKey, PauseKey;
  sky::Ref<sky::TextLabel> LeftPad, RightPad, JumpPad, FirePad, PausePad;
  sky::Ref<sky::TextLabel> Message;

  void onStart() override;
  void onFrame() override;

  void bindLeftKey() { await(sky::input::Action::kRunLeft, false); }
  void bindRightKey() { await(sky::input::Action::kRunRight, false); }
  void bindJumpKey() { await(sky::input::Action::kJump, false); }
  void bindFireKey() { await(sky::input::Action::kFire, false); }
  void bindPauseKey() { await(sky::input::Action::kPause, false); }
  void bindLeftPad() { await(sky::input::Action::kRunLeft, true); }
  void bindRightPad() { await(sky::input::Action::kRunRight, true); }
  void bindJumpPad() { await(sky::input::Action::kJump, true); }
  void bindFirePad() { await(sky::input::Action::kFire, true); }
  void bindPausePad() { await(sky::input::Action::kPause, true); }
  void resetDefaults();
  // Waiting for a key or button.
  bool waiting() const { return waiting_; }

  static void describe(sky::TypeBuilder<ControlsPanel>& b);

 private:
  void await(sky::input::Action a, bool pad);
  void show();
  sky::TextLabel* labelOf(sky::input::Action a, bool pad) const;
  bool waiting_ = false;
  bool waitingPad_ = false;
  bool armed_ = false;  // the press that chose the row is not the binding
  sky::input::Action action_ = sky::input::Action::kJump;
};

}  // namespace skyhop
