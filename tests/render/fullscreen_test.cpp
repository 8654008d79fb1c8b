// Fullscreen where nothing honours the request: a bare X server under Xvfb
// has no window manager, so a fullscreen request leaves the window at its
// size while SDL records the screen's. The window must end up covering the
// screen, draw and take clicks at its real size, and come back when
// fullscreen is turned off. The window runs in a child process.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/loop/runtime.h"
#include "engine/loop/settings.h"
#include "engine/loop/window_size.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window_system.h"
#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

// A button over the bottom-right quarter of the canvas.
const char* kFullscreenScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
       {"type": "UiImage", "color": "#40a040"},
       {"type": "UiButton", "onClick": [{"target": "P", "component": "Probe", "op": "poke"}]}]}]},
  {"name": "P", "components": [{"type": "Probe", "id": "go"}]}]})";

void click(SDL_Window* w, int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

TEST(WindowFullscreenChild, AnIgnoredRequestStillCoversTheScreenAndComesBack) {
  if (!std::getenv("SKYHOP_FULLSCREEN_CHILD")) GTEST_SKIP() << "runs inside WindowFullscreen.UnderABareXServer";
  skytest::SceneDir dir;
  sky::registerUiTypes();
  skytest::registerProbes();
  std::string err;
  auto rt = skytest::windowRuntime(dir, kFullscreenScene, &err);
  ASSERT_TRUE(rt) << err;
  rt->addSystem(sky::makeUiSystem(*rt, nullptr));
  const auto settings = sky::Settings::fromDocument(
      "window.json", nlohmann::json::parse(R"({"window": {"width": 640, "height": 360, "vsync": false}})"));
  sky::WindowSystem* window = skytest::addWindow(*rt, settings, &err);
  ASSERT_TRUE(window) << err;
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
  SDL_Window* w = window->sdlWindow();
  auto run = [&](int ms) {
    const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(ms);
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
      rt->frame(window->nextFrameDelta());
      SDL_Delay(10);
    }
  };
  auto realSize = [&] {
    EXPECT_TRUE(sky::refreshWindowSize(w));
    int rw = 0, rh = 0;
    sky::windowSize(w, &rw, &rh);
    return std::pair{rw, rh};
  };
  // A click at a share of the real window: the button takes the bottom right.
  auto pokes = [&](float sx, float sy) {
    const auto [rw, rh] = realSize();
    skytest::hookLog().clear();
    click(w, static_cast<int>(sx * static_cast<float>(rw)), static_cast<int>(sy * static_cast<float>(rh)));
    rt->frame(window->nextFrameDelta());
    const auto& log = skytest::hookLog();
    return std::count(log.begin(), log.end(), "go:poke");
  };
  run(200);
  ASSERT_EQ(realSize(), (std::pair{640, 360}));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    window->setFullscreen(true);
    run(900);  // past the wait for a window manager to act
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(realSize(), (std::pair{1280, 720}));
    EXPECT_EQ(sky::ui::screen().pixels, (sky::Vec2{1280.0f, 720.0f}));
    EXPECT_EQ(pokes(0.75f, 0.75f), 1);
    EXPECT_EQ(pokes(0.25f, 0.25f), 0);

    window->setFullscreen(false);
    run(300);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(realSize(), (std::pair{640, 360}));
    EXPECT_EQ(sky::ui::screen().pixels, (sky::Vec2{640.0f, 360.0f}));
    int sw = 0, sh = 0;
    SDL_GetWindowSize(w, &sw, &sh);
    EXPECT_EQ((std::pair{sw, sh}), (std::pair{640, 360}));  // SDL's record agrees again
    EXPECT_EQ(pokes(0.75f, 0.75f), 1);
    EXPECT_EQ(pokes(0.25f, 0.75f), 0);
  }
  rt.reset();
}

TEST(WindowFullscreen, UnderABareXServer) {
  if (std::getenv("SKYHOP_FULLSCREEN_CHILD")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  EXPECT_EQ(skytest::runSelfUnderXvfb("WindowFullscreenChild.*", {"SKYHOP_FULLSCREEN_CHILD=1"}), 0);
}

}  // namespace
