#include "game/level/thumb_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/player_options.h"
#include "platform/ui.h"

namespace skyhop {
namespace {

// The same place seen in a mirror standing in the middle of the screen.
template <class P>
P mirrored(P p) {
  const float minX = p.anchorMin.x;
  p.anchorMin.x = 1.0f - p.anchorMax.x;
  p.anchorMax.x = 1.0f - minX;
  p.pivot.x = 1.0f - p.pivot.x;
  p.position.x = -p.position.x;
  return p;
}

}  // namespace

void ThumbControls::describe(sky::TypeBuilder<ThumbControls>& b) {
  b.field("left", &ThumbControls::left).field("right", &ThumbControls::right).field("jump", &ThumbControls::jump);
}

void ThumbControls::onStart() {
  sky::SceneObject* objects[] = {left.get(), right.get(), jump.get()};
  for (int i = 0; i < 3; ++i) {
    const auto* r = objects[i] ? objects[i]->get<sky::UiRect>() : nullptr;
    if (!r) continue;
    const auto* s = objects[i]->get<sky::ScaleWithShortSide>();
    scene_[i] = {r->anchorMin, r->anchorMax, r->pivot, s ? s->basePosition() : r->anchoredPosition(), r->sizeDelta};
  }
  started_ = true;
  apply();
}

// A look at three values a frame: the options change only in the panel.
void ThumbControls::onLateFrame() {
  const sky::PlayerOptions& o = sky::playerSettings().options();
  const auto* canvas = get<sky::Canvas>();
  const sky::Vec2 now = canvas ? canvas->size() : sky::Vec2(0.0f);
  if (o.leftHanded != leftHanded_ || o.controlSize != size_ || o.holdToRun != holdToRun_ || now != canvas_) apply();
}

// At most the chosen size, and no more than keeps the arrows, a gap of half
// the jump's width and the jump across the screen.
float ThumbControls::fittingSize() const {
  const float chosen = static_cast<float>(size_) / 100.0f;
  if (canvas_.x <= 0.0f) return chosen;
  const float shortSide = std::min(canvas_.x, canvas_.y) / sky::Canvas::kReferenceHeight;
  float arrows = 0.0f;
  for (int i = 0; i < 2; ++i) arrows = std::max(arrows, std::abs(scene_[i].position.x) + scene_[i].size.x);
  const float jumpWidth = scene_[2].size.x;
  const float needed = (arrows + std::abs(scene_[2].position.x) + jumpWidth * 1.5f) * shortSide;
  if (needed <= 0.0f) return chosen;
  return std::clamp(canvas_.x / needed, 1.0f, chosen);
}

void ThumbControls::apply() {
  if (!started_) return;
  const sky::PlayerOptions& o = sky::playerSettings().options();
  leftHanded_ = o.leftHanded;
  size_ = o.controlSize;
  holdToRun_ = o.holdToRun;
  if (const auto* canvas = get<sky::Canvas>()) canvas_ = canvas->size();
  const float extra = fittingSize();
  sky::SceneObject* objects[] = {left.get(), right.get(), jump.get()};
  for (int i = 0; i < 3; ++i) {
    sky::SceneObject* obj = objects[i];
    auto* r = obj ? obj->get<sky::UiRect>() : nullptr;
    if (!r) continue;
    // Mirrored, the arrows swap places so that left stays left of right.
    const int from = leftHanded_ && i < 2 ? 1 - i : i;
    const Place p = leftHanded_ ? mirrored(scene_[from]) : scene_[i];
    r->anchorMin = p.anchorMin;
    r->anchorMax = p.anchorMax;
    r->pivot = p.pivot;
    if (auto* s = obj->get<sky::ScaleWithShortSide>())
      s->setBase(p.position, extra);
    else
      r->setAnchoredPosition(p.position * extra);
    if (auto* c = obj->get<sky::TouchControl>(); c && !c->axis.empty()) c->latch = holdToRun_;
  }
}

}  // namespace skyhop
