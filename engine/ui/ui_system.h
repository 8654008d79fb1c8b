// The UI at run time, headless or windowed: pointer routing at the input
// stage, the click/drag/touch input-script commands, and re-anchoring the
// UI when the screen size changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/ui/pad_focus.h"
#include "engine/ui/pointer_router.h"

union SDL_Event;

namespace sky {

class Runtime;
class ScriptPlayer;
struct ScriptCommand;

class UiSystem final : public RuntimeSystem {
 public:
  // Registers the click, drag and touch handlers with `script` (if any)
  // and listens to the window's pointer events.
  UiSystem(Runtime& rt, ScriptPlayer* script);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void pollInput(Runtime& rt) override;
  void sceneActivated(Runtime& rt, Scene& scene) override;

  ui::PointerRouter& router() { return router_; }
  const ui::PadFocus& padFocus() const { return padFocus_; }

  // Pointer input to be routed at the next input stage (canvas points,
  // reference units, origin bottom-left). The window feeds these.
  enum class PointerOp : std::uint8_t { Down, Move, Up };
  void queuePointer(PointerOp op, int id, Vec2 pos, bool touch);
  // Mouse wheel steps (up positive), handed to the scrolling panels at the
  // next input stage.
  void queueWheel(float steps) { wheel_ += steps; }
  // Where the desktop mouse rests (nullptr: outside the window), for hover.
  void mouseAt(const Vec2* pos);

  // The script commands, also callable directly.
  bool click(const std::string& path, std::string* why);
  bool drag(const std::string& path, Vec2 delta, int frames, std::string* why);
  bool touch(const std::string& path, bool down, std::string* why);

 private:
  void onSdlEvent(const SDL_Event& e);
  void relayout(Scene& scene, Vec2 oldCanvas, Vec2 newCanvas);
  SceneObject* scriptTarget(const char* cmd, const std::string& path, std::string* why);

  struct Queued {
    PointerOp op;
    int id;
    Vec2 pos;
    bool touch;
  };
  struct ScriptDrag {
    int id;
    Vec2 start;
    Vec2 delta;
    int frames;
    int done;
    std::int64_t pressFrame;
  };

  Runtime& rt_;
  ui::PointerRouter router_;
  ui::PadFocus padFocus_;
  std::vector<Queued> queue_;
  std::vector<ScriptDrag> drags_;
  std::map<std::string, int> touchIds_;
  std::map<std::int64_t, int> fingerIds_;
  int nextScriptId_ = 1000;
  int nextFingerId_ = 0;
  int sdlHandler_ = 0;
  unsigned screenVersion_ = 0;
  Vec2 layoutCanvas_{0.0f};
  float wheel_ = 0.0f;  // wheel steps since the last frame
  bool wasBlocked_ = false;
  // Where the desktop mouse rests (canvas point), while it is in the window.
  bool mouseIn_ = false;
  Vec2 mousePos_{0.0f};
};

std::unique_ptr<RuntimeSystem> makeUiSystem(Runtime& rt, ScriptPlayer* script);

}  // namespace sky
