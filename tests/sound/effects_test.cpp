// Effect sounds: a checkpoint sounds once when the character reaches it, the
// result jingles play at the start of their scenes, buttons click; none of
// them while the sound switch is off.
#include <gtest/gtest.h>

#include "engine/app/engine_types.h"
#include "engine/app/systems.h"
#include "engine/core/memory_store.h"
#include "engine/core/virtual_input.h"
#include "game/register.h"
#include "game/state/keys.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "tests/support/test_runtime.h"

namespace {

int oneShotsOf(sky::Runtime& rt, const char* path, const std::string& clip) {
  int n = 0;
  for (const auto& p : rt.scene()->find(path)->get<sky::SoundSource>()->playLog())
    if (p.kind == sky::SoundSource::Played::kOneShot && p.clip == clip) ++n;
  return n;
}

class Effects : public ::testing::TestWithParam<int> {};

TEST_P(Effects, PlayOnlyWithTheSoundSwitchOn) {
  const int sound = GetParam();
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::MemoryStore store;
  store.setInt(skyhop::keys::kSound, sound);
  {
    sky::RuntimeOptions o;
    o.store = &store;
    sky::Runtime rt(o);
    std::string err;
    ASSERT_TRUE(rt.init(&err)) << err;
    sky::CliOptions cli;
    cli.headless = true;
    ASSERT_TRUE(sky::installSystems(rt, cli, nullptr, &err)) << err;
    std::vector<sky::LoadError> errors;
    // Running right without jumping passes the first checkpoint, then
    // drops into the first gap.
    ASSERT_TRUE(rt.openFirst("Level01", errors));
    for (int i = 0; i < 400; ++i) {
      sky::VirtualInput::instance().setAxis("Horizontal", sky::VirtualInput::kScript, 1.0f);
      rt.frame();
    }
    EXPECT_EQ(oneShotsOf(rt, "Managers", "sounds/checkpoint.wav"), sound);
    EXPECT_EQ(oneShotsOf(rt, "Managers", "sounds/fall.wav") > 0, sound == 1);
    ASSERT_TRUE(rt.openFirst("WinScene", errors)) << skytest::errorsText(errors);
    rt.frame();
    EXPECT_EQ(oneShotsOf(rt, "Effects", "sounds/win.wav"), sound);
    rt.scene()->find("Canvas/MainMenu")->get<sky::UiButton>()->click();
    EXPECT_EQ(oneShotsOf(rt, "Effects", "sounds/button.wav"), sound);
  }
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, Effects, ::testing::Values(0, 1));

}  // namespace
