/*
 * Holds the arithmetic that places UI rects and the behaviour of the widgets built on it. The
 * screen size leads to a canvas size, from which each rect finds its own size by walking up its
 * parents; positions are stored as local positions, and the anchored ones are worked out on
 * demand. Sliders and scroll views turn pointer positions back into local units by inverting world
 * matrices. A scroll view is moved by drag events and then settles in its late-frame step, which
 * needs the positions of the frame before.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/run_context.h"
#include "engine/ui/layout.h"
#include "engine/ui/picture_info.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky {

// ---- layout arithmetic ----

namespace ui {

namespace {
struct ScreenState {
  Screen screen;
  unsigned version = 1;
  bool touchShown = false;
  float textScale = 1.0f;
  bool reducedMotion = false;
  float wheel = 0.0f;
  // Starts at -2 so that nothing is kept away in frame 0: 0 - (-2) = 2, which is more than the 1
  // frame that padFocusKeptAway allows.
  std::int64_t padKeptAwayAt = -2;  // frame of the last keepPadFocusAway()
};
ScreenState& state() { return runContext().service<ScreenState>(); }
}  // namespace

const Screen& screen() { return state().screen; }
void setScreenPixels(Vec2 pixels) {
  if (pixels.x < 1.0f || pixels.y < 1.0f) return;  // minimised: keep the last layout
  ScreenState& s = state();
  // An unchanged size must not raise the version, as UiSystem takes a new version as the sign to
  // check its layout.
  if (pixels == s.screen.pixels) return;
  s.screen.pixels = pixels;
  ++s.version;
}
unsigned screenVersion() { return state().version; }

bool portraitFor(Vec2 pixels) { return pixels.y > pixels.x; }
// The smaller ratio wins, so the whole reference area fits. At 1600 x 720 the ratios are 1.25 and
// 1; scale 1 gives a canvas of 1600 x 720, wider than the reference but never narrower.
float canvasScaleFor(Vec2 pixels) {
  if (portraitFor(pixels)) return std::min(pixels.x / Canvas::kPortraitWidth, pixels.y / Canvas::kPortraitHeight);
  return std::min(pixels.x / Canvas::kReferenceWidth, pixels.y / Canvas::kReferenceHeight);
}
Vec2 canvasSizeFor(Vec2 pixels) {
  const float s = canvasScaleFor(pixels);
  // Written as "not above zero" to catch NaN as well as zero, either of which would spoil the
  // division.
  if (!(s > 0.0f)) return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  return pixels / s;
}
// An upright canvas 600 wide gives 600 / 720 = 0.83, while a landscape canvas 720 high gives 1.
float shortSideFactor(Vec2 canvasSize) { return std::min(canvasSize.x, canvasSize.y) / Canvas::kReferenceHeight; }
Vec2 currentCanvasSize() { return canvasSizeFor(state().screen.pixels); }

float wheelSteps() { return state().wheel; }
void setWheelSteps(float steps) { state().wheel = steps; }

void setTouchControlsShown(bool shown) { state().touchShown = shown; }
// Lasts through the next frame only, so a panel that wants to keep the focus away has to call this
// every frame.
void keepPadFocusAway() { state().padKeptAwayAt = gameClock().frameCount(); }
// Asked at the next frame's input stage, before the panel runs again.
bool padFocusKeptAway() { return gameClock().frameCount() - state().padKeptAwayAt <= 1; }
bool touchControlsShown() { return state().touchShown; }

float textScale() { return state().textScale; }
bool reducedMotion() { return state().reducedMotion; }
void setReducedMotion(bool on) { state().reducedMotion = on; }
void setTextScale(float scale) {
  // Values outside the range, NaN included, leave the scale as it was.
  if (scale > 0.0f && scale <= 4.0f) state().textScale = scale;
}

// Gives the size that a child's anchors are fractions of, and the pivot its local position is
// measured from. Canvas is tested first because its origin is the middle of the screen, whatever
// rect it also carries.
ParentFrame parentFrame(const SceneObject& o, Vec2 canvasSize) {
  const SceneObject* p = o.parent();
  if (!p) return {};
  if (p->get<Canvas>()) return {canvasSize, {0.5f, 0.5f}};
  if (const auto* r = p->get<UiRect>()) return {rectSize(*r, canvasSize), r->pivot};
  return {};
}

// Recurses through parentFrame until it meets a canvas or a parent without a rect. Anchors 0 to 1
// with a sizeDelta of -40 in a parent 1280 wide give 1240; with equal anchors, sizeDelta is the
// size itself.
Vec2 rectSize(const UiRect& r, Vec2 canvasSize) {
  if (r.object().get<Canvas>()) return canvasSize;
  const ParentFrame f = parentFrame(r.object(), canvasSize);
  return (r.anchorMax - r.anchorMin) * f.size + r.sizeDelta;
}

// The point, in the parent's local units, from which the anchored position counts. With both
// anchors at (1, 1) on a 1280 x 720 canvas it is (0.5 * 1280, 0.5 * 720) = (640, 360). When the
// anchors differ, the rect's pivot picks the point between them.
Vec2 anchorReference(const UiRect& r, Vec2 canvasSize) {
  const ParentFrame f = parentFrame(r.object(), canvasSize);
  const Vec2 anchor = r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot;
  return (anchor - f.pivot) * f.size;
}

Vec2 anchoredPosition(const UiRect& r, Vec2 canvasSize) {
  const Vec3 lp = r.object().localPosition();
  return Vec2(lp.x, lp.y) - anchorReference(r, canvasSize);
}

void setAnchoredPosition(UiRect& r, Vec2 p, Vec2 canvasSize) {
  const Vec2 ref = anchorReference(r, canvasSize);
  const Vec3 lp = r.object().localPosition();
  r.object().setLocalPosition({p.x + ref.x, p.y + ref.y, lp.z});
}

// Fails without touching out when the matrix is flattened, for example by a zero scale. Pass a
// separate object as out: its fields are written while this one's are still being read.
bool Affine2::inverse(Affine2& out) const {
  const float det = a * d - b * c;
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

// Lengths of the transformed axes, so rotation does not affect them and a mirrored axis loses its
// sign.
Vec2 Affine2::axisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }

}  // namespace ui

// ---- Canvas ----

Vec2 Canvas::size() const { return ui::currentCanvasSize(); }
float Canvas::scaleFactor() const { return ui::canvasScaleFor(ui::screen().pixels); }

// ---- UiRect ----

Vec2 UiRect::anchoredPosition() const { return ui::anchoredPosition(*this, ui::currentCanvasSize()); }
void UiRect::setAnchoredPosition(Vec2 p) { ui::setAnchoredPosition(*this, p, ui::currentCanvasSize()); }
Vec2 UiRect::rectSize() const { return ui::rectSize(*this, ui::currentCanvasSize()); }
// Local corners count from the pivot: a 200 x 80 rect with pivot (0.5, 0) runs from (-100, 0) to
// (100, 80).
Vec2 UiRect::rectMin() const { return -pivot * rectSize(); }
Vec2 UiRect::rectMax() const { return (Vec2(1.0f) - pivot) * rectSize(); }
Vec2 UiRect::worldCenter() const {
  const Vec2 local = (rectMin() + rectMax()) * 0.5f;
  return ui::Affine2::of(object().worldMatrix()).apply(local);
}

UiRect* UiRect::parentRect() const {
  SceneObject* p = object().parent();
  return p ? p->get<UiRect>() : nullptr;
}

std::size_t UiRect::childCount() const { return object().children().size(); }

UiRect* UiRect::child(std::size_t i) const {
  const auto kids = object().children();
  return i < kids.size() ? kids[i]->get<UiRect>() : nullptr;
}

void UiRect::onCreate() {
  // Applies to rects filled by the loader, once per load, since the flag is cleared straight away.
  if (!loaded_) return;
  loaded_ = false;
  const Vec3 lp = object().localPosition();
  // A copy of a template placed by the code that made it keeps that place.
  const bool placedByCode = lp != positionAtLoad_;
  // A scene "position" stands when no anchored position is given.
  if (!placedByCode && (hasAuthoredPosition_ || (lp.x == 0.0f && lp.y == 0.0f))) setAnchoredPosition(authoredPosition_);
  if (!hasPortrait()) return;
  // Parents are created before their children, so the children place
  // themselves in the parent's rect of the screen's orientation.
  landscape_ = {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition()};
  const Shape& l = landscape_;
  // Copied first because portrait_ is rebuilt from it. Fields not given fall back to the landscape
  // ones: with bits 8 and 16 set, size and position are the upright ones, while anchors and pivot
  // stay as in landscape.
  const Shape given = portrait_;
  portrait_ = {portraitGiven_ & 1u ? given.anchorMin : l.anchorMin, portraitGiven_ & 2u ? given.anchorMax : l.anchorMax,
               portraitGiven_ & 4u ? given.pivot : l.pivot, portraitGiven_ & 8u ? given.sizeDelta : l.sizeDelta,
               portraitGiven_ & 16u ? given.position : l.position};
  if (!ui::portraitFor(ui::screen().pixels)) return;
  const Vec2 at = useOrientation(true);
  if (!placedByCode) setAnchoredPosition(at);
}

// Switches anchors, pivot and size but only returns the place, leaving the move to the caller. The
// place depends on the parent's size, so a caller turning many rects must switch them all before
// it positions any.
Vec2 UiRect::useOrientation(bool portrait) {
  if (!hasPortrait()) return anchoredPosition();
  if (portraitShown_ == portrait) return (portrait ? portrait_ : landscape_).position;
  // Keep what code changed in the orientation being left (a panel sized by
  // a script), except the place, which each orientation has its own of.
  Shape& leaving = portraitShown_ ? portrait_ : landscape_;
  leaving.anchorMin = anchorMin;
  leaving.anchorMax = anchorMax;
  leaving.pivot = pivot;
  leaving.sizeDelta = sizeDelta;
  portraitShown_ = portrait;
  const Shape& s = portrait ? portrait_ : landscape_;
  anchorMin = s.anchorMin;
  anchorMax = s.anchorMax;
  pivot = s.pivot;
  sizeDelta = s.sizeDelta;
  return s.position;
}

// ---- UiImage ----

void UiImage::sizeToPicture() {
  if (picture.empty()) return;
  int w = 0, h = 0;
  if (!ui::pictureSize(picture.path, w, h)) return;
  auto* r = object().get<UiRect>();
  if (!r) return;
  const ui::ParentFrame f = ui::parentFrame(object(), ui::currentCanvasSize());
  // Undoes rectSize, so that the resulting rect is as large as the picture even with stretched
  // anchors. Across a parent 300 wide, a picture 120 wide needs 120 - 300 = -180.
  r->sizeDelta = Vec2(static_cast<float>(w), static_cast<float>(h)) - (r->anchorMax - r->anchorMin) * f.size;
}

void UiImage::setCanvasAlpha(float a) { canvasAlpha_ = clamp01(a); }

void UiImage::fadeAlpha(float target, float duration, bool realTime) {
  // Raised even for an instant change, so a fade still running stops instead of overwriting the
  // new value.
  ++fadeGeneration_;
  target = clamp01(target);
  if (!(duration > 0.0f)) {
    canvasAlpha_ = target;
    fadeActive_ = false;
    return;
  }
  fadeActive_ = true;
  // Starts from the alpha of this moment, so replacing a fade halfway does not make the image
  // jump.
  startRoutine(fade(fadeGeneration_, canvasAlpha_, target, duration, realTime));
}

Routine UiImage::fade(std::uint32_t generation, float from, float target, float duration, bool realTime) {
  double elapsed = 0.0;
  for (;;) {
    co_await nextFrame();
    // Checked after each wait and before anything is written. It leaves fadeActive_ alone, because
    // that now speaks for the newer fade.
    if (fadeGeneration_ != generation) co_return;  // replaced by a newer fade
    const GameClock& c = gameClock();
    elapsed += realTime ? c.unscaledDeltaTime() : c.deltaTime();
    // Frame deltas summed in floats fall a hair short of the duration.
    const float t = elapsed + 1e-5 >= duration ? 1.0f : clamp01(static_cast<float>(elapsed / duration));
    canvasAlpha_ = from + (target - from) * t;
    if (t >= 1.0f) {
      fadeActive_ = false;
      co_return;
    }
  }
}

// ---- UiButton ----

void UiButton::addListener(std::function<void()> fn) {
  // An empty function is dropped here, since calling it in click would throw.
  if (fn) listeners_.push_back(std::move(fn));
}
void UiButton::removeAllListeners() { listeners_.clear(); }

void UiButton::click() {
  // Copies: a handler may add listeners or rebind while we call.
  const std::vector<OpBinding> bound = onClick;
  for (const auto& b : bound) b.invoke();
  // Copied after the bindings ran, so a listener added by a binding is called in this same click,
  // while one added by another listener waits for the next.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l();
}

// Stays at 1 while anything presses the button, then falls evenly to 0 over kPressRelease.
// Unscaled time lets it fade even when game time is stopped.
float UiButton::pressLevel() const {
  if (pressCount_ > 0) return 1.0f;
  return clamp01(1.0f - (gameClock().unscaledTime() - releasedAt_) / kPressRelease);
}

// Moves evenly from hoverFrom_ towards 1 or 0. From 0.4, a step of 0.3 gives 0.7 when hovered and
// 0.1 when not.
float UiButton::hoverLevel() const {
  const float step = (gameClock().unscaledTime() - hoverSince_) / kHoverEase;
  return clamp01(hovered_ ? hoverFrom_ + step : hoverFrom_ - step);
}

Color UiButton::tint() const {
  if (!interactable_) return disabledColor;
  const float t = pressLevel();
  if (t >= 1.0f) return pressedColor;
  if (t <= 0.0f) return normalColor;
  return {normalColor.r + (pressedColor.r - normalColor.r) * t, normalColor.g + (pressedColor.g - normalColor.g) * t,
          normalColor.b + (pressedColor.b - normalColor.b) * t, normalColor.a + (pressedColor.a - normalColor.a) * t};
}

// ---- UiSlider ----

void UiSlider::setValue(float v) {
  v = clamp01(v);
  // Silence on an unchanged value also ends the loop when a listener sets the slider back to the
  // same value.
  if (v == value_) return;
  value_ = v;
  const auto ls = listeners_;
  for (const auto& l : ls) l(v);
}

void UiSlider::pointAt(Vec2 canvasPoint) {
  if (!interactable) return;
  const auto* r = object().get<UiRect>();
  if (!r) return;
  const Vec2 world = ui::canvasToWorld(object(), canvasPoint);
  ui::Affine2 inv;
  if (!ui::Affine2::of(object().worldMatrix()).inverse(inv)) return;
  const Vec2 local = inv.apply(world);
  const float w = r->rectMax().x - r->rectMin().x;
  if (w <= 0.0f) return;
  // A slider 200 wide with a centred pivot starts at -100, so local x = 50 gives 150 / 200 = 0.75.
  // Points past either end are clamped by setValue.
  setValue((local.x - r->rectMin().x) / w);
}

void UiSlider::onDragBegin(const PointerEvent& e) { pointAt(e.position); }
void UiSlider::onDragMove(const PointerEvent& e) { pointAt(e.position); }
void UiSlider::onDragEnd(const PointerEvent& e) { pointAt(e.position); }

// ---- ScrollView ----

namespace {
// How far the content may show past its edge for a pull of over: ever less per unit, and never as
// much as the view. A pull of 100 in a view of 400 gives (1 - 1 / 1.1375) * 400, about 48. The
// sign follows over.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}

// Eases current towards target like a damped spring, with velocity carried from call to call by
// the caller. The polynomial stands in for exp(x), and dt must be above zero because it is divided
// by below.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from either side; it then stops there with
  // zero velocity, so the spring does not swing back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
}  // namespace

Vec2 ScrollView::contentPosition() const { return content ? content->anchoredPosition() : Vec2(0.0f); }
void ScrollView::setContentPosition(Vec2 p) {
  if (!content) return;
  const Vec2 cur = content->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) content->setAnchoredPosition(p);
}

// The shift that brings the content (at anchored position `pos`) back to
// cover the viewport, in the content's parent units.
Vec2 ScrollView::overshoot(Vec2 pos) const {
  const auto* view = object().get<UiRect>();
  if (!content || !view) return Vec2(0.0f);
  UiRect* c = content.get();
  // Content bounds in its parent's units at `pos`; viewport bounds mapped
  // into the same units.
  const Vec2 shift = pos - c->anchoredPosition();
  // Works from the position asked about, so a place can be tested without moving the content
  // there.
  const Vec3 lp = c->object().localPosition();
  const Vec2 origin = Vec2(lp.x, lp.y) + shift;
  const Vec3 ls = c->object().localScale();
  Vec2 cMin = origin + c->rectMin() * Vec2(ls.x, ls.y);
  Vec2 cMax = origin + c->rectMax() * Vec2(ls.x, ls.y);
  SceneObject* parent = c->object().parent();
  if (!parent) return Vec2(0.0f);
  ui::Affine2 toParent;
  if (!ui::Affine2::of(parent->worldMatrix()).inverse(toParent)) return Vec2(0.0f);
  const ui::Affine2 viewWorld = ui::Affine2::of(object().worldMatrix());
  const Vec2 v0 = toParent.apply(viewWorld.apply(view->rectMin()));
  const Vec2 v1 = toParent.apply(viewWorld.apply(view->rectMax()));
  // A mirrored scale can swap the two corners, so they are sorted before comparing.
  const Vec2 vMin = glm::min(v0, v1), vMax = glm::max(v0, v1);
  // Content smaller than the view counts as view-sized around its pivot.
  const Vec2 excess = (vMax - vMin) - (cMax - cMin);
  // Content 300 wide in a view 400 wide has 100 to spare; with pivot x = 0 it all goes to the
  // right, so the content rests against the left edge.
  if (excess.x > 0.0f) {
    cMin.x -= excess.x * c->pivot.x;
    cMax.x += excess.x * (1.0f - c->pivot.x);
  }
  if (excess.y > 0.0f) {
    cMin.y -= excess.y * c->pivot.y;
    cMax.y += excess.y * (1.0f - c->pivot.y);
  }
  Vec2 off(0.0f);
  if (horizontal) {
    if (cMin.x > vMin.x)
      off.x = vMin.x - cMin.x;
    else if (cMax.x < vMax.x)
      off.x = vMax.x - cMax.x;
  }
  // With the view from -200 to 200 and content from -850 to 150, the top leaves a gap and the
  // shift is 50 upwards. One side at most can have a gap, since the content now counts as at least
  // view-sized.
  if (vertical) {
    if (cMin.y > vMin.y)
      off.y = vMin.y - cMin.y;
    else if (cMax.y < vMax.y)
      off.y = vMax.y - cMax.y;
  }
  return off;
}

void ScrollView::onDragBegin(const PointerEvent&) {
  if (!content) return;
  dragging_ = true;
  dragStartContent_ = contentPosition();
  dragPointerTotal_ = Vec2(0.0f);
  // Taking hold of coasting content stops it.
  velocity_ = Vec2(0.0f);
  springVelocity_ = Vec2(0.0f);
}

void ScrollView::onDragMove(const PointerEvent& e) {
  if (!content || !dragging_) return;
  // The pointer moves in canvas units; the content in its parent's.
  Vec2 delta = e.delta;
  if (SceneObject* parent = content->object().parent()) {
    ui::Affine2 inv;
    if (ui::Affine2::of(parent->worldMatrix()).inverse(inv)) delta = inv.applyVector(delta);
  }
  dragPointerTotal_ += delta;
  // Counted from where the drag began, not from the current place, so the rubber effect is not
  // applied on top of itself and returning the pointer returns the content.
  Vec2 pos = dragStartContent_ + dragPointerTotal_;
  if (!horizontal) pos.x = contentPosition().x;
  if (!vertical) pos.y = contentPosition().y;
  if (movement != Movement::Unrestricted) {
    const Vec2 off = overshoot(pos);
    // Puts the content exactly at the edge, where Clamped leaves it. Elastic then gives back part
    // of the pull: 100 past the edge of a view of 400 shows as about 48.
    pos += off;
    if (movement == Movement::Elastic) {
      const auto* view = object().get<UiRect>();
      const Vec2 vs = view ? view->rectSize() : Vec2(0.0f);
      if (off.x != 0.0f) pos.x -= rubberDelta(off.x, vs.x);
      if (off.y != 0.0f) pos.y -= rubberDelta(off.y, vs.y);
    }
  }
  setContentPosition(pos);
}

void ScrollView::onDragEnd(const PointerEvent&) { dragging_ = false; }

void ScrollView::onLateFrame() {
  if (!content) return;
  // Unscaled, so lists keep scrolling while game time is stopped.
  const float dt = gameClock().unscaledDeltaTime();
  if (!(dt > 0.0f)) return;
  Vec2 pos = contentPosition();
  if (!dragging_) {
    const Vec2 off = movement == Movement::Unrestricted ? Vec2(0.0f) : overshoot(pos);
    for (int axis = 0; axis < 2; ++axis) {
      if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
        velocity_[axis] = 0.0f;
        continue;
      }
      // Outside the edges the spring takes over from coasting and uses elasticity as its smoothing
      // time. Speeds under 1 unit per second are cut to zero in both branches, so the motion comes
      // to an end.
      if (movement == Movement::Elastic && off[axis] != 0.0f) {
        float v = velocity_[axis];
        pos[axis] = smoothDamp(pos[axis], pos[axis] + off[axis], v, elasticity, dt);
        velocity_[axis] = std::fabs(v) < 1.0f ? 0.0f : v;
      } else if (inertia) {
        // The rate is the share of speed left after one second, whatever the frame rate. At 0.1, a
        // speed of 600 is about 190 after half a second.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        pos[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    if (movement == Movement::Clamped) {
      const Vec2 off2 = overshoot(pos);
      if (off2.x != 0.0f) velocity_.x = 0.0f;
      if (off2.y != 0.0f) velocity_.y = 0.0f;
      pos += off2;
    }
    setContentPosition(pos);
  } else if (inertia && hasPrev_) {
    // Measures the speed the content will coast with after release. Holding the pointer still lets
    // it decay, so a pause before letting go prevents a fling.
    const Vec2 now = (pos - prevPosition_) / dt;
    // Follows the drag's speed by a sixth of the change per 1/60 s.
    velocity_ = velocity_ + (now - velocity_) * easeFraction(10.0f / 60.0f, dt);
  }
  // Read back after the move, so the next measurement starts from where the content really ended
  // up.
  prevPosition_ = contentPosition();
  hasPrev_ = true;
}

// ---- TouchControl ----

bool TouchControl::shown() const { return !touchOnly || ui::touchControlsShown(); }

// ---- RowLayout ----

void RowLayout::layoutNow() {
  const auto* own = object().get<UiRect>();
  const Vec2 mn = own ? own->rectMin() : Vec2(0.0f);
  const Vec2 mx = own ? own->rectMax() : Vec2(0.0f);
  // Marks the next free edge: the top going down for a column, the left going right for a row.
  float cursor = vertical ? mx.y - padding : mn.x + padding;
  for (SceneObject* ch : object().children()) {
    // Hidden children and those about to be destroyed take no room, so the others close up.
    if (!ch->activeSelf() || ch->destroyPending()) continue;
    const auto* r = ch->get<UiRect>();
    const Vec2 size = r ? r->rectSize() : Vec2(0.0f);
    const Vec2 piv = r ? r->pivot : Vec2(0.5f);
    const Vec3 s = ch->localScale();
    const Vec3 lp = ch->localPosition();
    if (!vertical) {
      const float w = size.x * std::fabs(s.x);
      const float h = size.y * std::fabs(s.y);
      const float y = (mn.y + mx.y) * 0.5f + (piv.y - 0.5f) * h;
      // The cursor is the child's left edge, and the pivot says how far in its origin lies. In a
      // centred row 300 wide with padding 10 it starts at -140; a child 80 wide with pivot 0.5
      // goes to -100, and with spacing 5 the next begins at -55.
      const Vec3 want{cursor + piv.x * w, y, lp.z};
      if (want != lp) ch->setLocalPosition(want);
      cursor += w + spacing;
    } else {
      const float w = size.x * std::fabs(s.x);
      const float h = size.y * std::fabs(s.y);
      const float x = (mn.x + mx.x) * 0.5f + (piv.x - 0.5f) * w;
      // The cursor is the child's top edge here, so the origin lies below it by the part of the
      // height above the pivot. From 90, a child 40 high with pivot 0.5 goes to 70.
      const Vec3 want{x, cursor - (1.0f - piv.y) * h, lp.z};
      if (want != lp) ch->setLocalPosition(want);
      cursor -= h + spacing;
    }
  }
}

}  // namespace sky
