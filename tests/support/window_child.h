// For drawing children (see xvfb_child.h): one scene in a real window,
// its last frame written out as a picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/scene/assets.h"
#include "engine/window/window_system.h"
#include "tests/support/test_runtime.h"

namespace skytest {

// Opens `sceneJson` as the only scene of `dir` (assets under dir/assets),
// draws `frames` frames and writes the last one to `out`. The component
// types must be registered already.
inline void drawSceneToPicture(const SceneDir& dir, const std::string& sceneJson, const char* out, int frames) {
  sky::setAssetsRoot((dir.path() / "assets").string());
  dir.roster({"Main"});
  dir.write("Main.json", sceneJson);
  sky::RuntimeOptions o;
  o.headless = false;
  o.roster = (dir.path() / "roster.json").string();
  auto rt = std::make_unique<sky::Runtime>(std::move(o));
  std::string err;
  ASSERT_TRUE(rt->init(&err)) << err;
  auto win = sky::makeWindowSystem(*rt, sky::Settings::empty(), &err, out);
  ASSERT_TRUE(win) << err;
  auto* window = static_cast<sky::WindowSystem*>(&rt->addSystem(std::move(win)));
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors)) << errorsText(errors);
  for (int i = 0; i < frames; ++i) rt->frame(window->nextFrameDelta());
  rt->endRun();
  rt.reset();
  sky::setAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
}

}  // namespace skytest
