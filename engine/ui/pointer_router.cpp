/*
 * Turns pointer presses, moves and releases into button clicks, drag hook calls and on-screen
 * control input. A press hit-tests once and records the button, control and drag object it found;
 * later moves and the release work from that record, and only a click tests the spot again.
 * Fingers and latches share one hold count on each control, so its press and release bindings run
 * only at the first hold and the last. After holds change, applyTouchInput rebuilds the virtual
 * axes and buttons from the controls still held or latched.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/virtual_input.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/scene_object.h"

namespace sky {

// Pointer state kept on the widgets themselves.
class UiPointerAccess {
 public:
  // Several pointers may hold one button, so the release time is stamped only when the last lets
  // go: with two fingers the count goes 2, 1, 0 and only the step to 0 stamps.
  static void press(UiButton& b, int d) {
    const bool was = b.pressCount_ > 0;
    b.pressCount_ = std::max(0, b.pressCount_ + d);
    if (was && b.pressCount_ == 0) b.releasedAt_ = gameClock().unscaledTime();
  }
  // The current level must be read before the time and flag change, so that a switch halfway
  // through starts from the level reached so far.
  static void hover(UiButton& b, bool on) {
    if (b.hovered_ == on) return;
    b.hoverFrom_ = b.hoverLevel();
    b.hoverSince_ = gameClock().unscaledTime();
    b.hovered_ = on;
  }
  static int& holders(TouchControl& c) { return c.holders_; }
};

namespace ui {
namespace {

// The canvas object itself is still checked before the walk stops. A disabled button is passed
// over, so an enabled one further up can take the press.
UiButton* buttonAbove(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (auto* b = o->get<UiButton>(); b && b->enabled()) return b;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

TouchControl* controlAbove(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (auto* c = o->get<TouchControl>(); c && c->enabled()) return c;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

bool hasDragHooks(const SceneObject& o) {
  for (const auto& c : o.components())
    if ((c->hooks() & kHookDrag) && c->isActiveAndEnabled()) return true;
  return false;
}

SceneObject* dragObjectAbove(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (hasDragHooks(*o)) return o;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

// Runs over a copy, since a binding may change the list it was called from.
void invokeAll(const std::vector<OpBinding>& list) {
  const std::vector<OpBinding> copy = list;
  for (const auto& b : copy) b.invoke();
}

}  // namespace

// The result points into pointers_, so it is good only until an entry is added or removed.
PointerRouter::Pointer* PointerRouter::find(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool PointerRouter::isDown(int id) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
}

// Lets the next move start the drag below the threshold, even one with no movement. Without a
// press for this id it does nothing.
void PointerRouter::forceDrag(int id) {
  if (Pointer* p = find(id)) p->forceDrag = true;
}

void PointerRouter::down(Scene& scene, int id, Vec2 pos, bool touch) {
  if (find(id)) up(scene, id, pos);  // a lost release: finish the old press first
  if (touch) setTouchControlsShown(true);
  Pointer p;
  p.id = id;
  p.touch = touch;
  p.pressPos = p.lastPos = pos;
  SceneObject* hit = hitTest(scene, pos);
  lastHit_ = hit;
  if (hit) {
    if (UiButton* b = buttonAbove(hit); b && b->interactable()) {
      p.button = b;
      UiPointerAccess::press(*b, +1);
    }
    if (TouchControl* c = controlAbove(hit)) {
      // A latching control is not stored in the pointer, so lifting the finger leaves it held.
      if (c->latch)
        toggleLatch(*c);
      else {
        p.control = c;
        if (UiPointerAccess::holders(*c)++ == 0) invokeAll(c->onPress);
      }
    }
    p.dragObject = dragObjectAbove(hit);
    // Only a slider on the hit object itself reacts, not one on a parent.
    if (auto* s = hit->get<UiSlider>(); s && s->enabled()) s->pointAt(pos);
  }
  pointers_.push_back(std::move(p));
  // Must follow the push, because the held controls are read from pointers_.
  applyTouchInput();
}

void PointerRouter::move(Scene& scene, int id, Vec2 pos) {
  (void)scene;
  Pointer* p = find(id);
  if (!p) return;
  const Vec2 delta = pos - p->lastPos;
  if (delta == Vec2(0.0f) && !p->forceDrag) return;
  SceneObject* target = p->dragObject.get();
  if (target && !p->dragging) {
    const Vec2 moved = pos - p->pressPos;
    // Measured from the press position, so slow moves add up: (3, 0) and then (0, 4) count as 5.
    if (p->forceDrag || std::sqrt(moved.x * moved.x + moved.y * moved.y) >= kDragThreshold) {
      p->dragging = true;
      p->eligibleForClick = false;
      // The begin event has no delta; the move that crossed the threshold follows below as the
      // first onDragMove.
      PointerEvent e{id, p->lastPos, Vec2(0.0f), p->pressPos};
      // The receivers are fixed here for the whole drag; a component added to the object later
      // gets no events from it.
      for (const auto& c : target->components())
        if ((c->hooks() & kHookDrag) && c->isActiveAndEnabled()) p->dragComponents.push_back(c.get());
      for (const auto& r : std::vector<Ref<Component>>(p->dragComponents))
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->onDragBegin(e);
    }
  }
  p = find(id);  // hooks may not add pointers, but stay safe
  if (!p) return;
  if (p->dragging) {
    PointerEvent e{id, pos, delta, p->pressPos};
    // Stored before the hooks run, as p may no longer be valid after them.
    p->lastPos = pos;
    for (const auto& r : std::vector<Ref<Component>>(p->dragComponents))
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->onDragMove(e);
  } else {
    p->lastPos = pos;
  }
}

void PointerRouter::endDrag(Pointer& p, Vec2 pos) {
  if (!p.dragging) return;
  PointerEvent e{p.id, pos, pos - p.lastPos, p.pressPos};
  // The list is taken and the drag marked as over before any hook runs, so a repeated call finds
  // nothing to end.
  const auto list = p.dragComponents;
  p.dragging = false;
  p.dragComponents.clear();
  for (const auto& r : list)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->onDragEnd(e);
}

void PointerRouter::releaseControl(Pointer& p) {
  TouchControl* c = p.control.get();
  p.control = nullptr;
  if (!c) return;
  int& h = UiPointerAccess::holders(*c);
  if (h > 0 && --h == 0) invokeAll(c->onRelease);
}

// Takes a hold off whether or not c was in the list, so callers pass latched controls only.
// Entries whose control is gone are dropped too.
void PointerRouter::unlatch(TouchControl& c) {
  std::erase_if(latched_, [&](const Ref<TouchControl>& r) { return r.get() == &c || !r.get(); });
  int& h = UiPointerAccess::holders(c);
  if (h > 0 && --h == 0) invokeAll(c.onRelease);
}

void PointerRouter::toggleLatch(TouchControl& c) {
  // Read before the loop, which also unlatches c itself. Tapping a latched control therefore only
  // releases it.
  const bool was =
      std::any_of(latched_.begin(), latched_.end(), [&](const Ref<TouchControl>& r) { return r.get() == &c; });
  // Another latched control of the same axis lets go: a tap on the other
  // arrow turns the run round.
  for (const auto& r : std::vector<Ref<TouchControl>>(latched_))
    if (TouchControl* other = r.get(); other && (other == &c || (!c.axis.empty() && other->axis == c.axis)))
      unlatch(*other);
  if (was) return;
  latched_.emplace_back(&c);
  if (UiPointerAccess::holders(c)++ == 0) invokeAll(c.onPress);
}

void PointerRouter::up(Scene& scene, int id, Vec2 pos) {
  // The last stretch of the move still reaches the drag hooks.
  if (Pointer* p = find(id); p && p->lastPos != pos) move(scene, id, pos);
  Pointer* found = find(id);
  if (!found) return;
  // The record leaves pointers_ before hooks and bindings run, so they already see this pointer as
  // up.
  Pointer p = std::move(*found);
  pointers_.erase(pointers_.begin() + (found - pointers_.data()));
  endDrag(p, pos);
  releaseControl(p);
  if (UiButton* b = p.button.get()) {
    UiPointerAccess::press(*b, -1);
    // A click needs the release over the same button, still interactable.
    if (p.eligibleForClick && b->interactable() && b->isActiveAndEnabled()) {
      SceneObject* hit = hitTest(scene, pos);
      if (hit && buttonAbove(hit) == b) b->click();
    }
  }
  applyTouchInput();
}

// A focus wins over the pointer and is taken as given, with no check that it is interactable.
void PointerRouter::hover(Scene& scene, const Vec2* pos, UiButton* focus) {
  UiButton* now = focus;
  // Only a free pointer hovers; a held one shows the press instead.
  if (!now && pos && pointers_.empty())
    if (SceneObject* hit = hitTest(scene, *pos))
      if (UiButton* b = buttonAbove(hit); b && b->interactable()) now = b;
  UiButton* was = hovered_.get();
  if (was == now) return;
  if (was) UiPointerAccess::hover(*was, false);
  if (now) UiPointerAccess::hover(*now, true);
  hovered_ = now;
}

// Ends every press, drag and latch without clicking. The final applyTouchInput then finds no
// holders, so axes go to 0 and held buttons are released.
void PointerRouter::cancelAll() {
  if (UiButton* b = hovered_.get()) UiPointerAccess::hover(*b, false);
  hovered_ = nullptr;
  for (const auto& r : std::vector<Ref<TouchControl>>(latched_))
    if (TouchControl* c = r.get()) unlatch(*c);
  latched_.clear();
  auto list = std::move(pointers_);
  pointers_.clear();
  for (auto& p : list) {
    endDrag(p, p.lastPos);
    releaseControl(p);
    if (UiButton* b = p.button.get()) UiPointerAccess::press(*b, -1);
  }
  applyTouchInput();
}

void PointerRouter::tick() {
  bool changed = false;
  for (auto& p : pointers_) {
    TouchControl* c = p.control.get();
    // Lets go of a control that was destroyed, disabled or hidden under the finger. The pointer
    // stays down, so its button and drag carry on.
    if (p.control.wasSet() && (!c || !c->isActiveAndEnabled() || !c->shown())) {
      releaseControl(p);
      changed = true;
    }
  }
  for (const auto& r : std::vector<Ref<TouchControl>>(latched_)) {
    TouchControl* c = r.get();
    // A control whose latch setting was switched off while latched is let go as well.
    if (c && c->isActiveAndEnabled() && c->shown() && c->latch) continue;
    if (c)
      unlatch(*c);
    else
      std::erase_if(latched_, [](const Ref<TouchControl>& x) { return !x.get(); });
    changed = true;
  }
  if (changed) applyTouchInput();
}

void PointerRouter::applyTouchInput() {
  VirtualInput& in = VirtualInput::instance();
  std::vector<std::pair<std::string, float>> axes;
  std::vector<std::string> held;
  // A control held by two pointers is listed twice, and its axis value counts twice before the
  // clamp.
  std::vector<const TouchControl*> holding;
  for (const auto& p : pointers_) holding.push_back(p.control.get());
  for (const auto& r : latched_) holding.push_back(r.get());
  for (const TouchControl* c : holding) {
    if (!c) continue;
    if (!c->axis.empty()) {
      auto it = std::find_if(axes.begin(), axes.end(), [&](const auto& a) { return a.first == c->axis; });
      if (it == axes.end())
        axes.emplace_back(c->axis, c->axisValue);
      else
        it->second += c->axisValue;
    }
    if (!c->button.empty() && std::find(held.begin(), held.end(), c->button) == held.end()) held.push_back(c->button);
  }
  for (const auto& [name, v] : axes)
    if (std::find(axesTouched_.begin(), axesTouched_.end(), name) == axesTouched_.end()) axesTouched_.push_back(name);
  // Axes set earlier are visited too, so one that lost its last holder is written back to 0.
  // Holders add up and are then clamped: -1 and 1 give 0, while 1 and 1 give 1.
  for (const auto& name : axesTouched_) {
    float v = 0.0f;
    for (const auto& a : axes)
      if (a.first == name) v = std::clamp(a.second, -1.0f, 1.0f);
    in.setAxis(name, VirtualInput::kTouch, v);
  }
  for (const auto& name : held)
    if (std::none_of(buttonsTouched_.begin(), buttonsTouched_.end(), [&](const auto& b) { return b.first == name; }))
      buttonsTouched_.emplace_back(name, false);
  // Buttons are sent only on a change, so passing from one control to another with the same button
  // causes no second press.
  for (auto& [name, wasHeld] : buttonsTouched_) {
    const bool now = std::find(held.begin(), held.end(), name) != held.end();
    if (now == wasHeld) continue;
    wasHeld = now;
    if (now)
      in.press(name, VirtualInput::kTouch);
    else
      in.release(name, VirtualInput::kTouch);
  }
}

}  // namespace ui
}  // namespace sky
