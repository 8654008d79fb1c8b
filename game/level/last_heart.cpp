/*
 * Shows the outline heart while no full heart is active and the game is not over, fading its image
 * along a cosine.
 */
#include "game/level/last_heart.h"

#include <cmath>

#include "game/level/player_manager.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace skyhop {

void LastHeart::describe(sky::TypeBuilder<LastHeart>& b) {
  b.field("hearts", &LastHeart::hearts).field("lastHeart", &LastHeart::lastHeart);
}

void LastHeart::onLateFrame() {
  sky::SceneObject* last = lastHeart.get();
  if (!last) return;
  bool anyShown = false;
  // An unset heart counts as gone, so an empty list shows the last heart.
  for (const auto& h : hearts)
    if (const auto* o = h.get(); o && o->activeInHierarchy()) anyShown = true;
  const bool on = !anyShown && !PlayerManager::gameOver;
  if (last->activeSelf() != on) last->setActive(on);
  if (!on) return;
  // Pulsed in real time, so it beats alike at every frame rate and in a pause.
  constexpr float kTwoPi = 6.28318531f;
  // One beat lasts 2/3 s: alpha is 1 at time 0 and 0.45 at 1/3 s.
  const float wave = 0.5f + 0.5f * std::cos(sky::gameClock().unscaledTime() * kPulsesPerSecond * kTwoPi);
  if (auto* image = last->get<sky::UiImage>()) image->color.a = kMinAlpha + (1.0f - kMinAlpha) * wave;
}

}  // namespace skyhop
