// Virtual input from scripts, keyboard and gamepad events, bindings, and
// record-and-replay, through the headless runtime.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/loop/sdl_events.h"
#include "engine/loop/settings.h"
#include "engine/systems/user_settings.h"
#include "engine/input/gamepad_mappings.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/script_player.h"
#include "engine/core/virtual_input.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene_loader.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

using sky::VirtualInput;

// What the game sees of the input, one entry per frame hook.
struct Seen {
  float axis;
  // down and up are true for the one frame of the edge, while held is the state. A press and
  // release within one frame sets all three. keyF and keyEsc are press edges of raw keys, not
  // their held state.
  bool down, held, up, keyF, keyEsc;
  // The axis is compared exactly, with no tolerance, so replays have to give back the same float.
  bool operator==(const Seen&) const = default;
};
// The runtime creates the watcher from the scene file, so a test has no pointer to it and reads
// its entries from this shared list. The list outlives runtimes and tests, so it has to be cleared
// before each sequence that is compared.
std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}

class InputWatcher : public sky::Component {
 public:
  void onFrame() override {
    using namespace sky::input;
    // The values follow the order of Seen's fields: axis, down, held, up, F, Escape.
    seen().push_back(
        {axis(kHorizontal), buttonDown(kJump), button(kJump), buttonUp(kJump), keyDown("F"), keyDown("Escape")});
  }
};

// Moves its object from the input, so that the state hash follows the input.
class InputMover : public sky::Component {
 public:
  // Each input changes the position by its own amount, so a lost or extra edge changes the state
  // hash. A jump pressed and released in one frame adds 1 and takes 0.25, which leaves y 0.75
  // higher.
  void onFrame() override {
    using namespace sky::input;
    sky::Vec3 p = object().position();
    p.x += axis(kHorizontal) * sky::gameClock().deltaTime() * 5.0f;
    if (buttonDown(kJump)) p.y += 1.0f;
    if (buttonUp(kJump)) p.y -= 0.25f;
    if (keyDown("F")) p.z += 0.5f;
    object().setPosition(p);
  }
};

// Game logic that changes scenes on fixed frames, in both scenes.
class SceneHopper : public sky::Component {
 public:
  // The hopper is in both scene files because the one in Main does not live on in Other, and the
  // second load has to come from there. Other has no watcher or mover, so frames spent in it add
  // nothing to seen().
  void onFrame() override {
    const auto f = sky::gameClock().frameCount();
    if (f == 22) sky::sceneLoader().load("Other");
    if (f == 25) sky::sceneLoader().load("Main");
  }
};

// Lets gtest print the fields when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{axis " << s.axis << " down " << s.down << " held " << s.held << " up " << s.up << " F " << s.keyF
           << " Esc " << s.keyEsc << "}";
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types have to be registered before a scene is opened, because the scene files name them
    // by these strings.
    sky::typeRegistry().component<InputWatcher>("InputWatcher");
    sky::typeRegistry().component<InputMover>("InputMover");
    sky::typeRegistry().component<SceneHopper>("SceneHopper");
    seen().clear();
    // The roster lists Main first, so openFirst(0) starts there, and it makes Other known to the
    // hopper's load.
    dir.roster({"Main", "Other"});
    dir.write("Main.json", R"({"objects": [{"name": "W", "components": [{"type": "InputWatcher"}]},
                                          {"name": "M", "components": [{"type": "InputMover"}]},
                                          {"name": "H", "components": [{"type": "SceneHopper"}]}]})");
    dir.write("Other.json", R"({"objects": [{"name": "H", "components": [{"type": "SceneHopper"}]}]})");
  }

  // Opens the first scene without an input system, for a test that adds its own.
  std::unique_ptr<sky::Runtime> open() {
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }

  // A runtime driven by a script, with the input stage installed.
  std::unique_ptr<sky::Runtime> scripted(const std::string& text, const std::string& record = "") {
    std::string err;
    auto cmds = sky::parseInputScript(text, "test.txt", &err);
    EXPECT_TRUE(cmds) << err;
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    auto player = std::make_unique<sky::ScriptPlayer>(std::move(*cmds), "test.txt");
    // The runtime takes ownership of the player below, so a plain pointer is kept to hand to the
    // input system. It is valid as long as the runtime holds the player.
    sky::ScriptPlayer* p = player.get();
    rt->addSystem(std::move(player));
    auto sys = sky::makeInputSystem(*rt, sky::Settings::empty(), p, record, &err);
    EXPECT_TRUE(sys) << err;
    // The player is added before the input system that reads from it, and both before the scene
    // opens, so the first frame already has its input.
    rt->addSystem(std::move(sys));
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }

  // A runtime reading devices (events go through dispatchSdlEvent).
  std::unique_ptr<sky::Runtime> withDevices(const sky::Settings& settings = sky::Settings::empty(),
                                            const std::string& record = "") {
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::string err;
    // The null script player makes the system read devices. With a record path, what it reads is
    // also written to that file.
    auto sys = sky::makeInputSystem(*rt, settings, nullptr, record, &err);
    EXPECT_TRUE(sys) << err;
    if (sys) rt->addSystem(std::move(sys));
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }

  skytest::SceneDir dir;
};

