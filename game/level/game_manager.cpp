/*
 * Holds a level's coin count and hearts, and publishes itself through instance in onCreate.
 * earnCoin updates count, label and store together. HeartLosed keeps no counter: it reads from the
 * scene which hearts still show, and once none does, a delayed routine sets the static
 * PlayerManager::gameOver.
 */
#include "game/level/game_manager.h"

#include "game/level/assist.h"
#include "game/level/player_manager.h"
#include "game/sound/sound_manager.h"
#include "game/state/keys.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {

void GameManager::describe(sky::TypeBuilder<GameManager>& b) {
  b.field("CoinsText", &GameManager::CoinsText)
      .field("CointCount", &GameManager::CointCount)
      .field("hearts", &GameManager::hearts)
      .op("earnCoin", &GameManager::earnCoin)
      .op("HeartLosed", &GameManager::HeartLosed);
}

void GameManager::onCreate() { instance = this; }

void GameManager::onStart() {
  if (auto* t = CoinsText.get()) t->setText(kCoinsPattern, {sky::TextArg::of(0)});
}

void GameManager::earnCoin() {
  ++CointCount;
  if (auto* sm = SoundManager::instance.get()) sm->earnCoinVoice();
  if (auto* t = CoinsText.get()) t->setText(kCoinsPattern, {sky::TextArg::of(CointCount)});
  auto& store = sky::progressStore();
  // Both keys get the running count, not a sum with what was stored: the third coin writes 3 to
  // each.
  store.setInt(keys::kEarnedCoin, CointCount);
  store.setInt(keys::kLosedEarnedCoin, CointCount);
}

// A heart that is missing from the list, or whose object is gone, is not on
// screen, so it counts as hidden.
bool GameManager::heartShown(std::size_t i) const {
  if (i >= hearts.size()) return false;
  const sky::SceneObject* o = hearts[i].get();
  return o && o->activeInHierarchy();
}

void GameManager::HeartLosed() {
  if (assist::infiniteHearts()) return;
  // All three are read before any is hidden, so one call takes one heart, first to last. Other
  // patterns, such as only the second hidden, change nothing.
  const bool a = heartShown(0), b = heartShown(1), c = heartShown(2);
  if (a && b && c) {
    hearts[0]->setActive(false);
  } else if (!a && b && c) {
    hearts[1]->setActive(false);
  } else if (!a && !b && c) {
    hearts[2]->setActive(false);
  } else if (!a && !b && !c) {
    startRoutine(gameisOver());
  }
}

sky::Routine GameManager::gameisOver() {
  co_await sky::waitSeconds(kHeartRoutineDelay);
  PlayerManager::gameOver = true;
}

}  // namespace skyhop
