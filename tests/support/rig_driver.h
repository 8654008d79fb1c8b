// What the scene-driving test rigs share: the runtime, an optional input
// script, and the calls that open scenes, run frames and find objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"
#include "tests/support/test_runtime.h"

namespace skytest {

class RigDriver {
 public:
  // Plays `script` at the input stage of each frame (added before other
  // systems); an empty script adds nothing.
  void addScript(const std::string& script) {
    if (!script.empty()) addScriptPlayer(script);
  }
  // The same, with a player even for an empty script (the input and UI
  // systems read their clicks and touches from it).
  void addScriptPlayer(const std::string& script) {
    std::string err;
    auto cmds = sky::parseInputScript(script, "test.in", &err);
    EXPECT_TRUE(cmds) << err;
    if (!cmds) return;
    auto p = std::make_unique<sky::ScriptPlayer>(std::move(*cmds), "test.in");
    player = p.get();
    rt->addSystem(std::move(p));
  }

  void open(const std::string& name) {
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt->openFirst(name, errors)) << errorsText(errors);
  }
  void frame() { rt->frame(); }
  void frames(int n) { rt->runFrames(n); }
  // Runs frames until `done` holds; the number of frames run, or -1.
  template <class F>
  int runUntil(F done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      rt->frame();
      if (done()) return i;
    }
    return -1;
  }

  sky::SceneObject* find(const std::string& path) const {
    sky::SceneObject* o = rt->scene() ? rt->scene()->find(path) : nullptr;
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T>
  T* get(const std::string& path) const {
    sky::SceneObject* o = find(path);
    return o ? o->get<T>() : nullptr;
  }

  std::unique_ptr<sky::Runtime> rt;
  sky::ScriptPlayer* player = nullptr;
};

}  // namespace skytest
