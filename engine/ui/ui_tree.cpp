/*
 * Flattens a scene's active UI into a back-to-front list and uses that list to decide which object
 * a pointer hits. collectUi gathers the enabled top-level canvases, sorts them and walks each
 * tree, carrying the clip of the scroll views down with it. hitTest rebuilds the list on each call
 * and searches it from the end, converting the canvas point to world units for each candidate.
 * Canvas points start at the bottom left, while a canvas's own space starts at its centre.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "platform/scene_object.h"

namespace sky::ui {

Canvas* canvasOf(const SceneObject& o) {
  Canvas* found = nullptr;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (auto* c = p->get<Canvas>()) found = c;  // the outermost one
  return found;
}

Vec2 canvasToWorld(const SceneObject& uiObject, Vec2 canvasPoint) {
  // Moves the origin from the bottom-left corner to the canvas centre: on a 1600 by 900 canvas,
  // (800, 450) becomes (0, 0).
  const Vec2 centred = canvasPoint - currentCanvasSize() * 0.5f;
  Canvas* c = canvasOf(uiObject);
  if (!c) return centred;
  return Affine2::of(c->object().worldMatrix()).apply(centred);
}

Vec2 worldToCanvas(const SceneObject& uiObject, Vec2 world) {
  Vec2 centred = world;
  if (Canvas* c = canvasOf(uiObject)) {
    Affine2 inv;
    // A matrix that cannot be inverted leaves the world point as it is, so the result is then only
    // shifted by half the canvas.
    if (Affine2::of(c->object().worldMatrix()).inverse(inv)) centred = inv.apply(world);
  }
  return centred + currentCanvasSize() * 0.5f;
}

namespace {

bool enabledOn(const Component* c) { return c && c->enabled(); }

void walk(SceneObject* o, Canvas* canvas, Vec2 clipMin, Vec2 clipMax, std::vector<UiNode>& out) {
  // Returning here drops the whole subtree, not just this object; the same holds for the hidden
  // touch control below.
  if (!o->activeSelf() || o->destroyPending()) return;
  if (auto* tc = o->get<TouchControl>(); tc && tc->enabled() && !tc->shown()) return;
  UiNode n;
  n.object = o;
  n.rect = o->get<UiRect>();
  n.canvas = canvas;
  n.clipMin = clipMin;
  n.clipMax = clipMax;
  out.push_back(n);
  // A scroll view shows its content only inside its own rect.
  if (auto* sv = o->get<ScrollView>(); sv && sv->enabled() && n.rect) {
    const Affine2 w = Affine2::of(o->worldMatrix());
    const Vec2 a = w.apply(n.rect->rectMin()), b = w.apply(n.rect->rectMax());
    // The two corners may swap under a negative scale, so they are sorted first. Nested scroll
    // views intersect, so the clip can only shrink on the way down. It applies to the children, as
    // this node was stored with the clip from above.
    clipMin = glm::max(clipMin, glm::min(a, b));
    clipMax = glm::min(clipMax, glm::max(a, b));
  }
  for (SceneObject* ch : o->children()) walk(ch, canvas, clipMin, clipMax, out);
}

void findCanvases(SceneObject* o, std::vector<Canvas*>& out) {
  if (!o->activeSelf() || o->destroyPending()) return;
  if (auto* c = o->get<Canvas>(); c && c->enabled()) {
    out.push_back(c);
    return;  // nested canvases draw as part of this one
  }
  for (SceneObject* ch : o->children()) findCanvases(ch, out);
}

}  // namespace

void collectUi(const Scene& scene, std::vector<UiNode>& out) {
  out.clear();
  std::vector<Canvas*> canvases;
  for (SceneObject* r : scene.roots()) findCanvases(r, canvases);
  // The sort must be stable, because canvases with equal sortOrder keep their scene order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (Canvas* c : canvases) walk(&c->object(), c, Vec2(-1e30f), Vec2(1e30f), out);
}

bool isInteractive(const SceneObject& o) {
  // Only the component's enabled flag counts here. A slider with interactable off still takes the
  // pointer from whatever lies below it.
  return enabledOn(o.get<UiButton>()) || enabledOn(o.get<TouchControl>()) || enabledOn(o.get<UiSlider>());
}

bool catchesPointer(const SceneObject& o) {
  if (isInteractive(o) || enabledOn(o.get<ScrollView>())) return true;
  if (auto* img = o.get<UiImage>(); enabledOn(img) && img->raycastTarget) return true;
  if (auto* t = o.get<TextLabel>(); enabledOn(t) && t->raycastTarget) return true;
  return false;
}

namespace {
// Whether world point `p` lies in the node's rect, grown to `minSize`
// reference units when asked.
bool contains(const UiNode& n, Vec2 p, float minSize) {
  if (!n.rect) return false;
  if (p.x < n.clipMin.x || p.y < n.clipMin.y || p.x > n.clipMax.x || p.y > n.clipMax.y) return false;
  const Affine2 w = Affine2::of(n.object->worldMatrix());
  Affine2 inv;
  if (!w.inverse(inv)) return false;
  const Vec2 local = inv.apply(p);
  Vec2 mn = n.rect->rectMin(), mx = n.rect->rectMax();
  if (minSize > 0.0f) {
    const Vec2 scale = w.axisScale();
    for (int i = 0; i < 2; ++i) {
      // minSize is in world units and the rect in local ones, hence the division. With minSize 48
      // and scale 2 the need is 24; a rect 10 wide then grows by 7 on each side.
      const float need = scale[i] > 0.0f ? minSize / scale[i] : 0.0f;
      const float have = mx[i] - mn[i];
      if (have < need) {
        mn[i] -= (need - have) * 0.5f;
        mx[i] += (need - have) * 0.5f;
      }
    }
  }
  return local.x >= mn.x && local.x <= mx.x && local.y >= mn.y && local.y <= mx.y;
}
}  // namespace

SceneObject* hitTest(const Scene& scene, Vec2 canvasPoint) {
  std::vector<UiNode> nodes;
  collectUi(scene, nodes);
  // Exact rects first, topmost first.
  int exact = -1;
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    const UiNode& n = nodes[i];
    if (!catchesPointer(*n.object)) continue;
    if (contains(n, canvasToWorld(*n.object, canvasPoint), 0.0f)) {
      exact = i;
      break;
    }
  }
  if (exact >= 0 && isInteractive(*nodes[exact].object)) return nodes[exact].object;
  // A small control drawn above what was hit still takes the pointer
  // within its minimum touch size.
  for (int i = static_cast<int>(nodes.size()) - 1; i > exact; --i) {
    const UiNode& n = nodes[i];
    if (!isInteractive(*n.object)) continue;
    if (contains(n, canvasToWorld(*n.object, canvasPoint), kMinTouchTarget)) return n.object;
  }
  return exact >= 0 ? nodes[exact].object : nullptr;
}

}  // namespace sky::ui
