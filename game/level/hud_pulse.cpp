#include "game/level/hud_pulse.h"

#include <cmath>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/player_options.h"

namespace skyhop {

namespace {
constexpr float kPopTime = 0.25f;
constexpr float kPopGrow = 0.35f;

// The label's number, or 0 when it is not a plain whole number.
int numberIn(const std::string& s) {
  if (s.empty() || s.size() > 6) return 0;
  for (char c : s)
    if (c < '0' || c > '9') return 0;
  return std::atoi(s.c_str());
}

// A HUD label that also keeps its size on an upright phone: the pop and
// the warning pulse ride on that factor instead of undoing it.
float screenFit(const sky::SceneObject& o) {
  const auto* fit = o.get<sky::ScaleWithShortSide>();
  return fit ? fit->factor() : 1.0f;
}
}  // namespace

void HudPulse::onStart() {
  scale_ = object().localScale() / screenFit(object());
  if (const auto* label = object().get<sky::TextLabel>()) {
    last_ = label->text;
    base_ = label->color;
  }
}

void HudPulse::onLateFrame() {
  auto* label = object().get<sky::TextLabel>();
  if (!label) return;
  const float now = sky::gameClock().unscaledTime();
  if (label->text != last_) {
    if (popOnChange) popAt_ = now;
    last_ = label->text;
  }
  // Less motion: the warning colour stays, the pops and pulses go.
  const bool still = sky::playerSettings().options().reducedMotion;
  float grow = 0.0f;
  const float since = still ? -1.0f : now - popAt_;
  if (since >= 0.0f && since < kPopTime) grow = kPopGrow * std::sin(3.14159265f * since / kPopTime);
  const int n = warnAt > 0 ? numberIn(label->text) : 0;
  if (n >= 1 && n <= warnAt) {
    label->color = warnColor;
    if (!still) grow += 0.12f * (0.5f + 0.5f * std::sin(now * 2.0f * 3.14159265f * 2.0f));
  } else {
    label->color = base_;
  }
  object().setLocalScale(scale_ * (screenFit(object()) * (1.0f + grow)));
}

}  // namespace skyhop
