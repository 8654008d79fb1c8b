#include "game/level/player_manager.h"

#include <limits>
#include <string>

#include "game/level/assist.h"
#include "game/economy/win_payout.h"
#include "game/level/player_controller.h"
#include "game/level/run_timer.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "game/state/skins.h"
#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene_loader.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/user_level.h"

namespace skyhop {

void PlayerManager::describe(sky::TypeBuilder<PlayerManager>& b) {
  b.field("TimeOutScreen", &PlayerManager::TimeOutScreen)
      .field("timeoutCountDown", &PlayerManager::timeoutCountDown)
      .field("timeoutCountDownText", &PlayerManager::timeoutCountDownText)
      .optionalField("TimerText", &PlayerManager::TimerText)
      .field("timer", &PlayerManager::timer)
      .field("PlayerCont_M", &PlayerManager::PlayerCont_M)
      .field("PlayerSkin", &PlayerManager::PlayerSkin)
      .op("addTime", &PlayerManager::addTime)
      .op("gameOverBtn", &PlayerManager::gameOverBtn);
}

void PlayerManager::onCreate() { instance = this; }

void PlayerManager::onStart() {
  winLevel = false;
  gameOver = false;
  assist::beginRun();
  timer = assist::timeLimit(timer);
  // Every way into a level takes the banner down; this keeps it down for a
  // way that forgot (it would cover the HUD and the thumb controls).
  if (auto banner = sky::adsService().lastBanner()) banner->destroy();
  // A result scene must only ever pay or show the stars of the level just
  // played, so both star keys start the level at 0.
  auto& store = sky::progressStore();
  win_payout::settle();  // the last win's stars, if the game died before paying them
  store.setInts({{keys::kEarnedCoin, 0}, {keys::kLosedEarnedCoin, 0}});

  const std::int32_t s = skins::played();
  sky::SceneObject* player = PlayerCont_M.get();
  if (s < 0 || s > 2 || !player) return;  // unknown skin: the scene's own skin stays

  const auto k = static_cast<std::size_t>(s);
  if (k < PlayerSkin.size() && PlayerSkin[k]) {
    for (auto& skin : PlayerSkin)
      if (auto* o = skin.get()) o->setActive(false);
    PlayerSkin[k]->setActive(true);
  } else {
    // Better the scene's model than an invisible character.
    sky::logWarning(sky::sceneLoader().activeName() + ": PlayerManager.PlayerSkin has no entry " + std::to_string(k) +
                    " for the chosen skin; the scene's model stays");
  }
  if (auto* pc = player->get<PlayerController>()) {
    pc->speed = kSkinSpeed[k];
    pc->jumpForce = kSkinJumpForce[k];
  }
}

void PlayerManager::onFrame() {
  assist::frame();
  const float dt = sky::gameClock().deltaTime();
  if (!gameOver && !winLevel) playTime_ += dt;
  if (gameOver) {
    sky::progressStore().setInt(keys::kEarnedCoin, 0);
    startRoutine(goLoseScene());
    setEnabled(false);  // the lose routine keeps running
  } else if (timer > 0.0f) {
    timer -= dt;
    if (auto* t = TimerText.get()) t->text = sky::timeText(timer);
  } else {
    if (auto* screen = TimeOutScreen.get()) screen->setActive(true);
    timeoutCountDown -= dt;
    setBodyEnabled(false);
    if (auto* t = timeoutCountDownText.get()) t->text = sky::timeText(timeoutCountDown);
    if (timeoutCountDown <= 0.0f) {
      if (auto* screen = TimeOutScreen.get()) screen->setActive(false);
      if (auto* t = TimerText.get()) t->text = "0";
      gameOver = true;  // handled by the next frame
    }
  }

  if (winLevel && sky::userLevelHost().playing()) {
    // A user level is no step of the game's progress and pays nothing.
    setEnabled(false);
    const RunTimer* run = RunTimer::instance.get();
    sky::userLevelHost().reportEnd(true, run ? static_cast<float>(run->milliseconds()) / 1000.0f : playTime_);
  } else if (winLevel) {
    auto& loader = sky::sceneLoader();
    auto& store = sky::progressStore();
    const std::int32_t won = loader.activeBuildIndex();
    store.setInt(keys::kNextLevel, won);
    // A win opens the next level whichever way the player leaves the win
    // scene, not only by its next-level button.
    if (won >= 0 && won < std::numeric_limits<std::int32_t>::max() && store.getInt(keys::kLevels) <= won)
      store.setInt(keys::kLevels, won + 1);
    loader.load(scenes::kWinScene);
    store.setInt(keys::kLosedEarnedCoin, 0);
  }
}

// Also rescues a level already in its time-out. timeoutCountDown is not refilled, so a later
// time-out continues from what was left.
void PlayerManager::addTime() {
  timer += kAddedTime;
  if (auto* screen = TimeOutScreen.get()) screen->setActive(false);
  setBodyEnabled(true);
}

void PlayerManager::gameOverBtn() { gameOver = true; }

void PlayerManager::setBodyEnabled(bool on) {
  if (auto* player = PlayerCont_M.get())
    if (auto* body = player->get<sky::CharacterBody>()) body->setEnabled(on);
}

sky::Routine PlayerManager::goLoseScene() {
  co_await sky::waitSeconds(kLoseDelay);
  if (sky::userLevelHost().playing())
    sky::userLevelHost().reportEnd(false, playTime_);
  else
    sky::sceneLoader().load(scenes::kLoseScene);
}

}  // namespace skyhop
