// Rect layout arithmetic, for a given canvas size (the current screen's
// by default; re-anchoring after a resize asks for the old one).
#pragma once

#include "platform/math.h"
#include "platform/ui.h"

namespace sky::ui {

// Size and pivot of the rect that `o`'s layout is relative to: the parent's
// UiRect, the canvas, or an empty rect at the parent's origin.
struct ParentFrame {
  Vec2 size{0.0f};
  Vec2 pivot{0.5f, 0.5f};
};
ParentFrame parentFrame(const SceneObject& o, Vec2 canvasSize);

Vec2 rectSize(const UiRect& r, Vec2 canvasSize);
// The anchor reference point in the parent's local units.
Vec2 anchorReference(const UiRect& r, Vec2 canvasSize);
Vec2 anchoredPosition(const UiRect& r, Vec2 canvasSize);
void setAnchoredPosition(UiRect& r, Vec2 p, Vec2 canvasSize);

// Current canvas size (reference units).
Vec2 currentCanvasSize();

// A 2D affine map taken from an object's world matrix (x, y only), so that
// flattened objects (a z scale of 0) still map.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2 of(const Mat4& m) { return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}; }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  bool inverse(Affine2& out) const;
  // Lengths of the mapped unit axes.
  Vec2 axisScale() const;
};

}  // namespace sky::ui
