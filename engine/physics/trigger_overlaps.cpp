// Which colliders overlap after a step, and the trigger enter/exit hooks
// that the changes since the last step call.
#include <algorithm>

#include "engine/physics/physics_world.h"
#include "platform/scene_object.h"

namespace sky::physics_detail {
namespace {

// The intervals are closed on all three axes, so boxes that only touch (one ends at x = 1, the
// other starts there) pass and go on to the exact test.
bool aabbOverlap(const ColliderEntry& a, const ColliderEntry& b) {
  return a.aabbMin.x() <= b.aabbMax.x() && a.aabbMax.x() >= b.aabbMin.x() && a.aabbMin.y() <= b.aabbMax.y() &&
         a.aabbMax.y() >= b.aabbMin.y() && a.aabbMin.z() <= b.aabbMax.z() && a.aabbMax.z() >= b.aabbMin.z();
}

struct OverlapTest final : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can also report points whose surfaces are still apart, with a positive distance; only
    // touching or penetrating ones count as a hit.
    if (cp.getDistance() <= 0.0f) hit = true;
    return 0.0f;
  }
};

}  // namespace

// The box test spares most distant pairs the costly contact query, so both entries' boxes must be
// up to date before this runs.
bool PhysicsWorld::overlapping(ColliderEntry& x, ColliderEntry& y) {
  if (!aabbOverlap(x, y)) return false;
  OverlapTest test;
  world_->contactPairTest(x.object.get(), y.object.get(), test);
  return test.hit;
}

void PhysicsWorld::findOverlaps() {
  current_.clear();
  auto consider = [this](ColliderEntry& x, ColliderEntry& y) {
    if (&x == &y) return;
    // Two body-side colliders can meet in both orders; only the visit from the lower id counts.
    // With ids 3 and 5, the visit with x = 5 stops here and the one with x = 3 goes on.
    if (bodySide(y.role) && y.id < x.id) return;  // seen from y's side
    if (!x.trigger && !y.trigger) return;
    if (&x.comp->object() == &y.comp->object()) return;
    // Colliders with the same owner never pair up, while two without an owner still can.
    if (x.owner && x.owner == y.owner) return;
    if (!overlapping(x, y)) return;
    // The lower id goes first, so a pair has the same key every step and can be matched with its
    // earlier record.
    if (x.id < y.id)
      current_.push_back({x.id, y.id, Ref<Collider>(x.comp), Ref<Collider>(y.comp)});
    else
      current_.push_back({y.id, x.id, Ref<Collider>(y.comp), Ref<Collider>(x.comp)});
  };
  for (ColliderEntry* x : bodySide_) {
    for (ColliderEntry* y : triggers_) consider(*x, *y);
    // A solid x can only pair with triggers, which the loop above covered; a trigger x also needs
    // the solid colliders.
    if (!x->trigger) continue;
    for (ColliderEntry* y : statics_) consider(*x, *y);
    for (ColliderEntry* y : bodySide_)
      if (!y->trigger) consider(*x, *y);
  }
  // dispatchTriggers merges this list with the last one and needs both in this order.
  std::sort(current_.begin(), current_.end(),
            [](const Overlap& l, const Overlap& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; });
}

// Walks both sorted lists in step: a pair only in the old one exits, a pair only in the new one
// enters, a pair in both is silent. Old {1-2, 1-5} against new {1-5, 3-4} gives exit 1-2 and enter
// 3-4.
void PhysicsWorld::dispatchTriggers() {
  events_.clear();
  enters_.clear();
  auto less = [](const Overlap& l, const Overlap& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
  auto exit = [this](const Overlap& p) {
    const Collider* a = p.ca.get();
    const Collider* b = p.cb.get();
    // A destroyed side ends the overlap silently.
    if (!a || !b || a->object().destroyPending() || b->object().destroyPending()) return;
    events_.push_back({false, p.ca, p.cb});
  };
  std::size_t i = 0, j = 0;
  while (i < overlaps_.size() || j < current_.size()) {
    if (j == current_.size() || (i < overlaps_.size() && less(overlaps_[i], current_[j]))) {
      exit(overlaps_[i++]);
    } else if (i == overlaps_.size() || less(current_[j], overlaps_[i])) {
      enters_.push_back({true, current_[j].ca, current_[j].cb});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // The new list becomes the baseline before any hook runs, and also when there is nothing to
  // send.
  overlaps_.swap(current_);
  if (events_.empty() && enters_.empty()) return;
  // Exits are delivered before enters.
  events_.insert(events_.end(), enters_.begin(), enters_.end());
  dispatching_ = true;
  for (std::size_t k = 0; k < events_.size(); ++k) {
    const Event ev = events_[k];
    deliver(ev.a, ev.b, ev.enter);
    deliver(ev.b, ev.a, ev.enter);
  }
  dispatching_ = false;
}

void PhysicsWorld::deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
  Collider* s = self.get();
  if (!s || !other.get()) return;
  SceneObject& obj = s->object();
  for (std::size_t i = 0; i < obj.components().size(); ++i) {
    Component* c = obj.components()[i].get();
    if (!(c->hooks() & kHookTrigger) || !c->started() || !c->isActiveAndEnabled()) continue;
    // Fetched again for each component, because an earlier hook may have destroyed the other
    // collider.
    Collider* o = other.get();
    if (!o) return;
    if (enter)
      c->onTriggerEnter(*o);
    else
      c->onTriggerExit(*o);
  }
}

}  // namespace sky::physics_detail
