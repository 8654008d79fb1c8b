#include "engine/ui/pad_focus.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "engine/core/scene.h"
#include "engine/ui/layout.h"
#include "platform/scene_object.h"

namespace sky::ui {

namespace {
constexpr float kStickStep = 0.5f;  // a stick pushed this far steps once

struct Target {
  UiButton* button;
  Vec2 lo, hi;  // world box
  std::size_t order;
};

Vec2 centre(const Target& t) { return (t.lo + t.hi) * 0.5f; }

// The buttons a pad can reach now, back to front: shown, interactable, on
// a canvas that takes the pad, inside the screen, and not under a solid
// panel drawn after them.
std::vector<Target> targets(const Scene& scene, bool paused) {
  std::vector<UiNode> nodes;
  collectUi(scene, nodes);
  std::vector<Target> buttons, covers;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& n = nodes[i];
    if (!n.rect || !n.canvas || !(paused || n.canvas->padFocus)) continue;
    const Affine2 w = Affine2::of(n.object->worldMatrix());
    const Vec2 a = w.apply(n.rect->rectMin()), b = w.apply(n.rect->rectMax());
    Target t{nullptr, glm::max(glm::min(a, b), n.clipMin), glm::min(glm::max(a, b), n.clipMax), i};
    if (!(t.lo.x < t.hi.x && t.lo.y < t.hi.y)) continue;
    if (auto* img = n.object->get<UiImage>(); img && img->enabled() && img->color.a * img->canvasAlpha() >= 0.9f)
      covers.push_back(t);
    if (auto* btn = n.object->get<UiButton>(); btn && btn->enabled() && btn->interactable()) {
      t.button = btn;
      buttons.push_back(t);
    }
  }
  const Vec2 half = currentCanvasSize() * 0.5f;
  std::erase_if(buttons, [&](const Target& t) {
    // Off the screen's sides (a pager's other pages) or wholly below a panel.
    if (t.hi.x <= -half.x || t.lo.x >= half.x) return true;
    return std::any_of(covers.begin(), covers.end(), [&](const Target& c) {
      return c.order > t.order && c.lo.x <= t.lo.x && c.lo.y <= t.lo.y && c.hi.x >= t.hi.x && c.hi.y >= t.hi.y;
    });
  });
  return buttons;
}

// The nearest target from `from` in direction `dir`; the sideways distance
// counts double, so a step keeps to its row or column where it can.
const Target* nearest(const std::vector<Target>& all, const Target& from, Vec2 dir) {
  const Target* best = nullptr;
  float bestScore = 1e30f;
  const Vec2 c0 = centre(from);
  for (const Target& t : all) {
    if (t.button == from.button) continue;
    const Vec2 d = centre(t) - c0;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1.0f) continue;
    const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2.0f * aside;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  return best;
}

// Scrolls the panel holding `o` (if any) so that [lo, hi] (world y) shows.
void reveal(SceneObject& o, float lo, float hi) {
  for (SceneObject* p = o.parent(); p; p = p->parent())
    if (auto* s = p->get<PanelScroll>(); s && s->enabled()) {
      s->reveal(lo, hi);
      return;
    }
}
}  // namespace

UiButton* PadFocus::frame(Scene& scene) {
  if (padFocusKeptAway()) {
    focused_ = nullptr;
    return nullptr;
  }
  const std::string pad = input::controls().padButtonPressed();
  Vec2 dir(0.0f);
  if (pad == "dpup")
    dir = {0.0f, 1.0f};
  else if (pad == "dpdown")
    dir = {0.0f, -1.0f};
  else if (pad == "dpleft")
    dir = {-1.0f, 0.0f};
  else if (pad == "dpright")
    dir = {1.0f, 0.0f};
  // The stick steps once each time it is pushed past the mark (down is positive).
  const float stick = input::axis("Vertical");
  if (dir == Vec2(0.0f) && std::fabs(stick) >= kStickStep && std::fabs(lastStick_) < kStickStep)
    dir = {0.0f, stick > 0.0f ? -1.0f : 1.0f};
  lastStick_ = stick;
  const bool click = pad == "a";
  UiButton* now = focused_.get();
  if (dir == Vec2(0.0f) && !(click && now)) {
    // A focus that hid (its panel closed) goes with it.
    if (now && !now->object().activeInHierarchy()) focused_ = nullptr;
    return focused_.get();
  }
  const std::vector<Target> all = targets(scene, gameClock().timeScale() == 0.0f);
  const auto at = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.button == now; });
  if (at == all.end()) {
    focused_ = nullptr;
    if (dir == Vec2(0.0f) || all.empty()) return nullptr;
    // The first step lands on the top-left button.
    const auto first = std::min_element(all.begin(), all.end(), [](const Target& a, const Target& b) {
      return a.hi.y != b.hi.y ? a.hi.y > b.hi.y : a.lo.x < b.lo.x;
    });
    focused_ = first->button;
    reveal(first->button->object(), first->lo.y, first->hi.y);
    return focused_.get();
  }
  if (click) {
    now->click();
    return focused_.get();
  }
  if (const Target* next = nearest(all, *at, dir)) {
    focused_ = next->button;
    reveal(next->button->object(), next->lo.y, next->hi.y);
  }
  return focused_.get();
}

}  // namespace sky::ui
