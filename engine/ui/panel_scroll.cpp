#include <algorithm>
#include <cmath>

#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky {

namespace {
constexpr float kMargin = 8.0f;  // kept between the parts and the screen's edge
constexpr float kKeySpeed = 900.0f;  // units per second while an arrow key is held
constexpr float kWheelStep = 90.0f;  // units per wheel step
constexpr float kPageShare = 0.8f;  // of the screen's height per page key

// The lowest and highest world y of the shown parts under `o`.
void extent(const SceneObject& o, float& lo, float& hi) {
  for (const SceneObject* c : o.children()) {
    if (!c->activeSelf()) continue;
    if (const auto* r = c->get<UiRect>()) {
      const ui::Affine2 w = ui::Affine2::of(c->worldMatrix());
      const Vec2 a = w.apply(r->rectMin()), b = w.apply(r->rectMax());
      lo = std::min({lo, a.y, b.y});
      hi = std::max({hi, a.y, b.y});
    }
    extent(*c, lo, hi);
  }
}

// Whether a shown panel inside `o` scrolls on its own.
bool innerScrollShown(const SceneObject& o) {
  for (const SceneObject* c : o.children()) {
    if (!c->activeSelf()) continue;
    if (const auto* p = c->get<PanelScroll>(); p && p->enabled()) return true;
    if (innerScrollShown(*c)) return true;
  }
  return false;
}
}  // namespace

Vec2 PanelScroll::range() const {
  float lo = 1e30f, hi = -1e30f;
  extent(object(), lo, hi);
  if (lo > hi) return Vec2(0.0f);
  // Where the parts would stand with the panel unmoved.
  lo -= offset_;
  hi -= offset_;
  const float half = ui::currentCanvasSize().y * 0.5f;
  return {std::min(0.0f, half - kMargin - hi), std::max(0.0f, kMargin - half - lo)};
}

void PanelScroll::moveTo(float offset) {
  const Vec2 r = range();
  const float to = std::clamp(offset, r.x, r.y);
  if (to != offset) velocity_ = 0.0f;  // coasting stops at the end
  if (to == offset_) return;
  auto* rect = object().get<UiRect>();
  if (!rect) return;
  rect->setAnchoredPosition(rect->anchoredPosition() + Vec2(0.0f, to - offset_));
  offset_ = to;
}

void PanelScroll::reveal(float lo, float hi) {
  const float half = ui::currentCanvasSize().y * 0.5f - kMargin;
  velocity_ = 0.0f;
  if (hi > half)
    moveTo(offset_ - (hi - half));
  else if (lo < -half)
    moveTo(offset_ + (-half - lo));
}

void PanelScroll::onDragBegin(const PointerEvent&) {
  dragging_ = true;
  velocity_ = 0.0f;
  dragged_ = 0.0f;
}

void PanelScroll::onDragMove(const PointerEvent& e) {
  if (!dragging_) return;
  dragged_ += e.delta.y;
  moveTo(offset_ + e.delta.y);
}

void PanelScroll::onDragEnd(const PointerEvent&) { dragging_ = false; }

void PanelScroll::onLateFrame() {
  const float dt = gameClock().unscaledDeltaTime();
  if (!(dt > 0.0f)) return;
  if (dragging_) {
    // The flick's speed: follows the drag by a sixth of the change per 1/60 s.
    velocity_ += (dragged_ / dt - velocity_) * easeFraction(10.0f / 60.0f, dt);
    dragged_ = 0.0f;
    return;
  }
  float to = offset_;
  if (!innerScrollShown(object())) {
    const float screen = ui::currentCanvasSize().y;
    to -= ui::wheelSteps() * kWheelStep;
    if (input::key("Down")) to += kKeySpeed * dt;
    if (input::key("Up")) to -= kKeySpeed * dt;
    if (input::keyDown("PageDown")) to += screen * kPageShare;
    if (input::keyDown("PageUp")) to -= screen * kPageShare;
  }
  velocity_ *= std::pow(decelerationRate, dt);
  if (std::fabs(velocity_) < 1.0f) velocity_ = 0.0f;
  to += velocity_ * dt;
  // Also brings the panel back inside when the screen turned or parts hid.
  moveTo(to);
}

}  // namespace sky
