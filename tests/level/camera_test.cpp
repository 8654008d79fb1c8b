// The follow camera: clamped x and y, eased depth.
#include <gtest/gtest.h>

#include "game/level/camera_controller.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::CameraController;

// Moves a target and a camera by hand, steps frames and checks where the camera ends up. The
// fixture opens the scene and runs one frame before each test, because the offset is captured then
// and later depths are measured from it. Sideways and vertical positions reach their clamped
// values within one frame, while depth eases and so depends on where the camera stood before.
class LevelCamera : public ::testing::Test {
 protected:
  LevelCamera() : rig(leveltest::fixture("camera.json")) {
    rig.open();
    rig.frame();  // start hook captures the offset (0, 0, 10)
  }
  sky::SceneObject* cam() { return rig.find("Camera"); }
  sky::SceneObject* target() { return rig.find("Target"); }
  CameraController* cc() { return rig.get<CameraController>("Camera"); }
  leveltest::LevelRig rig;
};

TEST_F(LevelCamera, FollowsInsideItsBandsAndClampsOutside) {
  struct Case {
    float min, max, tx, ty, cx, cy;
  };
  // The x band comes from each row, while the y band stays 4 to 6: a target at 2 gives 4 and one
  // at 9 gives 6.
  const Case cases[] = {
      {-6.5f, 40.0f, 3.0f, 5.0f, 3.0f, 5.0f},  // inside: exact, no offset
      {-6.5f, 40.0f, -10.0f, 2.0f, -6.5f, 4.0f},  // below both bands
      {-6.5f, 40.0f, 55.0f, 9.0f, 40.0f, 6.0f},  // above both bands
      {-6.5f, 40.0f, 12.25f, 4.5f, 12.25f, 4.5f},
      {0.0f, -5.0f, -3.0f, 5.0f, 0.0f, 5.0f},  // max below min: below min gives min...
      {0.0f, -5.0f, 2.0f, 5.0f, -5.0f, 5.0f},  // ...anything else gives max
      {0.0f, -5.0f, -10.0f, 5.0f, 0.0f, 5.0f},
  };
  for (const Case& c : cases) {
    cc()->min = c.min;
    cc()->max = c.max;
    target()->setPosition({c.tx, c.ty, 0.0f});
    rig.frame();
    EXPECT_FLOAT_EQ(cam()->position().x, c.cx) << c.tx << " in [" << c.min << ", " << c.max << "]";
    EXPECT_FLOAT_EQ(cam()->position().y, c.cy) << c.ty;
    EXPECT_FLOAT_EQ(cam()->position().z, 10.0f);
  }
}

TEST_F(LevelCamera, DepthClosesFifteenPercentOfTheGapEachFrame) {
  EXPECT_FLOAT_EQ(cc()->offset().z, 10.0f);
  cam()->setPosition({0.0f, 5.0f, 20.0f});
  rig.frame();
  // The gap of 10 shrinks by 1.5 to give 18.5, then the remaining 8.5 shrinks by 1.275 to give
  // 17.225.
  EXPECT_NEAR(cam()->position().z, 18.5f, 1e-5f);
  rig.frame();
  EXPECT_NEAR(cam()->position().z, 17.225f, 1e-5f);
  rig.frames(200);
  EXPECT_NEAR(cam()->position().z, 10.0f, 1e-4f);
}

TEST_F(LevelCamera, SmoothSpeedIsClampedBeforeUse) {
  struct Case {
    float smooth, z;
  };
  // The speed is held to 0 to 1: 0 and -1 leave the camera at 20, 1 and 2.5 close the whole gap to
  // 13, and 0.5 closes half of 7, giving 16.5.
  const Case cases[] = {{0.0f, 20.0f}, {-1.0f, 20.0f}, {1.0f, 13.0f}, {2.5f, 13.0f}, {0.5f, 16.5f}};
  for (const Case& c : cases) {
    cc()->smoothSpeed = c.smooth;
    // Put back for each case, since the eased depth would otherwise carry over from the last one.
    cam()->setPosition({0.0f, 5.0f, 20.0f});
    target()->setPosition({0.0f, 5.0f, 3.0f});  // the depth to reach is 3 + 10
    rig.frame();
    EXPECT_NEAR(cam()->position().z, c.z, 1e-5f) << "smoothSpeed " << c.smooth;
  }
}

}  // namespace
