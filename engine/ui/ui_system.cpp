/*
 * Carries window events and script commands to the pointer router as presses, moves and releases
 * in canvas points. SDL events are only queued as they arrive; once a frame pollInput first
 * re-anchors the UI if the canvas changed, then replays the queue, advances scripted drags and
 * updates hover. Script clicks and touches skip the queue and reach the router at once. The
 * sources share one router and are told apart by id: the mouse is -1, fingers count up from 0 and
 * scripts from 1000. Activating a scene drops whatever is still pending.
 */
#include "engine/ui/ui_system.h"

#include <SDL.h>

#include "engine/loop/runtime.h"
#include "engine/loop/sdl_events.h"
#include "engine/loop/window_size.h"
#include "engine/core/scene.h"
#include "engine/input/script_player.h"
#include "engine/core/virtual_input.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace sky {

namespace {
// Aims at the middle of the rect, not at the object's origin, which sits at the pivot. A 100 x 40
// rect with pivot (0, 0) has its origin in a corner, and its centre at local (50, 20). Objects
// without a rect use their origin.
Vec2 centreOf(const SceneObject& o) {
  if (const auto* r = o.get<UiRect>()) return ui::worldToCanvas(o, r->worldCenter());
  const Vec3 p = o.position();
  return ui::worldToCanvas(o, {p.x, p.y});
}
}  // namespace

UiSystem::UiSystem(Runtime& rt, ScriptPlayer* script) : rt_(rt) {
  // Headless runs always lay out for the reference screen and start with
  // the touch controls hidden; a window sets both itself.
  if (rt.headless()) {
    ui::setScreenPixels({Canvas::kReferenceWidth, Canvas::kReferenceHeight});
    ui::setTouchControlsShown(false);
  }
  // Taken after the headless size is set, so the first pollInput sees no change and does not lay
  // out again.
  screenVersion_ = ui::screenVersion();
  layoutCanvas_ = ui::currentCanvasSize();
  if (script) {
    script->setHandler(ScriptOp::Click,
                       [this](const ScriptCommand& c, std::string* why) { return click(c.name, why); });
    script->setHandler(ScriptOp::Drag, [this](const ScriptCommand& c, std::string* why) {
      return drag(c.name, {c.dx, c.dy}, c.frames, why);
    });
    script->setHandler(ScriptOp::Touch, [this](const ScriptCommand& c, std::string* why) {
      if (c.word != "down" && c.word != "up") {
        if (why) *why = "touch " + c.name + ": expected down or up, got '" + c.word + "'";
        return false;
      }
      return touch(c.name, c.word == "down", why);
    });
  }
  // The handler captures this, so the id is kept for the destructor to unhook it before the
  // members go away.
  sdlHandler_ = addSdlEventHandler([this](const SDL_Event& e) { onSdlEvent(e); });
}

UiSystem::~UiSystem() {
  removeSdlEventHandler(sdlHandler_);
  router_.cancelAll();
}

std::unique_ptr<RuntimeSystem> makeUiSystem(Runtime& rt, ScriptPlayer* script) {
  return std::make_unique<UiSystem>(rt, script);
}

void UiSystem::queuePointer(PointerOp op, int id, Vec2 pos, bool touch) { queue_.push_back({op, id, pos, touch}); }

// Called with an unchanged position, this leaves the gamepad's focus alone; entering the window or
// moving clears it. The last position is kept while the mouse is outside, but pollInput ignores it
// then.
void UiSystem::mouseAt(const Vec2* pos) {
  // The mouse moving takes over from a gamepad's focus.
  if (pos && (!mouseIn_ || *pos != mousePos_)) padFocus_.clear();
  mouseIn_ = pos != nullptr;
  if (pos) mousePos_ = *pos;
}

