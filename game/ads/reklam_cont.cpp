/*
 * Offers one rewarded video per scene start and pays for it according to the four flags. onStart
 * creates the ad and routes its events to the handlers: the reward event pays and rewrites the
 * label, the others only work out again whether the watch button is available. Payout, label and
 * button share the flags and the stored count of lost coins. What a flag pays is written out in
 * both HandleUserEarnedReward and rewardPattern, so the two must change together or the label
 * promises the wrong amount.
 */
#include "game/ads/reklam_cont.h"

#include <cstdint>
#include <string>

#include "game/economy/coin_manager.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {
namespace {

// Stars of the lost level still on offer; a hand-edited negative count pays
// nothing.
std::int32_t lostCoins() {
  const std::int32_t n = sky::progressStore().getInt(keys::kLosedEarnedCoin);
  return n > 0 ? n : 0;
}

void payCoins(int amount) {
  // A scene without a wallet cannot be paid into; the reward is skipped.
  if (auto* cm = CoinManager::instance.get()) {
    cm->AddCoin(amount);
    cm->SaveCoin();
  }
}

}  // namespace

void ReklamCont::describe(sky::TypeBuilder<ReklamCont>& b) {
  // Only the button and the label are optional, so showReward and refreshButton check for them
  // before use.
  b.field("inMainMenu", &ReklamCont::inMainMenu)
      .field("inGamePlay", &ReklamCont::inGamePlay)
      .field("inPlayerSelection", &ReklamCont::inPlayerSelection)
      .field("inLoseWinScene", &ReklamCont::inLoseWinScene)
      .optionalField("watchButton", &ReklamCont::watchButton)
      .optionalField("rewardLabel", &ReklamCont::rewardLabel)
      .op("UserChoseToWatchAd", &ReklamCont::UserChoseToWatchAd);
}

void ReklamCont::onStart() {
  auto& ads = sky::adsService();
  ads.initialize([](const sky::AdInitStatus&) {});
  rewardedAd = ads.createRewardedAd(ads.adUnitId(sky::AdFormat::Rewarded));
  // The handlers are subscribed before loadAd, so a result that arrives at once still reaches
  // them.
  rewardedAd->onAdLoaded.subscribe(sky::adHandler(this, &ReklamCont::HandleRewardedAdLoaded));
  rewardedAd->onAdFailedToLoad.subscribe(sky::adHandler(this, &ReklamCont::HandleRewardedAdFailedToLoad));
  rewardedAd->onAdOpening.subscribe(sky::adHandler(this, &ReklamCont::HandleRewardedAdOpening));
  rewardedAd->onAdFailedToShow.subscribe(sky::adHandler(this, &ReklamCont::HandleRewardedAdFailedToShow));
  rewardedAd->onRewardEarned.subscribe(sky::adHandler(this, &ReklamCont::HandleUserEarnedReward));
  rewardedAd->onAdClosed.subscribe(sky::adHandler(this, &ReklamCont::HandleRewardedAdClosed));
  rewardedAd->loadAd(sky::AdQueryBuilder().build());
  showReward();
  refreshButton();
}

void ReklamCont::UserChoseToWatchAd() {
  // Repeats the condition of refreshButton, so a call that does not come from an available button
  // shows nothing.
  if (rewardedAd && rewardedAd->isLoaded() && !nothingToWin()) rewardedAd->show();
  refreshButton();
}

// The button follows the ad: available only while a video is ready.
void ReklamCont::HandleRewardedAdLoaded(sky::RewardedAd&, const sky::AdEventArgs&) { refreshButton(); }
void ReklamCont::HandleRewardedAdFailedToLoad(sky::RewardedAd&, const sky::AdErrorArgs&) { refreshButton(); }
void ReklamCont::HandleRewardedAdOpening(sky::RewardedAd&, const sky::AdEventArgs&) { refreshButton(); }
void ReklamCont::HandleRewardedAdFailedToShow(sky::RewardedAd&, const sky::AdErrorArgs&) { refreshButton(); }
void ReklamCont::HandleRewardedAdClosed(sky::RewardedAd&, const sky::AdEventArgs&) { refreshButton(); }

void ReklamCont::HandleUserEarnedReward(sky::RewardedAd&, const sky::AdReward&) {
  // The flags pay independently, in this order; the service's own reward
  // amount is not ours to trust.
  if (inMainMenu) payCoins(kMenuCoins);
  if (inLoseWinScene) {
    const std::int32_t lost = lostCoins();
    // payCoins silently skips a scene without a wallet. Without the same check here the count
    // would be cleared with nothing paid.
    if (lost > 0 && CoinManager::instance.get()) {
      payCoins(lost);
      // Paid once: the next video on a result scene must not pay it again.
      sky::progressStore().setInt(keys::kLosedEarnedCoin, 0);
    }
  }
  if (inPlayerSelection) payCoins(kMenuCoins);
  if (inGamePlay) {
    if (auto* pm = PlayerManager::instance.get()) pm->addTime();
  }
  // The lost count may just have become 0, which can turn the label into kNothingToWinText. The
  // button follows at the next ad event, such as the close.
  showReward();
}

// A second flag is enough to make this false, because it pays whatever the lost count is: a lost
// level with inGamePlay set still pays time at 0 lost coins.
bool ReklamCont::nothingToWin() const {
  return inLoseWinScene && !inMainMenu && !inPlayerSelection && !inGamePlay && lostCoins() == 0;
}

std::string ReklamCont::rewardText() const {
  std::vector<sky::TextArg> args;
  const char* pattern = rewardPattern(args);
  return sky::composeEnglish(pattern, args);
}

void ReklamCont::showReward() {
  auto* label = rewardLabel.get();
  if (!label) return;
  std::vector<sky::TextArg> args;
  const char* pattern = rewardPattern(args);
  label->setText(pattern, std::move(args));
}

const char* ReklamCont::rewardPattern(std::vector<sky::TextArg>& args) const {
  if (nothingToWin()) return kNothingToWinText;
  // 64 bits wide, because a stored count near INT32_MAX plus two menu rewards would overflow an
  // int; the sum is clamped before it goes to the label.
  std::int64_t coins = 0;
  if (inMainMenu) coins += kMenuCoins;
  if (inLoseWinScene) coins += lostCoins();
  if (inPlayerSelection) coins += kMenuCoins;
  const auto time = sky::TextArg::seconds(PlayerManager::kAddedTime);
  // The order of the arguments matters: {0} is the coins and {1} the time. With inMainMenu and 5
  // lost coins on offer, n is 7 + 5 = 12 and the pattern gives "+12 coins".
  if (inMainMenu || inLoseWinScene || inPlayerSelection) {
    const auto n = static_cast<std::int32_t>(coins > INT32_MAX ? INT32_MAX : coins);
    args.push_back(sky::TextArg::of(n));
    if (!inGamePlay) return n == 1 ? "+{0} coin" : "+{0} coins";
    args.push_back(time);
    return n == 1 ? "+{0} coin, +{1} s" : "+{0} coins, +{1} s";
  }
  if (!inGamePlay) return "";
  args.push_back(time);
  return "+{0} s";
}

void ReklamCont::refreshButton() {
  if (auto* b = watchButton.get()) b->setInteractable(rewardedAd && rewardedAd->isLoaded() && !nothingToWin());
}

}  // namespace skyhop
