/*
 * Forwards a component's identity, activation and routines to the object that holds it and to that
 * object's scene.
 */
#include "platform/component.h"

#include "engine/core/scene.h"
#include "platform/scene_object.h"

namespace sky {

const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A start held back while the component was disabled is tried again only after such a note.
  if (on) object_->scene().noteActivation();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !dead_ && object_->activeInHierarchy() && !object_->destroyPending();
}

void Component::startRoutine(Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  object_->scene().addRoutine(*object_, h);
}

}  // namespace sky