void UiSystem::onSdlEvent(const SDL_Event& e) {
  const Vec2 canvas = ui::currentCanvasSize();
  // Window coordinates run down from the top left, canvas points up from the bottom left. In a 640
  // x 360 window with a 1280 x 720 canvas, (160, 90) becomes (0.25 * 1280, 0.75 * 720) = (320,
  // 540). Without a usable window size, the coordinates are taken as canvas units and only y is
  // flipped.
  auto fromWindow = [&](Uint32 windowId, int x, int y) {
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) windowSize(win, &w, &h);
    if (w <= 0 || h <= 0) return Vec2(static_cast<float>(x), canvas.y - static_cast<float>(y));
    return Vec2(static_cast<float>(x) / static_cast<float>(w) * canvas.x,
                (1.0f - static_cast<float>(y) / static_cast<float>(h)) * canvas.y);
  };
  constexpr int kMouse = -1;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events under this id. They arrive as finger events too,
      // so letting them through would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      queuePointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerOp::Down : PointerOp::Up, kMouse,
                   fromWindow(e.button.windowID, e.button.x, e.button.y), false);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouseIn_ = true;
      mousePos_ = fromWindow(e.motion.windowID, e.motion.x, e.motion.y);
      padFocus_.clear();  // the mouse takes over from a gamepad's focus
      // Hover needs the position of every motion, but the router is sent a move only while the
      // left button is held.
      if (!(e.motion.state & SDL_BUTTON_LMASK)) return;
      queuePointer(PointerOp::Move, kMouse, fromWindow(e.motion.windowID, e.motion.x, e.motion.y), false);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseIn_ = false;
      return;
    case SDL_MOUSEWHEEL:
      queueWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      mouseIn_ = false;  // fingers do not hover
      const std::int64_t key = static_cast<std::int64_t>(e.tfinger.fingerId);
      auto it = fingerIds_.find(key);
      if (it == fingerIds_.end()) {
        // A finger not in the map is taken up only by a press. One held across a scene change,
        // which empties the map, is therefore ignored until it is lifted and pressed again.
        if (e.type != SDL_FINGERDOWN) return;
        it = fingerIds_.emplace(key, nextFingerId_++).first;
      }
      // SDL gives finger positions as fractions of the window, with y down, so no window size is
      // needed.
      const Vec2 pos(e.tfinger.x * canvas.x, (1.0f - e.tfinger.y) * canvas.y);
      const PointerOp op = e.type == SDL_FINGERDOWN ? PointerOp::Down
                           : e.type == SDL_FINGERUP ? PointerOp::Up
                                                    : PointerOp::Move;
      queuePointer(op, it->second, pos, true);
      if (e.type == SDL_FINGERUP) fingerIds_.erase(it);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_CONTROLLERBUTTONDOWN: ui::setTouchControlsShown(false); return;
    case SDL_CONTROLLERAXISMOTION:
      // Just under half of the axis range, so a stick resting slightly off centre does not hide
      // the touch controls.
      if (e.caxis.value > 16000 || e.caxis.value < -16000) ui::setTouchControlsShown(false);
      return;
    default: return;
  }
}

// Works in three passes: measure all places against the old canvas, switch orientations, then
// place against the new one. A rect's anchor depends on its parent's size, so mixing the passes
// would measure some rects against parents already changed. A rect anchored to the right edge at
// -50 sits at 640 - 50 = 590 on a canvas 1280 wide, and at 800 - 50 = 750 once it is 1600 wide.
void UiSystem::relayout(Scene& scene, Vec2 oldCanvas, Vec2 newCanvas) {
  // Keep every rect's anchored position: its anchors follow the new edges.
  // A rect with an upright layout takes that orientation's rect and place
  // when the screen turns.
  std::vector<std::pair<UiRect*, Vec2>> keep;
  for (const auto& o : scene.objects())
    if (auto* r = o->get<UiRect>(); r && !o->get<Canvas>() && ui::canvasOf(*o))
      keep.emplace_back(r, ui::anchoredPosition(*r, oldCanvas));
  const bool portrait = ui::portraitFor(ui::screen().pixels);
  for (auto& [r, p] : keep)
    if (r->hasPortrait()) p = r->useOrientation(portrait);
  for (auto& [r, p] : keep) ui::setAnchoredPosition(*r, p, newCanvas);
}