// Fills in the type, state, repeat flag and key symbol, and leaves the rest zero. No scancode is
// set, so bindings have to be matched by the symbol.
SDL_Event keyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  return e;
}
// which is the instance id SDL gives an opened pad. The tests use made-up ids, so the input system
// has to accept events from a pad it has not opened.
SDL_Event padButton(int which, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(b);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
// value is SDL's signed 16-bit range, -32768 to 32767.
SDL_Event padAxis(int which, SDL_GameControllerAxis a, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(a);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}
SDL_Event padRemoved(int which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}
// Hands the event straight to the dispatcher without SDL's queue, so it is taken in before the
// next frame, in the order sent.
void send(const SDL_Event& e) { sky::dispatchSdlEvent(e); }

constexpr Seen kNone{0, false, false, false, false, false};

// frames holds what is expected from the first frame on, and its length also sets how many frames
// the case runs.
struct ScriptCase {
  const char* name;
  const char* script;
  std::vector<Seen> frames;
};

TEST_F(Input, ScriptCommandsGiveEdgesOnTheRightFrames) {
  // A wait counts frames from the command before it. In "down then up" the press falls in frame 1
  // and +3 puts the release in frame 4, so Jump is held for frames 1 to 3. A tap is let go in the
  // frame after it. With a second tap in that frame, the old release and the new press meet, and
  // down, held and up are all true.
  const std::vector<ScriptCase> cases = {
      {"tap", "tap Jump\n", {{0, true, true, false, false, false}, {0, false, false, true, false, false}, kNone}},
      {"down then up",
       "down Jump\n+3 up Jump\n",
       {{0, true, true, false, false, false},
        {0, false, true, false, false, false},
        {0, false, true, false, false, false},
        {0, false, false, true, false, false},
        kNone}},
      {"down and up in one frame", "down Jump\nup Jump\n", {{0, true, true, true, false, false}, kNone}},
      {"tap on two frames in a row",
       "tap Jump\n+1 tap Jump\n",
       {{0, true, true, false, false, false},
        {0, true, true, true, false, false},
        {0, false, false, true, false, false}}},
      {"down after a tap keeps it held",
       "tap Jump\n+1 down Jump\n",
       {{0, true, true, false, false, false},
        {0, true, true, true, false, false},
        {0, false, true, false, false, false}}},
      {"hold until changed",
       "hold Horizontal -1\n+2 hold Horizontal 0.5\n+1 hold Horizontal 0\n",
       {{-1, false, false, false, false, false},
        {-1, false, false, false, false, false},
        {0.5f, false, false, false, false, false},
        kNone}},
      {"raw keys go down for one frame",
       "key F\n+1 key Escape\n",
       {{0, false, false, false, true, false}, {0, false, false, false, false, true}, kNone}},
      {"first wait counts from the first frame",
       "+2 tap Jump\n",
       {kNone, kNone, {0, true, true, false, false, false}, {0, false, false, true, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own runtime, but the list is shared, so the entries of the case before
    // have to go.
    seen().clear();
    auto rt = scripted(c.script);
    rt->runFrames(static_cast<int>(c.frames.size()));
    EXPECT_EQ(seen(), c.frames);
  }
}

TEST_F(Input, RawKeyHeldReadsFromTheScriptSourceToo) {
  auto rt = scripted("key F\n");
  rt->frame();
  EXPECT_TRUE(sky::input::key("F"));
  // The script's key command holds the key for a single frame, so the state is gone without a
  // release command.
  rt->frame();
  EXPECT_FALSE(sky::input::key("F"));
}

TEST_F(Input, KeyboardEventsFollowTheDefaultBindings) {
  auto rt = withDevices();
  // The opening frame is run and its entry dropped, so the entries below begin with the first
  // event.
  rt->frame();
  seen().clear();

  send(keyEvent(SDLK_SPACE, true));
  rt->frame();
  send(keyEvent(SDLK_SPACE, true, /*repeat=*/true));  // auto-repeat is no new press
  rt->frame();
  send(keyEvent(SDLK_SPACE, false));
  rt->frame();
  EXPECT_EQ(seen(), (std::vector<Seen>{{0, true, true, false, false, false},
                                       {0, false, true, false, false, false},
                                       {0, false, false, true, false, false}}));

  // W is Jump too, and a press and release between two frames still counts.
  seen().clear();
  send(keyEvent(SDLK_w, true));
  send(keyEvent(SDLK_w, false));
  rt->frame();
  // held is true although the key is up again by the time the frame runs. Game code that polls
  // button() would miss the tap otherwise.
  EXPECT_EQ(seen().back(), (Seen{0, true, true, true, false, false}));

  // Axis: arrows and A/D; opposite keys cancel; the other key still holds.
  struct Step {
    SDL_Keycode key;
    bool down;
    float axis;
  };
  // Left alone gives -1, D with it cancels to 0, and letting go of Left leaves D's 1. Right added
  // to D still gives 1, not 2, and stays 1 when D is let go. Each step builds on the keys still
  // down from the one before, so their order matters.
  for (const Step& s :
       {Step{SDLK_LEFT, true, -1}, Step{SDLK_d, true, 0}, Step{SDLK_LEFT, false, 1}, Step{SDLK_RIGHT, true, 1},
        Step{SDLK_d, false, 1}, Step{SDLK_RIGHT, false, 0}, Step{SDLK_a, true, -1}, Step{SDLK_a, false, 0}}) {
    send(keyEvent(s.key, s.down));
    rt->frame();
    EXPECT_EQ(seen().back().axis, s.axis) << SDL_GetKeyName(s.key) << (s.down ? " down" : " up");
  }

  // Raw keys by name, whether bound or not.
  send(keyEvent(SDLK_f, true));
  rt->frame();
  EXPECT_TRUE(seen().back().keyF);
  EXPECT_TRUE(sky::input::key("F"));
  // No event comes in between. The press edge lasts one frame while the held state stays until the
  // release.
  rt->frame();
  EXPECT_FALSE(seen().back().keyF);
  EXPECT_TRUE(sky::input::key("F"));
  send(keyEvent(SDLK_f, false));
  rt->frame();
  EXPECT_FALSE(sky::input::key("F"));
  EXPECT_EQ(VirtualInput::instance().lastDevice(), VirtualInput::Device::kKeyboard);
}

TEST_F(Input, GamepadStickDeadZoneDpadSouthButtonAndUnplug) {
  auto rt = withDevices();
  rt->frame();
  seen().clear();

  // 6000 of 32767 is about 0.18.
  send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 6000));  // inside the 0.25 dead zone
  rt->frame();
  EXPECT_EQ(seen().back().axis, 0.0f);
  // A stick resting slightly off centre must not count as the player using the pad.
  EXPECT_EQ(VirtualInput::instance().lastDevice(), VirtualInput::Device::kNone);
  send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  rt->frame();
  // The raw range goes one step further down than up, so dividing by 32767 alone would give
  // slightly less than -1. The exact comparison demands -1.
  EXPECT_EQ(seen().back().axis, -1.0f);
  EXPECT_EQ(VirtualInput::instance().lastDevice(), VirtualInput::Device::kGamepad);
  send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 16384));  // half way: rescaled past the dead zone
  rt->frame();
  // Rescaling starts the axis at 0 on the edge of the dead zone and still reaches 1 at full tilt.
  // Half way gives 0.25 / 0.75, about 0.333. The tolerance is there because 16384 is not exactly
  // half of 32767.
  EXPECT_NEAR(seen().back().axis, (0.5f - 0.25f) / 0.75f, 1e-3f);
  send(padButton(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));  // the d-pad wins over the stick
  rt->frame();
  EXPECT_EQ(seen().back().axis, -1.0f);
  send(padButton(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
  // The stick is centred and the d-pad let go, so that the axis is 0 in the button checks that
  // follow.
  send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0));

  send(padButton(3, SDL_CONTROLLER_BUTTON_A, true));
  send(padButton(3, SDL_CONTROLLER_BUTTON_START, true));
  rt->frame();
  // South is Jump, and Start arrives as the raw key Escape.
  EXPECT_EQ(seen().back(), (Seen{0, true, true, false, false, true}));

  // A keyboard Space held too: letting go of the pad button keeps Jump held.
  send(keyEvent(SDLK_SPACE, true));
  send(padButton(3, SDL_CONTROLLER_BUTTON_A, false));
  rt->frame();
  // Space was pressed while Jump was already held, so there is no new down edge, and no up edge
  // either while one source still holds it. Start is still down, but its press edge has passed.
  EXPECT_EQ(seen().back(), (Seen{0, false, true, false, false, false}));
  send(keyEvent(SDLK_SPACE, false));

  // Unplugging lets go of what the pad held.
  send(padButton(3, SDL_CONTROLLER_BUTTON_A, true));
  send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  rt->frame();
  EXPECT_EQ(seen().back().axis, 1.0f);
  send(padRemoved(3));
  rt->frame();
  // Removal centres the axis and gives Jump a proper up edge, so game code waiting for the release
  // is not left hanging.
  EXPECT_EQ(seen().back(), (Seen{0, false, false, true, false, false}));
  // No release was sent for Start after its press above, so the removal alone has to let go of
  // Escape.
  EXPECT_FALSE(sky::input::key("Escape"));
}

