// Walking the UI of a scene in draw order, and finding what lies under a
// pointer. Draw order: canvases by ascending sort order (ties in scene
// order), each canvas tree depth-first with later siblings on top. The
// pointer goes to the topmost element first.
#pragma once

#include <vector>

#include "engine/ui/layout.h"
#include "platform/ui.h"

namespace sky {
class Scene;
}

namespace sky::ui {

// Canvas point (reference units, origin bottom-left) to world units and
// back, for the canvas that `uiObject` belongs to.
Vec2 canvasToWorld(const SceneObject& uiObject, Vec2 canvasPoint);
Vec2 worldToCanvas(const SceneObject& uiObject, Vec2 world);
// The canvas whose tree holds `o` (nullptr outside any canvas).
Canvas* canvasOf(const SceneObject& o);

struct UiNode {
  SceneObject* object = nullptr;
  UiRect* rect = nullptr;
  Canvas* canvas = nullptr;
  // Axis-aligned clip in world units from scroll views above (none: huge).
  Vec2 clipMin{-1e30f}, clipMax{1e30f};
};

// Every shown UI object of the scene, back to front. Objects that are
// inactive, under a hidden touch control or outside any canvas are left
// out.
void collectUi(const Scene& scene, std::vector<UiNode>& out);

// Touch targets smaller than this (reference units) are hit as if this big.
inline constexpr float kMinTouchTarget = 48.0f;

// The topmost object that catches the pointer at `canvasPoint`, or nullptr.
SceneObject* hitTest(const Scene& scene, Vec2 canvasPoint);

// Whether the object catches the pointer at all (raycast-target image or
// label, or an interactive widget) and whether it is an interactive widget.
bool catchesPointer(const SceneObject& o);
bool isInteractive(const SceneObject& o);

}  // namespace sky::ui
