// A real window under Xvfb (software GL): draws shapes, a model and UI
// text, writes the screenshot at the end of the run, and the picture is
// checked here. The drawing runs in a child process of this test binary.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>

#include "engine/loop/runtime.h"
#include "engine/core/virtual_input.h"
#include "engine/render/register.h"
#include "engine/scene/assets.h"
#include "engine/systems/display_service.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window_system.h"
#include "tests/support/probe.h"
#include "tests/support/test_runtime.h"
#include "tests/support/window_child.h"
#include "tests/support/xvfb_child.h"

namespace {

namespace fs = std::filesystem;

// One scene is drawn and checked in two processes, and SKYHOP_SMOKE_OUT decides which half of the
// work a process does. With the variable unset, RenderSmoke starts this binary again under Xvfb
// with the variable holding the PNG's path, then reads that picture back and tests regions of it.
// With it set, RenderSmokeChild builds an assets folder, draws the scene, and then feeds SDL
// events through the same runtime. The pixel positions tested by the parent follow from the canvas
// positions in the scene text, so the two must change together.
const char* kSmokeScene = R"({"objects": [
  {"name": "Cam", "position": [0, 1.5, 9], "components": [{"type": "Camera", "fov": 55}]},
  {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "DirectionalLight"}]},
  {"name": "Stage", "components": [{"type": "Environment", "groundHeight": -1.5}]},
  {"name": "Box", "position": [-3.5, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#e02020",
     "size": [1.6, 1.6, 1.6], "blobShadow": true}]},
  {"name": "Ball", "position": [-1.2, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": "green"}]},
  {"name": "Pill", "position": [0.6, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "capsule", "color": "#2050e0"}]},
  {"name": "Can", "position": [2.2, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": "#a050e0"}]},
  {"name": "Cone", "position": [3.8, 0, 0], "components": [{"type": "ShapeRenderer", "shape": "cone", "color": "#e08020"}]},
  {"name": "Star", "position": [-2, 2.6, 0], "components": [{"type": "ShapeRenderer", "shape": "star", "color": "yellow"}]},
  {"name": "Ring", "position": [2, 2.6, 0], "components": [{"type": "ShapeRenderer", "shape": "torus", "color": "#20c0c0"}]},
  {"name": "Hero", "position": [0, -1.5, 2], "components": [{"type": "Model", "file": "models/hero.json", "blobShadow": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "sizeDelta": [520, 120], "anchoredPosition": [20, -20]}, {"type": "UiImage", "color": "#101018"}],
     "children": [{"name": "Title", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [0, 0]}, {"type": "TextLabel", "text": "Skyhop 42", "fontSize": 72, "color": "white"}]}]},
    {"name": "Icon", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-20, -20]}, {"type": "UiImage", "picture": "pictures/smoke_icon.png"}]},
    {"name": "Bar", "components": [{"type": "UiRect", "sizeDelta": [400, 30], "anchoredPosition": [0, -300]},
       {"type": "UiSlider", "value": 0.5}]},
    {"name": "Go", "components": [{"type": "UiRect", "sizeDelta": [120, 60], "anchoredPosition": [500, -300]},
       {"type": "UiImage", "color": "#40a040"},
       {"type": "UiButton", "onClick": [{"target": "P", "component": "Probe", "op": "poke"}]}]}]},
  {"name": "P", "components": [{"type": "Probe", "id": "go"}]}]})";

// SDL copies the event into its queue, so a local one may be passed. The result is 1 only when the
// event was queued; 0 means it was filtered out, a negative number is an error. A failed ASSERT
// leaves this helper only, and the calling test runs on with the failure recorded.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event windowEvent(SDL_Window* w, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w);
  e.window.event = what;
  return e;
}