// Pointer ids and paths held here belong to the scene being left. The current canvas is recorded
// as already laid out, because rects place themselves for it when they are created.
void UiSystem::sceneActivated(Runtime&, Scene&) {
  router_.cancelAll();
  padFocus_.clear();
  queue_.clear();
  drags_.clear();
  touchIds_.clear();
  fingerIds_.clear();
  layoutCanvas_ = ui::currentCanvasSize();
  screenVersion_ = ui::screenVersion();
}

void UiSystem::pollInput(Runtime& rt) {
  Scene* scene = rt.scene();
  if (!scene) return;
  ui::setWheelSteps(wheel_);
  wheel_ = 0.0f;
  if (screenVersion_ != ui::screenVersion()) {
    screenVersion_ = ui::screenVersion();
    const Vec2 now = ui::currentCanvasSize();
    // A new window size need not change the canvas: going from 1280 x 720 to 2560 x 1440 doubles
    // the scale and leaves the canvas at 1280 x 720, so nothing has to move.
    if (now != layoutCanvas_) relayout(*scene, layoutCanvas_, now);
    layoutCanvas_ = now;
  }
  // A full-screen ad takes every pointer away from the game.
  const bool blocked = VirtualInput::instance().blocked();
  if (blocked) {
    // Cancelling once, on the first blocked frame, is enough, since the queue and drags are
    // emptied on each blocked frame and the script commands press nothing meanwhile.
    if (!wasBlocked_) router_.cancelAll();
    wasBlocked_ = true;
    queue_.clear();
    drags_.clear();
    return;
  }
  wasBlocked_ = false;
  // Moved out before routing, so anything queued by code that runs during a press waits for the
  // next frame and does not disturb this loop. The clear gives the moved-from vector a known
  // state.
  const auto queued = std::move(queue_);
  queue_.clear();
  if (!queued.empty()) padFocus_.clear();  // a pointer takes over from the pad
  for (const auto& q : queued) {
    switch (q.op) {
      case PointerOp::Down: router_.down(*scene, q.id, q.pos, q.touch); break;
      case PointerOp::Move: router_.move(*scene, q.id, q.pos); break;
      case PointerOp::Up: router_.up(*scene, q.id, q.pos); break;
    }
  }
  const std::int64_t frame = gameClock().frameCount();
  // A drag of 4 frames pressed in frame 100 moves to 1/4, 2/4, 3/4 and 4/4 of its delta in frames
  // 101 to 104, and is released in frame 105. The index advances only past drags that stay, since
  // erasing shifts the next one into this slot.
  for (std::size_t i = 0; i < drags_.size();) {
    ScriptDrag& d = drags_[i];
    if (frame <= d.pressFrame) {
      ++i;
      continue;
    }
    if (d.done < d.frames) {
      ++d.done;
      const float t = static_cast<float>(d.done) / static_cast<float>(d.frames);
      router_.move(*scene, d.id, d.start + d.delta * t);
      ++i;
    } else {
      router_.up(*scene, d.id, d.start + d.delta);
      drags_.erase(drags_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  router_.tick();
  UiButton* focus = padFocus_.frame(*scene);
  // Every frame, so a button that moves under a still mouse lights up too.
  router_.hover(*scene, mouseIn_ ? &mousePos_ : nullptr, focus);
}

// Finds an active object for a command, or returns nullptr with the reason in why, which may
// itself be null.
SceneObject* UiSystem::scriptTarget(const char* cmd, const std::string& path, std::string* why) {
  Scene* scene = rt_.scene();
  SceneObject* o = scene ? scene->find(path) : nullptr;
  if (!o) {
    if (why)
      *why = std::string(cmd) + " " + path + ": no object at that path in scene '" + (scene ? scene->name() : "") + "'";
    return nullptr;
  }
  if (!o->activeInHierarchy()) {
    if (why) *why = std::string(cmd) + " " + path + ": the object is not active";
    return nullptr;
  }
  return o;
}

// False means the command could not be carried out as written. A press that lands on something
// else, or is swallowed by an ad, still returns true and is only logged, so a script goes on.
bool UiSystem::click(const std::string& path, std::string* why) {
  SceneObject* o = scriptTarget("click", path, why);
  if (!o) return false;
  auto* b = o->get<UiButton>();
  if (!b) {
    if (why) *why = "click " + path + ": the object has no UiButton";
    return false;
  }
  if (VirtualInput::instance().blocked()) {
    logInfo("click " + path + ": input is taken by a full-screen ad; nothing happens");
    return true;
  }
  const Vec2 pos = centreOf(*o);
  const int id = nextScriptId_++;
  router_.down(*rt_.scene(), id, pos, false);
  SceneObject* hit = router_.lastPressHit();
  router_.up(*rt_.scene(), id, pos);
  bool onButton = false;
  // The press may hit a child, such as a label on the button, so the parents are searched for the
  // button too.
  for (SceneObject* p = hit; p && !onButton; p = p->parent()) onButton = p == o;
  if (!onButton)
    logInfo("click " + path + ": the press landed on " + (hit ? hit->path() : std::string("nothing")) +
            " (the button is covered or off screen)");
  return true;
}

// Presses now and leaves the moves and the release to pollInput. At least one frame is required,
// because with none the pointer would be released without ever moving.
bool UiSystem::drag(const std::string& path, Vec2 delta, int frames, std::string* why) {
  SceneObject* o = scriptTarget("drag", path, why);
  if (!o) return false;
  if (frames < 1) {
    if (why) *why = "drag " + path + ": expected at least 1 frame";
    return false;
  }
  if (VirtualInput::instance().blocked()) {
    logInfo("drag " + path + ": input is taken by a full-screen ad; nothing happens");
    return true;
  }
  const Vec2 pos = centreOf(*o);
  const int id = nextScriptId_++;
  router_.down(*rt_.scene(), id, pos, false);
  router_.forceDrag(id);
  drags_.push_back({id, pos, delta, frames, 0, gameClock().frameCount()});
  return true;
}

// Releasing does not require an active object, so a control hidden while it was held can still be
// let go.
bool UiSystem::touch(const std::string& path, bool down, std::string* why) {
  SceneObject* o = nullptr;
  if (down) {
    o = scriptTarget("touch", path, why);
    if (!o) return false;
  } else {
    Scene* scene = rt_.scene();
    o = scene ? scene->find(path) : nullptr;
    if (!o) {
      if (why) *why = "touch " + path + ": no object at that path in scene '" + (scene ? scene->name() : "") + "'";
      return false;
    }
  }
  if (!o->get<TouchControl>()) {
    if (why) *why = "touch " + path + ": the object has no TouchControl";
    return false;
  }
  auto it = touchIds_.find(path);
  if (!down) {
    if (it == touchIds_.end()) return true;  // not held: nothing to let go
    // The pointer may have been ended by cancelAll in the meantime; then only the stale entry is
    // removed. A stale entry on the way down is likewise passed over and overwritten with a new
    // id.
    if (router_.isDown(it->second)) router_.up(*rt_.scene(), it->second, centreOf(*o));
    touchIds_.erase(it);
    return true;
  }
  if (it != touchIds_.end() && router_.isDown(it->second)) return true;  // already held
  if (VirtualInput::instance().blocked()) {
    logInfo("touch " + path + ": input is taken by a full-screen ad; nothing happens");
    return true;
  }
  const int id = nextScriptId_++;
  router_.down(*rt_.scene(), id, centreOf(*o), true);
  touchIds_[path] = id;
  return true;
}

}  // namespace sky
