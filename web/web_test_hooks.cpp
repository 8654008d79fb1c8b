// For the browser tests only: where the UI objects of the active scene are
// and what they say, so that a test clicks and touches like a person. The
// test flavour of the page (skyhop-hooked) links this file and
// web/test_hooks.js; the product page holds neither.
#include <emscripten.h>

#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/loop/runtime.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/ui.h"
#include "web/web_host.h"

using sky::web::runningRuntime;

namespace {
// The active object at `path` of the active scene, or null.
sky::SceneObject* activeObject(const char* path) {
  sky::Runtime* rt = runningRuntime();
  sky::Scene* scene = rt ? rt->scene() : nullptr;
  sky::SceneObject* o = scene ? scene->find(path) : nullptr;
  return o && o->activeInHierarchy() ? o : nullptr;
}
}  // namespace

// For tests that click and touch like a person: where the UI object at
// `path` of the active scene is, as "x y" fractions of the page from its top
// left corner; empty when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_ui_point(const char* path) {
  static std::string out;
  out.clear();
  sky::SceneObject* o = activeObject(path);
  if (!o) return out.c_str();
  if (const auto* c = o->get<sky::TouchControl>(); c && !c->shown()) return out.c_str();
  sky::Vec2 world{o->position().x, o->position().y};
  if (const auto* r = o->get<sky::UiRect>()) world = r->worldCenter();
  const sky::Vec2 c = sky::ui::worldToCanvas(*o, world);
  const sky::Vec2 size = sky::ui::currentCanvasSize();
  out = std::to_string(c.x / size.x) + " " + std::to_string(1.0f - c.y / size.y);
  return out.c_str();
}

// For tests that measure what a finger meets: the rect of the UI object at
// `path` as "left top right bottom" fractions of the page from its top left
// corner; empty when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_ui_rect(const char* path) {
  static std::string out;
  out.clear();
  sky::SceneObject* o = activeObject(path);
  const auto* r = o ? o->get<sky::UiRect>() : nullptr;
  if (!r) return out.c_str();
  if (const auto* c = o->get<sky::TouchControl>(); c && !c->shown()) return out.c_str();
  const auto w = sky::ui::Affine2::of(o->worldMatrix());
  const sky::Vec2 a = sky::ui::worldToCanvas(*o, w.apply(r->rectMin()));
  const sky::Vec2 b = sky::ui::worldToCanvas(*o, w.apply(r->rectMax()));
  const sky::Vec2 size = sky::ui::currentCanvasSize();
  const sky::Vec2 lo = glm::min(a, b) / size, hi = glm::max(a, b) / size;
  out = std::to_string(lo.x) + " " + std::to_string(1.0f - hi.y) + " " + std::to_string(hi.x) + " " +
        std::to_string(1.0f - lo.y);
  return out.c_str();
}

// For tests: "x y z" world position of the active object at `path` of the
// active scene; empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_object_position(const char* path) {
  static std::string out;
  out.clear();
  if (sky::SceneObject* o = activeObject(path)) {
    const sky::Vec3 p = o->position();
    out = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
  }
  return out.c_str();
}

namespace {
// One line per shown button and per label with text under `o`, for tests
// that measure what a finger meets and what an eye reads.
void listTargets(const sky::SceneObject& o, std::string& out) {
  if (!o.activeInHierarchy()) return;
  const auto* r = o.get<sky::UiRect>();
  const auto* t = o.get<sky::TextLabel>();
  const auto* b = o.get<sky::UiButton>();
  const auto* c = o.get<sky::TouchControl>();
  const bool hidden = c && !c->shown();
  if (r && !hidden && (b || c || (t && !t->text.empty()))) {
    const auto w = sky::ui::Affine2::of(o.worldMatrix());
    const sky::Vec2 a = sky::ui::worldToCanvas(o, w.apply(r->rectMin()));
    const sky::Vec2 z = sky::ui::worldToCanvas(o, w.apply(r->rectMax()));
    const sky::Vec2 size = sky::ui::currentCanvasSize();
    const sky::Vec2 lo = glm::min(a, z) / size, hi = glm::max(a, z) / size;
    // A label's font height as a share of the page's height.
    const float font = t ? t->fontSize *
                               std::abs(sky::ui::worldToCanvas(o, w.apply({0.0f, 1.0f})).y -
                                        sky::ui::worldToCanvas(o, w.apply({0.0f, 0.0f})).y) /
                               size.y
                         : 0.0f;
    out += o.path() + '\t' + (b || c ? "control" : "text") + '\t' + std::to_string(lo.x) + ' ' +
           std::to_string(1.0f - hi.y) + ' ' + std::to_string(hi.x) + ' ' + std::to_string(1.0f - lo.y) + '\t' +
           std::to_string(font) + '\n';
  }
  for (const sky::SceneObject* ch : o.children()) listTargets(*ch, out);
}
}  // namespace

// For tests: every shown control and label of the active scene, a line
// each: "path<TAB>control|text<TAB>left top right bottom<TAB>font", the
// rect as fractions of the page from its top left, the font height as a
// fraction of the page's height (0 for a control without text).
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_ui_targets() {
  static std::string out;
  out.clear();
  sky::Runtime* rt = runningRuntime();
  if (sky::Scene* scene = rt ? rt->scene() : nullptr)
    for (const sky::SceneObject* o : scene->roots()) listTargets(*o, out);
  return out.c_str();
}

// For tests: the text of the label at `path` of the active scene, as the
// scene holds it (English) or as the player sees it; empty when there is none.
namespace {
const char* labelText(const char* path, bool asShown) {
  static std::string out;
  out.clear();
  if (sky::SceneObject* o = activeObject(path))
    if (const auto* t = o->get<sky::TextLabel>()) out = asShown ? t->localText() : t->text;
  return out.c_str();
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_ui_text(const char* path) { return labelText(path, false); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_ui_shown_text(const char* path) { return labelText(path, true); }
