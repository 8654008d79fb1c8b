/*
 * Shows or hides the "Tell" child by the colour-safe option: set once on creation, then compared
 * on each late frame and passed on only when it differs from shown_.
 */
#include "game/objects/hazard_tell.h"

#include "platform/log.h"
#include "platform/player_options.h"

namespace skyhop {

void HazardTell::onCreate() {
  tell_ = object().find("Tell");
  if (!tell_) sky::logWarning("HazardTell on '" + object().path() + "': no child named Tell");
  shown_ = !sky::playerSettings().options().colourSafe;  // so that show() acts
  show(!shown_);
}

void HazardTell::onLateFrame() {
  const bool on = sky::playerSettings().options().colourSafe;
  if (on != shown_) show(on);
}

void HazardTell::show(bool on) {
  shown_ = on;
  if (auto* t = tell_.get()) t->setActive(on);
}

}  // namespace skyhop