// Real SDL devices: a virtual pad SDL has no mapping for becomes usable
// through the player's mappings file, and a pad plugged in mid-run works on
// the next frame.
TEST_F(Input, MappingsFileMakesUnknownPadsUsableAndHotPlugWorksAtOnce) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  // The virtual pad has 2 axes, 4 buttons and no hats, enough for the mapping line below.
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
  ASSERT_GE(first, 0) << SDL_GetError();
  EXPECT_FALSE(SDL_IsGameController(first));
  // 32 hex digits and the closing null.
  std::array<char, 33> guid{};
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first), guid.data(), static_cast<int>(guid.size()));
  // Mapping lines carry the GUID without the name checksum SDL keeps in bytes 2-3.
  for (int i = 4; i < 8; ++i) guid[static_cast<std::size_t>(i)] = '0';
  // The four lines cover a comment, a mapping for another platform, a line that is no mapping, and
  // a good one with leading blanks and a Windows line ending. The GUID comes from the device,
  // since the mapping has to match what this SDL reports.
  const std::string mappings =
      dir.write("gamepads.txt",
                "# pads of my own\n"
                "03000000000000000000000000000000,Other system pad,a:b0,platform:Windows,\n"
                "not a mapping\n"
                "  " +
                    std::string(guid.data()) + ",Hopper Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux\r\n");
  std::vector<std::string> warnings;
  EXPECT_EQ(sky::loadGamepadMappings(mappings, &warnings), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("gamepads.txt:3: not a gamepad mapping"), std::string::npos) << warnings[0];
  EXPECT_TRUE(SDL_IsGameController(first));
  // A missing file is normal for a player without own mappings, so it gives 0 and no warning.
  EXPECT_EQ(sky::loadGamepadMappings((dir.path() / "none.txt").string(), &warnings), 0);
  EXPECT_EQ(warnings.size(), 1u);

  {
    // The inner scope destroys the runtime and its input system before the pad is detached and the
    // joystick subsystem shut down.
    auto rt = open();
    rt->addSystem(std::make_unique<sky::InputSystem>(sky::Bindings::defaults(), nullptr, true));
    // Unlike send(), this drains SDL's real queue before the frame. Polling also updates the
    // joysticks, which turns the virtual pad's state into events.
    auto frame = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) sky::dispatchSdlEvent(e);
      rt->frame();
    };
    // SDL finds a joystick by instance id only if it has been opened, so a non-null result shows
    // that the input system opened the pad. The test itself does not open it.
    auto joystick = [](int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); };
    frame();
    SDL_Joystick* a = joystick(first);
    ASSERT_NE(a, nullptr) << "the pad present at start was not opened";
    SDL_JoystickSetVirtualButton(a, 0, SDL_PRESSED);
    frame();
    EXPECT_TRUE(seen().back().held);
    SDL_JoystickSetVirtualButton(a, 0, SDL_RELEASED);
    frame();
    EXPECT_FALSE(seen().back().held);

    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(second, 0) << SDL_GetError();
    // One frame takes in the device-added event and opens the pad. Its button can be used from the
    // next frame on.
    frame();
    SDL_Joystick* b = joystick(second);
    ASSERT_NE(b, nullptr) << "the pad plugged in during play was not opened";
    SDL_JoystickSetVirtualButton(b, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(b, 0, -32768);
    frame();
    EXPECT_EQ(seen().back(), (Seen{-1.0f, true, true, false, false, false}));
    SDL_JoystickDetachVirtual(second);
    frame();
    // The pad was detached with its button and stick still set, so the up edge and the zero axis
    // come from the removal.
    EXPECT_EQ(seen().back(), (Seen{0, false, false, true, false, false}));
  }
  SDL_JoystickDetachVirtual(first);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(Input, BindingsFromSettingsReplaceTheEntriesTheyName) {
  // Jump moves to Up and the pad's B, Fire to Left Ctrl, and the axis to J and L. A null padAxis
  // takes the stick off the axis. Key names are given here in lower case as well, as with "up".
  const std::string path = dir.write("settings.json", R"({"bindings": {
      "buttons": {"Jump": {"keys": ["up"], "pad": ["b"]}, "Fire": {"keys": ["Left Ctrl"]}},
      "axes": {"Horizontal": {"negative": ["j"], "positive": ["l"], "padAxis": null}},
      "padKeys": {"back": "Escape"}, "deadZone": 0.5}})");
  std::string err;
  auto settings = sky::Settings::load(path, &err);
  ASSERT_TRUE(settings) << err;
  auto rt = withDevices(*settings);
  rt->frame();
  seen().clear();

  send(keyEvent(SDLK_SPACE, true));
  send(keyEvent(SDLK_LEFT, true));
  // Full tilt, well past the 0.5 dead zone, so a zero axis shows that the stick is off and not
  // just inside the zone.
  send(padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, -32767));
  send(padButton(0, SDL_CONTROLLER_BUTTON_START, true));
  rt->frame();
  EXPECT_EQ(seen().back(), kNone) << "default bindings replaced";

  send(keyEvent(SDLK_UP, true));
  send(keyEvent(SDLK_l, true));
  send(keyEvent(SDLK_LCTRL, true));
  send(padButton(0, SDL_CONTROLLER_BUTTON_BACK, true));
  rt->frame();
  // Space, Left, the stick and Start are still down from the step before and still add nothing. Up
  // gives Jump, L the axis and Back the Escape key.
  EXPECT_EQ(seen().back(), (Seen{1, true, true, false, false, true}));
  EXPECT_TRUE(sky::input::buttonDown("Fire"));
}

