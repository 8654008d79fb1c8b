// Losing window focus opens a level's pause menu; Escape opens and closes it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/engine_types.h"
#include "engine/core/memory_store.h"
#include "engine/core/virtual_input.h"
#include "game/register.h"
#include "platform/clock.h"
#include "tests/support/test_runtime.h"

namespace {

// Presses what the test asks for at the input stage of the next frame.
struct Presser : sky::RuntimeSystem {
  std::function<void(sky::VirtualInput&)> next;
  void pollInput(sky::Runtime&) override {
    if (next) next(sky::VirtualInput::instance());
    next = nullptr;
  }
};

TEST(MenusPauseKeys, FocusLossPausesAndEscapeToggles) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::MemoryStore store;
  {
    sky::RuntimeOptions o;
    o.store = &store;
    sky::Runtime rt(o);
    std::string err;
    ASSERT_TRUE(rt.init(&err)) << err;
    auto* presser = static_cast<Presser*>(&rt.addSystem(std::make_unique<Presser>()));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt.openFirst("Level03", errors)) << skytest::errorsText(errors);
    rt.runFrames(5);
    auto paused = [&] { return rt.scene()->find("Canvas/Pause")->activeSelf(); };
    ASSERT_FALSE(paused());

    presser->next = [](sky::VirtualInput& in) { in.press("FocusLost", sky::VirtualInput::kDevice); };
    rt.frame();
    EXPECT_TRUE(paused());
    EXPECT_EQ(sky::gameClock().timeScale(), 0.0f);
    // Coming back does not unpause: the menu stays until the player acts.
    presser->next = [](sky::VirtualInput& in) { in.release("FocusLost", sky::VirtualInput::kDevice); };
    rt.runFrames(3);
    EXPECT_TRUE(paused());

    presser->next = [](sky::VirtualInput& in) { in.keyPress("Escape"); };
    rt.frame();
    EXPECT_FALSE(paused());
    EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
    presser->next = [](sky::VirtualInput& in) { in.keyRelease("Escape"); };
    rt.frame();
    presser->next = [](sky::VirtualInput& in) { in.keyPress("Escape"); };
    rt.frame();
    EXPECT_TRUE(paused());
  }
}

}  // namespace
