// In a real window under Xvfb (software GL): UI that cannot be seen costs
// no quads, a frame like the one on screen is not drawn again, and a
// paused level keeps its 3D picture and draws only its UI. The drawing runs
// in a child process of this test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/core/memory_store.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_input.h"
#include "engine/loop/runtime.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/register.h"
#include "engine/scene/assets.h"
#include "engine/ui/register.h"
#include "engine/window/window_system.h"
#include "game/register.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "tests/support/test_runtime.h"
#include "tests/support/xvfb_child.h"

namespace {

// A panel (a rounded body and its shadow: two quads), and beside it what
// cannot be seen: inactive, fully transparent, without area, off the
// screen; a backdrop over everything, switched on later.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "position": [0, 1.5, 9], "components": [{"type": "Camera", "fov": 55}]},
  {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "DirectionalLight"}]},
  {"name": "Stage", "components": [{"type": "Environment", "groundHeight": -1.5}]},
  {"name": "Box", "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#e02020"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect", "sizeDelta": [300, 200], "anchoredPosition": [-300, 0]},
       {"type": "UiImage", "color": "#203040"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "UiRect", "sizeDelta": [300, 200]},
       {"type": "UiImage", "color": "#ffffff"}]},
    {"name": "Clear", "components": [{"type": "UiRect", "sizeDelta": [300, 200]},
       {"type": "UiImage", "color": [1, 1, 1, 0]}, {"type": "TextLabel", "text": "unseen", "color": [1, 1, 1, 0]}]},
    {"name": "Flat", "components": [{"type": "UiRect", "sizeDelta": [0, 200]}, {"type": "UiImage", "color": "#ffffff"}]},
    {"name": "Away", "components": [{"type": "UiRect", "sizeDelta": [300, 200], "anchoredPosition": [5000, 0]},
       {"type": "UiImage", "color": "#ffffff"}]},
    {"name": "Cover", "active": false, "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [0, 0]}, {"type": "UiImage", "color": "#102030"}]}]}]})";

struct Window {
  std::unique_ptr<sky::Runtime> rt;
  sky::WindowSystem* window = nullptr;
  const sky::render::FrameStats& frame() {
    window->nextFrameDelta();  // as a windowed run measures its frames
    rt->frame(1.0f / 60.0f);
    return window->renderer().lastFrame();
  }
};

void open(Window& w, sky::RuntimeOptions o) {
  o.headless = false;
  w.rt = std::make_unique<sky::Runtime>(std::move(o));
  std::string err;
  ASSERT_TRUE(w.rt->init(&err)) << err;
  auto win = sky::makeWindowSystem(*w.rt, sky::Settings::empty(), &err);
  ASSERT_TRUE(win) << err;
  w.window = static_cast<sky::WindowSystem*>(&w.rt->addSystem(std::move(win)));
  // A fixed scale: on a loaded machine the dynamic one changes, and a new
  // scale rightly draws the 3D frame again.
  w.window->setRenderScale(1.0f);
}

// A scene of one file in a window at a fixed render scale, past its fade-in.
void openScene(Window& w, skytest::SceneDir& dir, const char* json, float scale) {
  sky::registerUiTypes();
  sky::registerRenderTypes();
  dir.roster({"Main"});
  dir.write("Main.json", json);
  sky::RuntimeOptions o;
  o.roster = (dir.path() / "roster.json").string();
  ASSERT_NO_FATAL_FAILURE(open(w, std::move(o)));
  w.window->setRenderScale(scale);
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(w.rt->openFirst(0, errors)) << skytest::errorsText(errors);
  for (int i = 0; i < 30; ++i) w.frame();
}

TEST(RenderFrameReuseChild, UnseenUiAndStillFrames) {
  if (!std::getenv("SKYHOP_REUSE_CHILD")) GTEST_SKIP() << "runs inside RenderFrameReuse.UnderXvfb";
  skytest::SceneDir dir;
  Window w;
  ASSERT_NO_FATAL_FAILURE(openScene(w, dir, kScene, 1.0f));
  sky::Scene& scene = *w.rt->scene();
  scene.find("Canvas/Panel")->get<sky::UiImage>()->color.a = 0.999f;  // a change: the next frame is drawn
  const auto& first = w.frame();
  ASSERT_TRUE(first.drawn);
  EXPECT_EQ(first.uiQuads, 2) << "only the panel and its shadow";

  // Nothing changes: the frame on screen stands, nothing is drawn.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.frame().drawn) << i;
  // The UI changes, the 3D does not: only the UI is drawn over the kept picture.
  scene.find("Canvas/Panel")->get<sky::UiImage>()->color.a = 1.0f;
  const auto& uiOnly = w.frame();
  EXPECT_TRUE(uiOnly.drawn);
  EXPECT_EQ(uiOnly.uiQuads, 2);
  EXPECT_FALSE(w.frame().drawn);
  // A backdrop over the whole canvas hides the panel: its quads go.
  scene.find("Canvas/Cover")->setActive(true);
  const auto& covered = w.frame();
  EXPECT_TRUE(covered.drawn);
  EXPECT_FALSE(covered.scene3D);
  EXPECT_EQ(covered.uiQuads, 1);
  // The 3D moves: its passes run again.
  scene.find("Box")->setPosition({0.5f, 0, 0});
  const auto& moved = w.frame();
  EXPECT_TRUE(moved.drawn);
  EXPECT_TRUE(moved.scene3D);
  w.rt->endRun();
  w.rt.reset();
}

// The pixel at the middle of the frame last shown: the software
// rasteriser under Xvfb keeps the back buffer through a swap.
std::uint32_t middlePixel() {
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  unsigned char px[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(vp[2] / 2, vp[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return static_cast<std::uint32_t>(px[0]) << 16 | static_cast<std::uint32_t>(px[1]) << 8 | px[2];
}

TEST(RenderFrameReuseChild, AKeptScaledPictureUnderANewUiLooksTheSame) {
  if (!std::getenv("SKYHOP_REUSE_CHILD")) GTEST_SKIP() << "runs inside RenderFrameReuse.UnderXvfb";
  skytest::SceneDir dir;
  Window w;
  ASSERT_NO_FATAL_FAILURE(openScene(w, dir, kScene, 0.5f));
  sky::Scene& scene = *w.rt->scene();
  // The box moves: its half-size picture is drawn and stretched.
  scene.find("Box")->setPosition({0.01f, 0, 0});
  ASSERT_TRUE(w.frame().scene3D);
  const std::uint32_t drawn = middlePixel();
  // Only the panel beside it changes, twice: the kept picture goes back.
  for (float a : {0.5f, 0.75f}) {
    scene.find("Canvas/Panel")->get<sky::UiImage>()->color.a = a;
    const auto& f = w.frame();
    ASSERT_TRUE(f.drawn);
    EXPECT_FALSE(f.scene3D);
    EXPECT_EQ(middlePixel(), drawn) << a;
  }
  w.rt->endRun();
  w.rt.reset();
}

// A set behind a menu, drawn at most ten times a second.
constexpr const char* kPacedScene = R"({"objects": [
  {"name": "Cam", "position": [0, 1.5, 9], "components": [{"type": "Camera", "fov": 55, "redrawRate": 10}]},
  {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "DirectionalLight"}]},
  {"name": "Box", "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#e02020"}]}]})";

