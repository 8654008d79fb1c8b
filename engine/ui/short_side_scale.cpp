#include "engine/ui/ui_screen.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky {

// At creation (inactive objects included, after the UiRect has placed the
// object), so a panel switched on later shows at its size from its first
// frame.
void ScaleWithShortSide::onCreate() {
  if (const auto* r = get<UiRect>()) basePosition_ = r->anchoredPosition();
  portrait_ = ui::portraitFor(ui::screen().pixels);
  baseScale_ = object().localScale();
  applied_ = 1.0f;
  onLateFrame();
}

void ScaleWithShortSide::onLateFrame() {
  const Vec2 canvas = ui::canvasSizeFor(ui::screen().pixels);
  // A rect with an upright layout has a place of its own for each way up.
  if (const bool portrait = ui::portraitFor(ui::screen().pixels); portrait != portrait_) {
    portrait_ = portrait;
    if (const auto* r = get<UiRect>(); r && r->hasPortrait()) {
      basePosition_ = r->scenePosition(portrait);
      applied_ = -1.0f;
    }
  }
  const float f = ui::shortSideFactor(canvas) * extra_;
  if (f == applied_) return;
  applied_ = f;
  if (auto* r = get<UiRect>()) r->setAnchoredPosition(basePosition_ * f);
  if (grow) object().setLocalScale(baseScale_ * f);
}

void ScaleWithShortSide::setBase(Vec2 position, float extra) {
  basePosition_ = position;
  extra_ = extra > 0.0f ? extra : 1.0f;
  applied_ = -1.0f;  // apply again
  onLateFrame();
}

}  // namespace sky
