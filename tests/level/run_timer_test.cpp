// The run timer of a real level: it stops at the finish, records the time
// on the win, and records nothing when the level was lost first.
#include <gtest/gtest.h>

#include "game/level/player_manager.h"
#include "game/level/run_timer.h"
#include "game/state/best_times.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::PlayerManager;
using skyhop::RunTimer;
namespace best_times = skyhop::best_times;

TEST(LevelRunTimer, StopsAtTheFinishAndRecordsOnlyAWin) {
  for (bool lostFirst : {false, true}) {
    SCOPED_TRACE(lostFirst ? "lost before the win" : "won");
    leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
    rig.store.setInt(best_times::keyFor(1), 99999);
    rig.open();
    rig.frames(30);
    RunTimer* timer = RunTimer::instance.get();
    ASSERT_NE(timer, nullptr);
    RunTimer::finishReached();
    const std::int32_t atFinish = timer->milliseconds();
    EXPECT_GT(atFinish, 0);
    if (lostFirst) PlayerManager::gameOver = true;
    rig.frames(40);  // the win pose: the clock stays stopped
    EXPECT_EQ(timer->milliseconds(), atFinish);
    PlayerManager::winLevel = true;
    rig.frames(2);
    EXPECT_EQ(rig.stored(best_times::kLastWinTime), lostFirst ? 0 : atFinish);
    EXPECT_EQ(rig.stored(best_times::keyFor(1).c_str()), lostFirst ? 99999 : atFinish);
  }
}

}  // namespace