TEST_F(Input, BadBindingsNameTheFileAndTheField) {
  struct Bad {
    const char* json;
    const char* expected;
  };
  // Each expected text is the JSON path of the bad field and the start of the reason. The cases
  // cover unknown names, wrong types, a number out of range and keys that do not belong there.
  const std::vector<Bad> cases = {
      {R"({"bindings": {"buttons": {"Jump": {"keys": ["Spcae"]}}}})",
       ": /bindings/buttons/Jump/keys/0: unknown key name 'Spcae'"},
      {R"({"bindings": {"buttons": {"Jump": {"pad": ["z"]}}}})",
       ": /bindings/buttons/Jump/pad/0: unknown gamepad button 'z'"},
      {R"({"bindings": {"axes": {"Horizontal": {"padAxis": "sideways"}}}})",
       ": /bindings/axes/Horizontal/padAxis: expected"},
      {R"({"bindings": {"axes": {"Horizontal": {"left": ["A"]}}}})", ": /bindings/axes/Horizontal/left: unknown key"},
      {R"({"bindings": {"deadZone": 1.5}})", ": /bindings/deadZone: expected a number from 0 to below 1"},
      {R"({"bindings": {"buttons": {"Big Jump": {"keys": []}}}})",
       ": /bindings/buttons/Big Jump: a name must be one word"},
      {R"({"bindings": {"keys": {}}})", ": /bindings/keys: unknown key"},
      {R"({"bindings": {"padKeys": {"start": 5}}})", ": /bindings/padKeys/start: expected a key name"},
  };
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  for (const auto& c : cases) {
    const std::string path = dir.write("bad.json", c.json);
    std::string err;
    auto settings = sky::Settings::load(path, &err);
    // Loading succeeds for every case. The bindings are checked later, when the input system is
    // made from them.
    ASSERT_TRUE(settings) << err;
    // Cleared so that the message checked below comes from makeInputSystem.
    err.clear();
    EXPECT_EQ(sky::makeInputSystem(*rt, *settings, nullptr, "", &err), nullptr) << c.json;
    EXPECT_NE(err.find(path + c.expected), std::string::npos) << err;
  }
  std::string err;
  // The recording is opened when the system is made, so a path that cannot be written fails at the
  // start and not after the session has been played.
  EXPECT_EQ(
      sky::makeInputSystem(*rt, sky::Settings::empty(), nullptr, (dir.path() / "no/such/dir/rec.txt").string(), &err),
      nullptr);
  EXPECT_NE(err.find("rec.txt: cannot write the input recording"), std::string::npos) << err;
}