// Serves both the press and the release, which differ only in type and position; fields not set
// here stay zero.
SDL_Event mouse(SDL_Window* w, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(w);
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Runs only inside the child process that the test below starts.
TEST(RenderSmokeChild, DrawSceneAndSaveScreenshot) {
  // A plain run of the whole test binary reaches this test too, so without the variable it must
  // skip.
  const char* out = std::getenv("SKYHOP_SMOKE_OUT");
  if (!out) GTEST_SKIP() << "runs inside RenderSmoke.ScreenshotUnderXvfb";
  skytest::SceneDir dir;
  // Assets of our own: the sample model and a tiny picture made here.
  fs::create_directories(dir.path() / "assets/models");
  fs::create_directories(dir.path() / "assets/pictures");
  fs::copy_file(fs::path(SKYHOP_SOURCE_DIR) / "assets/models/hero.json", dir.path() / "assets/models/hero.json");
  unsigned char px[16 * 16 * 4];
  for (int i = 0; i < 16 * 16; ++i) {
    px[i * 4 + 0] = 255;
    // i runs from 0 to 255 and just fits a byte, so green differs in each pixel while red and blue
    // stay full. The parent therefore tests only red and blue.
    px[i * 4 + 1] = static_cast<unsigned char>(i);
    px[i * 4 + 2] = 255;
    px[i * 4 + 3] = 255;
  }
  // The last argument is the row stride in bytes: 16 pixels of 4 channels make 64.
  ASSERT_TRUE(stbi_write_png((dir.path() / "assets/pictures/smoke_icon.png").c_str(), 16, 16, 4, px, 64));
  // The scene names its model and picture relative to the assets root, so the root must be set
  // before the scene is opened.
  sky::setAssetsRoot((dir.path() / "assets").string());
  sky::registerUiTypes();
  sky::registerRenderTypes();
  skytest::registerProbes();
  std::string err;
  auto rt = skytest::windowRuntime(dir, kSmokeScene, &err);
  ASSERT_TRUE(rt) << err;
  rt->addSystem(sky::makeUiSystem(*rt, nullptr));
  sky::WindowSystem* window = skytest::addWindow(*rt, sky::Settings::empty(), &err, out);
  ASSERT_TRUE(window) << err;
  // The display service gets this path here, and the F11 check below reads the same file back.
  const std::string playerSettings = (dir.path() / "player.json").string();
  auto display = sky::makeDisplayService(*rt, sky::Settings::empty(), playerSettings, &err);
  ASSERT_TRUE(display) << err;
  // The runtime takes over the service, so the local pointer is empty from here on.
  rt->addSystem(std::move(display));
  std::vector<sky::LoadError> errors;
  ASSERT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
  // The icon takes the picture's own size.
  rt->scene()->find("Canvas/Icon")->get<sky::UiImage>()->sizeToPicture();
  for (int i = 0; i < 5; ++i) rt->frame(window->nextFrameDelta());
  // The run is ended before any event is pushed, which keeps the click, the pause and the
  // fullscreen switch out of the screenshot. The runtime can still be stepped by frame()
  // afterwards.
  rt->endRun();

  // Real window events: a mouse click on the button (window pixels, y
  // down), focus loss and return, closing the window.
  SDL_Window* w = window->sdlWindow();
  // Drops what was logged while the scene opened and drew, so the count below covers the click
  // alone.
  skytest::hookLog().clear();
  // The button sits at (500, -300) from the canvas centre with y up. In a 1280x720 window the
  // centre is (640, 360), which puts the button at pixel (1140, 660).
  push(mouse(w, SDL_MOUSEBUTTONDOWN, 640 + 500, 360 + 300));
  // Press and release are both queued before the next frame, so a single frame has to handle the
  // pair and still poke exactly once.
  push(mouse(w, SDL_MOUSEBUTTONUP, 640 + 500, 360 + 300));
  rt->frame(window->nextFrameDelta());
  const auto& log = skytest::hookLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "go:poke"), 1);
  push(windowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
  rt->frame(window->nextFrameDelta());
  EXPECT_TRUE(sky::gameClock().runtimePaused());
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);  // the game's own scale is left alone
  // FocusLost reads as a button that is down for one frame: it is seen in the frame that handles
  // the event and is gone in the next.
  EXPECT_TRUE(sky::VirtualInput::instance().buttonDown("FocusLost"));
  // Taken while paused; the next frame is given a real delta, yet the game time must not move.
  const float held = sky::gameClock().time();
  rt->frame(window->nextFrameDelta());
  EXPECT_FALSE(sky::VirtualInput::instance().button("FocusLost"));
  EXPECT_EQ(sky::gameClock().time(), held);
  push(windowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  rt->frame(window->nextFrameDelta());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  // F11 switches fullscreen, and the choice is kept like the panel's.
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.windowID = SDL_GetWindowID(w);
  f11.key.keysym.sym = SDLK_F11;
  push(f11);
  rt->frame(window->nextFrameDelta());
  EXPECT_TRUE(window->fullscreen());
  {
    std::ifstream in(playerSettings);
    // The extra parentheses around the first iterator make this a variable; without them it would
    // parse as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search is for exact text, so the space after the colon in the saved file matters.
    EXPECT_NE(text.find("\"fullscreen\": true"), std::string::npos) << text;
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  rt->frame(window->nextFrameDelta());
  EXPECT_TRUE(rt->quitRequested());
  // The runtime goes first, while the assets root and the temporary folder it was built on are
  // still in place.
  rt.reset();
  sky::setAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
}

TEST(RenderSmoke, ScreenshotUnderXvfb) {
  // Keeps a child process from starting a child of its own.
  if (std::getenv("SKYHOP_SMOKE_OUT")) GTEST_SKIP() << "already the child";
  if (!skytest::xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
  skytest::SceneDir dir;
  const std::string png = (dir.path() / "shot.png").string();
  const int status = skytest::runSelfUnderXvfb("RenderSmokeChild.*", {"SKYHOP_SMOKE_OUT=" + png});
  // A failed check in the child gives a non-zero status, so the event checks count towards this
  // test as well.
  ASSERT_EQ(status, 0) << "the drawing child failed";

  int w = 0, h = 0, comp = 0;
  // Four channels are requested whatever the file holds, so the pixel arithmetic below can rely on
  // 4 bytes a pixel.
  unsigned char* img = stbi_load(png.c_str(), &w, &h, &comp, 4);
  ASSERT_NE(img, nullptr) << "no screenshot at " << png;
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  auto at = [&](int x, int y) { return img + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4; };
  // Not blank: many colours over the picture.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) {
      const unsigned char* p = at(x, y);
      // Keeps the top 5 bits of each channel, so shades within the same step of 8 count as one
      // colour. White gives 31 three times, packed as 32767.
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(colours.size(), 50u);
  // Text: white glyph pixels on the dark panel (top-left, 20..540 x 20..140).
  int white = 0, dark = 0;
  for (int y = 20; y < 140; ++y)
    for (int x = 20; x < 540; ++x) {
      const unsigned char* p = at(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
      // The panel colour #101018 is 16, 16, 24, well under the limit. Blended glyph edges fall
      // between the two limits and count as neither.
      if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++dark;
    }
  EXPECT_GT(white, 500);
  EXPECT_GT(dark, 10000);
  // The panel's corners are rounded: its very corner shows the sky, a
  // little way in it is the panel.
  auto lum = [&](int x, int y) {
    // The plain sum of three channels runs from 0 to 765; the panel's own colour gives 56.
    const unsigned char* p = at(x, y);
    return p[0] + p[1] + p[2];
  };
  EXPECT_GT(lum(21, 21), 150);
  EXPECT_LT(lum(30, 30), 120);
  // The button casts a soft shadow just below its bottom edge (y 690).
  EXPECT_LT(lum(1140, 693) + 20, lum(1140, 714));
  // The red box on the left third, the picture in the top-right corner.
  int red = 0;
  for (int y = 200; y < 560; ++y)
    for (int x = 0; x < 430; ++x) {
      const unsigned char* p = at(x, y);
      // The red limit is far below the box's own 224, which leaves room for shaded faces.
      if (p[0] > 90 && p[1] < 60 && p[2] < 60) ++red;
    }
  EXPECT_GT(red, 2000);
  // The icon is 16 pixels wide and 20 from the top and right edges, so it covers x 1244..1260 and
  // y 20..36; this is its middle.
  const unsigned char* icon = at(1280 - 28, 28);
  EXPECT_GT(icon[0], 200);
  EXPECT_GT(icon[2], 200);
  stbi_image_free(img);
  // Failed EXPECTs do not stop the test, so a picture that missed a check can still be kept for a
  // look.
  if (const char* keep = std::getenv("SKYHOP_SMOKE_KEEP"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
