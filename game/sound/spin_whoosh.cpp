/*
 * Compares which side the rotated X axis points to in depth between late frames, sounding the
 * whoosh when it differs; onStart seeds the comparison.
 */
#include "game/sound/spin_whoosh.h"

#include "game/sound/sound_manager.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace skyhop {

bool SpinWhoosh::side() const { return (object().rotation() * sky::Vec3(1.0f, 0.0f, 0.0f)).z >= 0.0f; }

void SpinWhoosh::onStart() { side_ = side(); }

void SpinWhoosh::onLateFrame() {
  const bool now = side();
  if (now == side_) return;
  side_ = now;
  SoundManager::play(SoundManager::Cue::kWhoosh, object().position());
}

}  // namespace skyhop
