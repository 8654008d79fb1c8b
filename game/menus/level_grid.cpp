/*
 * Decides which level buttons respond, how each looks, and what starting or skipping a level does,
 * all from the one stored number under keys::kLevels. GoToLevel sets the interactable flags in
 * onCreate, and InterCheckerButton reads its own button's flag in onStart, so the grid has to run
 * first. SkipLevel raises the stored number for coins and loads level selection again, which makes
 * the grid and the looks follow the new value.
 */
#include "game/menus/level_grid.h"

#include <algorithm>

#include "game/ads/native_adss.h"
#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/wallet_feedback.h"
#include "game/menus/shown.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "platform/clock.h"
#include "platform/color.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace skyhop {
namespace {

void setColor(const sky::Ref<sky::TextLabel>& l, sky::Color c) {
  if (auto* label = l.get()) label->color = c;
}

}  // namespace

// Locks every button first, then opens the lowest ones, so flags set in the scene don't show
// through. Empty references are skipped.
void GoToLevel::onCreate() {
  const std::int32_t levels = sky::progressStore().getInt(keys::kLevels);
  // Outside 0..30 every button keeps the flag the scene gave it.
  if (levels < 0 || levels > kMaxRuledLevel) return;
  const std::size_t n = LevelButtons.size();
  for (std::size_t i = 0; i < n; ++i)
    if (auto* b = LevelButtons[i].get()) b->setInteractable(false);
  // The first button is open even at a stored 0. A stored 3 opens indices 0 to 2, and a list
  // shorter than that ends the loop early.
  const std::size_t open = static_cast<std::size_t>(levels < 1 ? 1 : levels);
  for (std::size_t i = 0; i < open && i < n; ++i)
    if (auto* b = LevelButtons[i].get()) b->setInteractable(true);
}

void GoToLevel::GoToL(int buildIndexMe) {
  NativeAdss::DestroyBanner();
  // Time scale belongs to the shared game clock, so it is set back to normal before the level
  // loads.
  sky::gameClock().setTimeScale(1.0f);
  sky::sceneLoader().load(buildIndexMe);
}

void GoToLevel::describe(sky::TypeBuilder<GoToLevel>& b) {
  b.field("LevelButtons", &GoToLevel::LevelButtons).op("GoToL", &GoToLevel::GoToL);
}

void InterCheckerButton::showLocked() {
  setShown(lockedLevel, true);
  setShown(PassLevel, false);
  setShown(Idle, false);
  setColor(LevelNumberText, sky::Color::white());
}

void InterCheckerButton::showCurrent() {
  setShown(lockedLevel, false);
  setShown(PassLevel, false);
  setShown(Idle, true);
  setColor(LevelNumberText, sky::Color::green());
  setColor(NowText, sky::Color::green());
}

// Idle is hidden only for the first level; elsewhere it keeps the state the scene gave it.
void InterCheckerButton::showPassed(bool firstLevelForm) {
  setShown(lockedLevel, false);
  setShown(PassLevel, true);
  if (firstLevelForm) setShown(Idle, false);
  setColor(LevelNumberText, sky::Color::yellow());
  setColor(PassText, sky::Color::yellow());
}

// The first level goes by the stored number alone: 0 is current, 1 or more is passed, and a
// negative value leaves the scene's look. With 4 stored, an open button with Index 4 is current
// and other open ones are passed.
void InterCheckerButton::onStart() {
  const std::int32_t levels = sky::progressStore().getInt(keys::kLevels);
  if (firstLevel) {
    if (levels == 0)
      showCurrent();
    else if (levels >= 1)
      showPassed(true);
    return;
  }
  // A missing button component counts as locked.
  const auto* button = get<sky::UiButton>();
  if (!button || !button->interactable())
    showLocked();
  else if (Index == levels)
    showCurrent();
  else
    showPassed(false);
}

void InterCheckerButton::describe(sky::TypeBuilder<InterCheckerButton>& b) {
  b.field("firstLevel", &InterCheckerButton::firstLevel)
      .field("Index", &InterCheckerButton::Index)
      .field("lockedLevel", &InterCheckerButton::lockedLevel)
      .field("PassLevel", &InterCheckerButton::PassLevel)
      .field("Idle", &InterCheckerButton::Idle)
      .field("LevelNumberText", &InterCheckerButton::LevelNumberText)
      .field("PassText", &InterCheckerButton::PassText)
      .field("NowText", &InterCheckerButton::NowText);
}

// From the last level on every level is open, and below 0 the grid already
// opens them all.
bool SkipLevel::opensALevel(std::int32_t levels) { return levels >= 0 && levels < scenes::kLastLevel; }

void SkipLevel::onStart() {
  if (auto* b = skipButton.get()) b->setInteractable(opensALevel(sky::progressStore().getInt(keys::kLevels)));
}

void SkipLevel::BuySkipLevelLevelSelection() {
  CoinManager* coins = CoinManager::instance.get();
  if (!coins) return;  // no wallet in this scene: nothing can be paid
  auto& store = sky::progressStore();
  const std::int32_t levels = store.getInt(keys::kLevels);
  if (!opensALevel(levels)) return;  // takes no coins for nothing
  if (coins->currentCoin >= kSkipPrice) {
    const MoneyManager* money = MoneyManager::instance.get();
    // Has to come before PayCoin, as it hands over the balances from before the payment.
    WalletFeedback::boughtBeforeReload(coins->currentCoin, money ? money->currentMoney : 0);
    coins->PayCoin(kSkipPrice);
    coins->SaveCoin();
    if (levels == 0) store.setInt(keys::kLevels, 1);
    // 0 counts as 1 because the first level is already open: a skip at 0 stores 2, one at 5 stores
    // 6.
    store.setInt(keys::kLevels, std::max(levels, 1) + 1);
    sky::sceneLoader().load(scenes::kLevelSelection);
  } else if (notEnoughMoney.get()) {
    WalletFeedback::refused(notEnoughMoney);
  }
}

void SkipLevel::describe(sky::TypeBuilder<SkipLevel>& b) {
  b.optionalField("notEnoughMoney", &SkipLevel::notEnoughMoney)
      .optionalField("skipButton", &SkipLevel::skipButton)
      .op("BuySkipLevelLevelSelection", &SkipLevel::BuySkipLevelLevelSelection);
}

}  // namespace skyhop