// A file that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string readRecording(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Input, RecordedDeviceInputReplaysToTheSameState) {
  const std::string rec = (dir.path() / "rec.txt").string();
  const int frames = 40;
  std::uint64_t recorded = 0;
  std::vector<Seen> original;
  {
    auto rt = withDevices(sky::Settings::empty(), rec);
    seen().clear();
    // Counts from 1, so the case labels are frame numbers, and each event is sent just before its
    // frame runs.
    for (int f = 1; f <= frames; ++f) {
      // The cases mix sources. In frame 5 the stick is pushed left while Right is held, and the
      // key's 1 stands. Once Right is let go in frame 9, -20000 gives about -0.48: 0.61 less 0.25,
      // divided by 0.75. In frame 30 Space goes down, up and down again, so all three Jump flags
      // are true and it stays held.
      switch (f) {
        case 3: send(keyEvent(SDLK_RIGHT, true)); break;
        case 5: send(padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, -20000)); break;  // smaller than the key: no change
        case 8: send(keyEvent(SDLK_SPACE, true)); break;
        case 9: send(keyEvent(SDLK_RIGHT, false)); break;  // the stick now reads
        case 12: send(keyEvent(SDLK_SPACE, false)); break;
        case 15:
          send(keyEvent(SDLK_w, true));  // press and release between two frames
          send(keyEvent(SDLK_w, false));
          break;
        case 20: send(keyEvent(SDLK_f, true)); break;
        case 26: send(keyEvent(SDLK_f, false)); break;
        case 27: send(padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0)); break;
        case 30:
          send(keyEvent(SDLK_SPACE, true));
          send(keyEvent(SDLK_SPACE, false));
          send(keyEvent(SDLK_SPACE, true));
          break;
        case 33: send(keyEvent(SDLK_ESCAPE, true)); break;
        default: break;
      }
      rt->frame();
    }
    // Hash and entries are taken before the run ends, at the same point where the replay's are
    // read.
    recorded = rt->stateHash();
    original = seen();
    // The run is ended before its recording is read back below.
    rt->endRun();
  }
  const std::string text = readRecording(rec);
  EXPECT_NE(text.find("scene Main\n"), std::string::npos) << text;
  // Right went down in frame 3, two frames after the first, hence +2.
  EXPECT_NE(text.find("+2 hold Horizontal 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("scene Other\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key F\n"), std::string::npos) << text;

  seen().clear();
  auto rt = scripted(text);
  rt->runFrames(frames);
  EXPECT_EQ(seen(), original) << text;
  // The hash also covers the object the mover pushes, so a difference in timing shows even where
  // the entries look alike.
  EXPECT_EQ(rt->stateHash(), recorded) << text;
  auto* player = rt->system<sky::ScriptPlayer>();
  ASSERT_NE(player, nullptr);
  // The comparison could also pass with commands left over at the end, so the player has to have
  // used them all, and without a failure.
  EXPECT_TRUE(player->finished());
  EXPECT_TRUE(player->failure().empty()) << player->failure();
}

TEST_F(Input, RecordingAScriptedRunReplaysTheSame) {
  // The script packs in the hard cases: taps on neighbouring frames, a raw key beside a press, and
  // a press and release in one frame. The fractions 0.75 and -0.3333 have to survive being written
  // as text and read back to the same float.
  const std::string script =
      "hold Horizontal 0.75\n+4 tap Jump\n+1 tap Jump\n+6 down Jump\nkey F\n+2 hold Horizontal -0.3333\n"
      "+3 up Jump\n+1 down Jump\nup Jump\n+5 hold Horizontal 0\n";
  const std::string rec = (dir.path() / "rec2.txt").string();
  std::uint64_t first = 0;
  std::vector<Seen> original;
  {
    seen().clear();
    auto rt = scripted(script, rec);
    // The waits add up to 22, so the last command falls in frame 23. Thirty frames take in all of
    // them and both scene changes.
    rt->runFrames(30);
    first = rt->stateHash();
    original = seen();
    rt->endRun();
  }
  seen().clear();
  auto rt = scripted(readRecording(rec));
  rt->runFrames(30);
  EXPECT_EQ(seen(), original) << readRecording(rec);
  EXPECT_EQ(rt->stateHash(), first);
}

TEST_F(Input, OtherSystemsWriteTheirCommandsIntoTheRecordingInFrameOrder) {
  const std::string rec = (dir.path() / "rec3.txt").string();
  {
    auto rt = withDevices(sky::Settings::empty(), rec);
    auto* input = rt->system<sky::InputSystem>();
    ASSERT_NE(input, nullptr);
    // A recorder exists because a record path was given.
    ASSERT_NE(input->recorder(), nullptr);
    rt->runFrames(3);
    // It is written between frames, ahead of the press that the next frame records, so it has to
    // come before "down Jump" in the file.
    input->recorder()->command("click Canvas/Play");  // routed in frame 4's input stage
    send(keyEvent(SDLK_SPACE, true));
    rt->frame();
    rt->runFrames(2);
    send(keyEvent(SDLK_SPACE, false));
    rt->frame();
    rt->endRun();
  }
  // The whole file is compared. Three idle frames put the click in frame 4. The press shares that
  // frame and so has no wait of its own, and it is written both as Jump and as the raw key. The
  // release comes in frame 7, three later.
  EXPECT_EQ(readRecording(rec),
            "# input recorded by skyhop --record; replay with --input\n"
            "scene Main\n+3 click Canvas/Play\ndown Jump\nkey Space\n+3 up Jump\n");
}

using skytest::GameRun;
using skytest::runGame;

// Takes the last state in the output, up to the end of its line, or an empty string if there is
// none.
std::string stateLine(const std::string& out) {
  const auto at = out.rfind("state ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The game binary on the first level: a recorded session fed back gives the
// same final state.
TEST_F(Input, GameBinaryReplaysItsRecordingToTheSameState) {
  const std::string script = dir.write("play.txt",
                                       "scene Level01\nhold Horizontal 1\n+30 tap Jump\n+10 tap Jump\n"
                                       "+20 hold Horizontal -0.5\n+15 key F\n+20 hold Horizontal 0\n"
                                       "+5 down Jump\n+12 up Jump\n");
  const std::string rec = (dir.path() / "rec.txt").string();
  // Each run gets its own store, so that progress saved by one cannot change the state of the
  // next.
  auto store = [&](const char* n) { return (dir.path() / n).string(); };
  const std::string common = "--headless --scene Level01 --trace --frames 200 --store ";
  GameRun first = runGame(common + store("a.db") + " --input " + script + " --record " + rec);
  ASSERT_EQ(first.status, 0) << first.out;
  GameRun replay = runGame(common + store("b.db") + " --input " + rec);
  ASSERT_EQ(replay.status, 0) << replay.out;
  // A run without input is the control. If the state line did not depend on input, the replay
  // would match whatever it did.
  GameRun idle = runGame(common + store("c.db"));
  // Two missing state lines would be equal empty strings and pass the comparison below.
  ASSERT_FALSE(stateLine(first.out).empty()) << first.out;
  EXPECT_EQ(stateLine(replay.out), stateLine(first.out)) << readRecording(rec);
  EXPECT_NE(stateLine(idle.out), stateLine(first.out)) << "the input moved the player";

  GameRun bad = runGame(common + store("d.db") + " --record " + (dir.path() / "no/such/dir/r.txt").string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("r.txt: cannot write the input recording"), std::string::npos) << bad.out;
}

// A key bound in the settings panel's controls: pressed once the row is
// chosen, saved in the player's file, read back at the next start, and it
// plays there while the old key no longer does.
TEST_F(Input, AKeyReboundInTheSettingsPanelSurvivesARestartAndPlays) {
  // Points the game at a settings folder inside the test's own directory. The trailing space
  // separates it from the command it is put in front of.
  const std::string env = "XDG_CONFIG_HOME=" + (dir.path() / "cfg").string() + " ";
  const std::string file = (dir.path() / "cfg/skyhop/settings.json").string();
  const std::string keys = "Canvas/SettingsPanel/OptionsPanel/KeysPanel/";
  // Each row is clicked first and given its key two frames later. The rows for Jump, Fire and
  // Pause get a new key, while the one for Left gets Escape.
  const std::string script =
      dir.write("bind.txt",
                "scene MainMenu\n+2 click Canvas/Settings\n+2 click Canvas/SettingsPanel/Options\n"
                "+2 click Canvas/SettingsPanel/OptionsPanel/Controls\n+2 click " +
                    keys +
                    "JumpKey\n+2 key K\n"
                    "+2 click " +
                    keys +
                    "LeftKey\n+2 key Escape\n"  // Escape keeps the old key
                    "+2 click " +
                    keys + "FireKey\n+2 key G\n+2 click " + keys + "PauseKey\n+2 key P\n");
  const skytest::GameRun r =
      skytest::runGame("--headless --input " + script + " --store " + (dir.path() / "p.db").string(), env);
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  const nlohmann::json saved = nlohmann::json::parse(ss.str());
  // The list holds K alone: rebinding replaces the old keys and does not add to them.
  EXPECT_EQ(saved["bindings"]["buttons"]["Jump"]["keys"], nlohmann::json::parse(R"(["K"])"));
  EXPECT_EQ(saved["bindings"]["axes"]["Horizontal"]["negative"], nlohmann::json::parse(R"(["Left", "A"])"));
  EXPECT_EQ(saved["bindings"]["buttons"]["Fire"]["keys"], nlohmann::json::parse(R"(["G"])"));
  EXPECT_EQ(saved["bindings"]["buttons"]["Pause"]["keys"], nlohmann::json::parse(R"(["P"])"));
  // A new key leaves the gamepad button of the same action in place.
  EXPECT_EQ(saved["bindings"]["buttons"]["Pause"]["pad"], nlohmann::json::parse(R"(["start"])"));

  std::vector<std::string> warnings;
  std::string err;
  // Reads the very file the game wrote, so the next part shows that the saved form is also
  // accepted on loading.
  const auto settings = sky::loadRunSettings({"", file, false}, &warnings, &err);
  ASSERT_TRUE(settings) << err;
  EXPECT_TRUE(warnings.empty());
  auto rt = withDevices(*settings);
  rt->frame();
  auto& vin = sky::VirtualInput::instance();
  send(keyEvent(SDLK_k, true));
  rt->frame();
  EXPECT_TRUE(vin.button("Jump"));
  send(keyEvent(SDLK_k, false));
  send(keyEvent(SDLK_SPACE, true));
  rt->frame();
  // K was let go and Space pressed before the same frame, so Jump could be held here through Space
  // alone.
  EXPECT_FALSE(vin.button("Jump")) << "Space no longer jumps";
  send(keyEvent(SDLK_SPACE, false));
  send(keyEvent(SDLK_LEFT, true));
  rt->frame();
  // Left was the row cancelled with Escape, so its default key still has to move the runner.
  EXPECT_EQ(vin.axis("Horizontal"), -1.0f);
  send(keyEvent(SDLK_LEFT, false));
  send(keyEvent(SDLK_g, true));
  send(keyEvent(SDLK_ESCAPE, true));
  rt->frame();
  EXPECT_TRUE(vin.buttonDown("Fire"));
  // G and Escape go down before the same frame. Fire's edge shows that the frame took in the
  // events, so a Pause that stays off is not just missing input.
  EXPECT_FALSE(vin.button("Pause")) << "Escape no longer pauses";
  send(keyEvent(SDLK_g, false));
  send(keyEvent(SDLK_ESCAPE, false));
  send(keyEvent(SDLK_p, true));
  rt->frame();
  EXPECT_TRUE(vin.buttonDown("Pause"));
  // Ends the runtime in this process before the game is started as its own.
  rt.reset();

  // In a level of the next start, P pauses and Escape leaves the pause menu
  // standing (clicking its button would fail on a closed menu).
  const std::string play = dir.write(
      "play.txt",
      "scene Level01\n+0.5s key P\nshown Canvas/Pause\n+0.2s key Escape\n+0.2s click Canvas/Pause/MainMenu\n");
  // Runs with the same settings folder as the first start, so the saved keys apply. The run can
  // end in MainMenu through the pause menu's button, which the script clicks after Escape.
  const skytest::GameRun p =
      skytest::runGame("--headless --scene Level01 --frames 600 --until-scene MainMenu --trace --input " + play +
                           " --store " + (dir.path() / "p.db").string(),
                       env);
  ASSERT_EQ(p.status, 0) << p.out;
  EXPECT_NE(p.out.find("scene MainMenu"), std::string::npos) << p.out;
}

}  // namespace
