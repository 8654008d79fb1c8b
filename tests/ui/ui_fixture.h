// Runs real scenes with UI headless, with an optional input script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_system.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"

namespace skytest {

// Logs its drag hooks: "begin@x,y", "move+dx,dy", "end@x,y".
class DragProbe : public sky::Component {
 public:
  std::string id = "drag";
  void onDragBegin(const sky::PointerEvent& e) override { log("begin@", e.position); }
  void onDragMove(const sky::PointerEvent& e) override { log("move+", e.delta); }
  void onDragEnd(const sky::PointerEvent& e) override { log("end@", e.position); }

 private:
  void log(const char* what, sky::Vec2 v) {
    hookLog().push_back(id + ":" + what + std::to_string(static_cast<int>(v.x)) + "," +
                        std::to_string(static_cast<int>(v.y)));
  }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::registerUiTypes();
    registerProbes();
    sky::typeRegistry().component<DragProbe>("DragProbe").field("id", &DragProbe::id);
    hookLog().clear();
  }

  // Opens the scene (JSON text) as the run's first scene, with the UI system
  // and, when given, an input script and a screen (the reference one else).
  void open(const std::string& sceneJson, const std::string& script = "", sky::Vec2 screenPixels = {0, 0}) {
    dir.roster({"Main"});
    dir.write("Main.json", sceneJson);
    rt = makeRuntime((dir.path() / "roster.json").string(), nullptr, 0, fps);
    player = nullptr;
    if (!script.empty()) {
      std::string err;
      auto cmds = sky::parseInputScript(script, "test.in", &err);
      ASSERT_TRUE(cmds) << err;
      auto p = std::make_unique<sky::ScriptPlayer>(std::move(*cmds), "test.in");
      player = p.get();
      rt->addSystem(std::move(p));
    }
    ui = static_cast<sky::UiSystem*>(&rt->addSystem(sky::makeUiSystem(*rt, player)));
    if (screenPixels.x > 0.0f) sky::ui::setScreenPixels(screenPixels);
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt->openFirst(0, errors)) << errorsText(errors);
  }

  float fps = 60.0f;  // the headless rate of the next open()

  // Loads a scene expecting it to fail; returns the errors' text.
  std::string loadErrors(const std::string& sceneJson) {
    dir.roster({"Main"});
    dir.write("Main.json", sceneJson);
    auto r = makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    EXPECT_FALSE(r->openFirst(0, errors));
    return errorsText(errors);
  }

  sky::SceneObject* obj(const std::string& path) const {
    sky::SceneObject* o = rt->scene()->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T>
  T* comp(const std::string& path) const {
    sky::SceneObject* o = obj(path);
    return o ? o->get<T>() : nullptr;
  }
  static std::vector<std::string> take() {
    auto l = hookLog();
    hookLog().clear();
    return l;
  }
  // Canvas point of a world point (the canvas is centred on the origin).
  static sky::Vec2 at(float worldX, float worldY) { return {worldX + 640.0f, worldY + 360.0f}; }

  SceneDir dir;
  std::unique_ptr<sky::Runtime> rt;
  sky::ScriptPlayer* player = nullptr;
  sky::UiSystem* ui = nullptr;
};

// JSON of a UI object: a rect of the given size at an anchored position.
inline std::string rect(float w, float h, float x, float y) {
  return R"({"type": "UiRect", "sizeDelta": [)" + std::to_string(w) + "," + std::to_string(h) +
         R"(], "anchoredPosition": [)" + std::to_string(x) + "," + std::to_string(y) + "]}";
}

}  // namespace skytest
