/*
 * Shows the player's options as labels and changes them one press at a time. Each operation goes
 * through change(), which edits a copy of the current options and hands the whole set back, and
 * then calls show() to redraw every label. The panel keeps no option values of its own: the shared
 * player settings are the single source, so labels follow what is stored there.
 */
#include "game/menus/player_options_panel.h"

#include <algorithm>
#include <string>

#include "game/menus/shown.h"
#include "platform/color.h"
#include "platform/player_options.h"
#include "platform/text.h"

namespace skyhop {
namespace {

// A label that isn't set is skipped, so a panel may leave a row out.
void showPercent(const sky::Ref<sky::TextLabel>& ref, int percent) {
  if (auto* label = ref.get()) {
    label->setText("{0} %", {sky::TextArg::of(percent)});
    label->color = sky::Color::white();
  }
}

// Copies all options before f edits them, so fields that f leaves alone go back with the values
// they had.
template <class F>
void change(F&& f) {
  sky::PlayerOptions o = sky::playerSettings().options();
  f(o);
  sky::playerSettings().setOptions(o);
}

}  // namespace

void PlayerOptionsPanel::describe(sky::TypeBuilder<PlayerOptionsPanel>& b) {
  using P = PlayerOptionsPanel;
  b.field("LanguageState", &P::LanguageState)
      .field("SpeedState", &P::SpeedState)
      .field("ExtraTimeState", &P::ExtraTimeState)
      .field("HeartsState", &P::HeartsState)
      .field("HoldToRunState", &P::HoldToRunState)
      .field("ColourSafeState", &P::ColourSafeState)
      .field("MotionState", &P::MotionState)
      .field("LargeTextState", &P::LargeTextState)
      .field("LeftHandedState", &P::LeftHandedState)
      .field("ControlSizeState", &P::ControlSizeState)
      .op("nextLanguage", &P::nextLanguage)
      .op("nextSpeed", &P::nextSpeed)
      .op("toggleExtraTime", &P::toggleExtraTime)
      .op("toggleInfiniteHearts", &P::toggleInfiniteHearts)
      .op("toggleHoldToRun", &P::toggleHoldToRun)
      .op("toggleColourSafe", &P::toggleColourSafe)
      .op("toggleReducedMotion", &P::toggleReducedMotion)
      .op("toggleLargeText", &P::toggleLargeText)
      .op("toggleLeftHanded", &P::toggleLeftHanded)
      .op("nextControlSize", &P::nextControlSize);
}

// Fills the labels at once; otherwise they would keep the scene's text until the first press.
void PlayerOptionsPanel::onStart() { show(); }

void PlayerOptionsPanel::show() {
  const sky::PlayerOptions o = sky::playerSettings().options();
  if (auto* label = LanguageState.get()) {
    // Each language under its own name, whatever the language shown.
    label->setText("{0}", {sky::TextArg::plain(std::string(sky::languageName(o.language)))});
    label->color = sky::Color::white();
  }
  showPercent(SpeedState, o.gameSpeed);
  showSwitch(ExtraTimeState, o.extraTime);
  showSwitch(HeartsState, o.infiniteHearts);
  showSwitch(HoldToRunState, o.holdToRun);
  showSwitch(ColourSafeState, o.colourSafe);
  showSwitch(MotionState, o.reducedMotion);
  showSwitch(LargeTextState, o.largeText);
  showSwitch(LeftHandedState, o.leftHanded);
  showPercent(ControlSizeState, o.controlSize);
}

void PlayerOptionsPanel::nextLanguage() {
  change([](sky::PlayerOptions& o) {
    const auto codes = sky::languages();
    const auto it = std::find_if(codes.begin(), codes.end(), [&](const char* c) { return o.language == c; });
    // Wraps from the last language to the first, and a stored code that isn't in the list also
    // leads to the first. The end test comes before it + 1, which must not be formed from the end.
    // The list must hold at least one language.
    const auto next = it == codes.end() || it + 1 == codes.end() ? codes.begin() : it + 1;
    o.language = *next;
  });
  show();
}

void PlayerOptionsPanel::nextSpeed() {
  // Steps down by 10 and wraps at the bottom: 100, 90, 80, 70, 60, 50, then 100 again.
  change([](sky::PlayerOptions& o) { o.gameSpeed = o.gameSpeed <= 50 ? 100 : o.gameSpeed - 10; });
  show();
}

void PlayerOptionsPanel::nextControlSize() {
  // Steps 100, 125, 150, then back to 100. The cap matters for values between steps: 140 gives
  // 150, not 165.
  change([](sky::PlayerOptions& o) { o.controlSize = o.controlSize >= 150 ? 100 : std::min(150, o.controlSize + 25); });
  show();
}

// Defines one panel method per use: it flips the named option and redraws. The first argument must
// match a method declared in the class, the second a bool field of PlayerOptions.
#define SKYHOP_TOGGLE(name, field)                             \
  void PlayerOptionsPanel::name() {                            \
    change([](sky::PlayerOptions& o) { o.field = !o.field; }); \
    show();                                                    \
  }
SKYHOP_TOGGLE(toggleExtraTime, extraTime)
SKYHOP_TOGGLE(toggleInfiniteHearts, infiniteHearts)
SKYHOP_TOGGLE(toggleHoldToRun, holdToRun)
SKYHOP_TOGGLE(toggleColourSafe, colourSafe)
SKYHOP_TOGGLE(toggleReducedMotion, reducedMotion)
SKYHOP_TOGGLE(toggleLargeText, largeText)
SKYHOP_TOGGLE(toggleLeftHanded, leftHanded)
#undef SKYHOP_TOGGLE

}  // namespace skyhop
