// The first level's signs: each shows its hint while the runner passes it,
// worded for the device in use, and the hint is gone between signs.
#include <gtest/gtest.h>

#include "engine/core/virtual_input.h"
#include "game/level/sign.h"
#include "platform/ui.h"
#include "tests/level/level_rig.h"

namespace {

using Device = sky::VirtualInput::Device;

// Runs right until the character reaches x, then returns the hint shown
// (empty when the hint is hidden).
std::string hintAt(leveltest::LevelRig& rig, float x) {
  for (int i = 0; i < 600 && rig.find("Player")->position().x < x; ++i) rig.frame();
  sky::SceneObject* hint = rig.find("Canvas/Hint");
  EXPECT_NE(hint, nullptr);
  return hint && hint->activeInHierarchy() ? hint->get<sky::TextLabel>()->text : "";
}

TEST(LevelSigns, ShowTheirHintNearbyForTheDeviceInUse) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  rig.onInput([] { leveltest::holdAxis(1.0f); });
  sky::VirtualInput::instance().noteDevice(Device::kNone);
  rig.open();
  rig.frame();
  EXPECT_EQ(hintAt(rig, 0.5f), "Hold Right or D to run");  // before any input: the keyboard's words
  EXPECT_EQ(hintAt(rig, 5.5f), "");
  sky::VirtualInput::instance().noteDevice(Device::kGamepad);
  EXPECT_NE(hintAt(rig, 9.0f).find("checkpoint"), std::string::npos);  // no gamepad words: the keyboard's
  sky::VirtualInput::instance().noteDevice(Device::kTouch);
  EXPECT_EQ(hintAt(rig, 14.0f), "Tap JUMP to jump");
  sky::VirtualInput::instance().noteDevice(Device::kNone);
}

}  // namespace