TEST(RenderFrameReuseChild, APacedSetWaitsUntilSomethingMovedAPixel) {
  if (!std::getenv("SKYHOP_REUSE_CHILD")) GTEST_SKIP() << "runs inside RenderFrameReuse.UnderXvfb";
  skytest::SceneDir dir;
  Window w;
  ASSERT_NO_FATAL_FAILURE(openScene(w, dir, kPacedScene, 0.5f));
  sky::Scene& scene = *w.rt->scene();
  sky::SceneObject& box = *scene.find("Box");
  auto drawn3D = [&](int frames, float step) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      box.setPosition(box.position() + sky::Vec3(step, 0, 0));
      n += w.frame().scene3D ? 1 : 0;
    }
    return n;
  };
  // A creep far under a pixel in a second: the picture stands, past its turns.
  EXPECT_EQ(drawn3D(60, 1e-5f), 0);
  // A steady slide: drawn again, but never more often than the rate.
  const int sliding = drawn3D(60, 0.05f);
  EXPECT_GE(sliding, 5);
  EXPECT_LE(sliding, 11);
  // Anything but a move (a colour) is drawn at the set's next turn.
  for (int i = 0; i < 10; ++i) w.frame();
  box.get<sky::ShapeRenderer>()->color = sky::Color::rgba(0.1f, 0.8f, 0.1f);
  EXPECT_EQ(drawn3D(7, 0.0f), 1);
  w.rt->endRun();
  w.rt.reset();
}

// Presses the key the test asks for at the input stage of the next frame.
struct ReusePresser : sky::RuntimeSystem {
  std::function<void(sky::VirtualInput&)> next;
  void pollInput(sky::Runtime&) override {
    if (next) next(sky::VirtualInput::instance());
    next = nullptr;
  }
};

TEST(RenderFrameReuseChild, PausedLevelKeepsItsPicture) {
  if (!std::getenv("SKYHOP_REUSE_CHILD")) GTEST_SKIP() << "runs inside RenderFrameReuse.UnderXvfb";
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::MemoryStore store;
  {
    sky::RuntimeOptions o;
    o.store = &store;
    Window w;
    ASSERT_NO_FATAL_FAILURE(open(w, std::move(o)));
    auto* presser = static_cast<ReusePresser*>(&w.rt->addSystem(std::make_unique<ReusePresser>()));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(w.rt->openFirst("Level01", errors)) << skytest::errorsText(errors);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(w.frame().scene3D) << "a running level draws every frame";
    presser->next = [](sky::VirtualInput& in) { in.keyPress("Escape"); };
    w.frame();
    presser->next = [](sky::VirtualInput& in) { in.keyRelease("Escape"); };
    ASSERT_TRUE(w.rt->scene()->find("Canvas/Pause")->activeSelf());
    ASSERT_EQ(sky::gameClock().timeScale(), 0.0f);
    // A frame or two to take the still picture (and let effects of the run end).
    int drawn3D = 0;
    for (int i = 0; i < 120; ++i) drawn3D += w.frame().scene3D ? 1 : 0;
    EXPECT_LE(drawn3D, 60) << "effects still running when the level was paused may draw a while";
    for (int i = 0; i < 30; ++i) {
      const auto& f = w.frame();
      EXPECT_FALSE(f.scene3D) << i;
    }
    w.rt->endRun();
  }
}

TEST(RenderFrameReuse, UnderXvfb) {
  if (std::getenv("SKYHOP_REUSE_CHILD")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  EXPECT_EQ(skytest::runSelfUnderXvfb("RenderFrameReuseChild.*", {"SKYHOP_REUSE_CHILD=1"}), 0);
}

}  // namespace
