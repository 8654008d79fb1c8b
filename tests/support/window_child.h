// For drawing children (see xvfb_child.h): one scene in a real window,
// its last frame written out as a picture.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/render/gl_api.h"
#include "engine/scene/assets.h"
#include "engine/window/window_system.h"
#include "tests/support/test_runtime.h"

namespace skytest {

// A runtime with a real window's frames to come over `sceneJson`, the only
// scene of `dir` ("Main"); null with the reason.
inline std::unique_ptr<sky::Runtime> windowRuntime(const SceneDir& dir, const std::string& sceneJson,
                                                   std::string* err) {
  dir.roster({"Main"});
  dir.write("Main.json", sceneJson);
  sky::RuntimeOptions o;
  o.headless = false;
  o.roster = (dir.path() / "roster.json").string();
  auto rt = std::make_unique<sky::Runtime>(std::move(o));
  if (!rt->init(err)) return nullptr;
  return rt;
}

// Opens the window (sized by `settings`, frames kept to `screenshot` when
// given) as the runtime's next system; null with the reason.
inline sky::WindowSystem* addWindow(sky::Runtime& rt, const sky::Settings& settings, std::string* err,
                                    const std::string& screenshot = "") {
  auto win = sky::makeWindowSystem(rt, settings, err, screenshot);
  return win ? static_cast<sky::WindowSystem*>(&rt.addSystem(std::move(win))) : nullptr;
}

// Opens `sceneJson` as the only scene of `dir` (assets under dir/assets),
// draws `frames` frames and writes the last one to `out`. The component
// types must be registered already. `straight`: frames go straight to the
// window (as without --screenshot) and the picture is read back from the
// window's buffer, which the software driver keeps across the swap.
inline void drawSceneToPicture(const SceneDir& dir, const std::string& sceneJson, const char* out, int frames,
                               bool straight = false) {
  sky::setAssetsRoot((dir.path() / "assets").string());
  std::string err;
  auto rt = windowRuntime(dir, sceneJson, &err);
  ASSERT_TRUE(rt) << err;
  sky::WindowSystem* window = addWindow(*rt, sky::Settings::empty(), &err, straight ? "" : out);
  ASSERT_TRUE(window) << err;
  // Full resolution, as the kept screenshot is drawn.
  window->setRenderScale(1.0f);
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors)) << errorsText(errors);
  for (int i = 0; i < frames; ++i) rt->frame(window->nextFrameDelta());
  if (straight) {
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    const int w = view[2], h = view[3];
    ASSERT_GT(w * h, 0);
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Top row first, as screenshots are written.
    const int row = w * 4;
    ASSERT_TRUE(stbi_write_png(out, w, h, 4, px.data() + static_cast<std::ptrdiff_t>(h - 1) * row, -row));
  }
  rt->endRun();
  rt.reset();
  sky::setAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
}

}  // namespace skytest
