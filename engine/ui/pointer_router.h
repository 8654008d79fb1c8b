// Routes pointers (the mouse, each finger, scripted pointers) to the UI of
// the active scene: press and release on a button clicks it, a pressed
// pointer that moves far enough drags, on-screen touch controls are held
// while a pointer presses them.
#pragma once

#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace sky {
class Scene;
}

namespace sky::ui {

class PointerRouter {
 public:
  // A press that moves at least this far (reference units) becomes a drag
  // and is no longer a click.
  static constexpr float kDragThreshold = 10.0f;

  // Positions are canvas points (reference units, origin bottom-left).
  void down(Scene& scene, int id, Vec2 pos, bool touch);
  void move(Scene& scene, int id, Vec2 pos);
  void up(Scene& scene, int id, Vec2 pos);
  // The desktop pointer resting at `pos` (nullptr: it left the window or
  // a touch took over) hovers the interactable button under it; a
  // gamepad's `focus`, where there is one, shows the same way instead.
  void hover(Scene& scene, const Vec2* pos, UiButton* focus = nullptr);
  // Ends every pointer without clicks (scene change, input taken away).
  void cancelAll();
  // Once a frame: lets go of controls whose objects went away.
  void tick();

  // The next move of this pointer starts its drag whatever its distance
  // (scripted drags).
  void forceDrag(int id);
  bool isDown(int id) const;
  // The object the last press hit (for messages), or nullptr.
  SceneObject* lastPressHit() const { return lastHit_.get(); }

 private:
  void toggleLatch(TouchControl& c);
  void unlatch(TouchControl& c);
  struct Pointer {
    int id = 0;
    bool touch = false;
    Vec2 pressPos{0.0f};
    Vec2 lastPos{0.0f};
    Ref<UiButton> button;
    Ref<TouchControl> control;
    Ref<SceneObject> dragObject;
    std::vector<Ref<Component>> dragComponents;  // got the drag-begin hook
    bool dragging = false;
    bool forceDrag = false;
    bool eligibleForClick = true;
  };
  Pointer* find(int id);
  void releaseControl(Pointer& p);
  void endDrag(Pointer& p, Vec2 pos);
  void applyTouchInput();

  std::vector<Pointer> pointers_;
  std::vector<Ref<TouchControl>> latched_;  // held by a tap, not by a pointer
  std::vector<std::string> axesTouched_;
  std::vector<std::pair<std::string, bool>> buttonsTouched_;
  Ref<SceneObject> lastHit_;
  Ref<UiButton> hovered_;
};

}  // namespace sky::ui
