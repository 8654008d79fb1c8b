#include "game/level/run_timer.h"

#include <cmath>
#include <limits>

#include "game/level/assist.h"
#include "game/level/game_manager.h"
#include "game/level/player_manager.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "game/state/last_win.h"
#include "game/state/run_marks.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/scene_loader.h"
#include "platform/store.h"
#include "platform/user_level.h"

namespace skyhop {

namespace {
// An inactive object cuts off its whole subtree, so stars under a hidden parent do not count.
std::int32_t countStars(const sky::SceneObject& o) {
  if (!o.activeInHierarchy()) return 0;
  std::int32_t n = o.compareTag(tags::kStar) ? 1 : 0;
  for (const sky::SceneObject* c : o.children()) n += countStars(*c);
  return n;
}
}  // namespace

void RunTimer::onStart() {
  run_marks::levelStarted();
  starTotal_ = 0;
  for (const sky::SceneObject* root : sky::sceneRoots(object())) starTotal_ += countStars(*root);
}

void RunTimer::onPhysicsStep() {
  if (finished_ || PlayerManager::gameOver || PlayerManager::winLevel) return;
  ++steps_;
}

void RunTimer::onFrame() {
  if (done_) return;
  // A win is kept; a level that was lost first never records one, even if
  // the finish was touched just before.
  if (PlayerManager::winLevel) {
    const GameManager* gm = GameManager::instance.get();
    const int level = sky::sceneLoader().activeBuildIndex();
    // One commit: the win, and (for the game's own levels) the marker that
    // its stars, kept in EarnedCoin since they were taken, wait to be paid.
    const bool pays = !sky::userLevelHost().playing();
    best_times::recordWin(level, milliseconds(), assist::runAssisted(),
                          {{last_win::kStars, gm ? gm->CointCount : 0},
                           {last_win::kStarTotal, starTotal_},
                           {keys::kWinUnpaid, pays ? 1 : sky::progressStore().getInt(keys::kWinUnpaid)},
                           {keys::kNextLevel, pays ? level : sky::progressStore().getInt(keys::kNextLevel)}});
    done_ = true;
  } else if (PlayerManager::gameOver) {
    done_ = true;
  }
}

void RunTimer::finishReached() {
  if (auto* t = instance.get()) t->finished_ = true;
}

std::int32_t RunTimer::milliseconds() const {
  // Capped before the cast, because converting a double beyond the int32 range is undefined.
  const double ms = std::round(static_cast<double>(steps_) * sky::GameClock::kFixedStep * 1000.0);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(ms > kMax ? kMax : ms);
}

}  // namespace skyhop
