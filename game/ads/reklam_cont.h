// A rewarded video offered from a scene. The four flags say where the
// component sits and so what one watched video pays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace skyhop {

class ReklamCont : public sky::Component {
 public:
  static constexpr int kMenuCoins = 7;
  static constexpr const char* kNothingToWinText = "No coins to win back";

  bool inMainMenu = false;
  bool inGamePlay = false;
  bool inPlayerSelection = false;
  bool inLoseWinScene = false;
  // The watch button: shown as unavailable while no video is ready.
  sky::Ref<sky::UiButton> watchButton;
  // Says what one video pays.
  sky::Ref<sky::TextLabel> rewardLabel;

  // One ad per start: initialise the service, create, subscribe, load.
  void onStart() override;

  // Bound to the watch button: shows the video if it has loaded.
  void UserChoseToWatchAd();

  void HandleRewardedAdLoaded(sky::RewardedAd& sender, const sky::AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(sky::RewardedAd& sender, const sky::AdErrorArgs& args);
  void HandleRewardedAdOpening(sky::RewardedAd& sender, const sky::AdEventArgs& args);
  void HandleRewardedAdFailedToShow(sky::RewardedAd& sender, const sky::AdErrorArgs& args);
  void HandleUserEarnedReward(sky::RewardedAd& sender, const sky::AdReward& reward);
  void HandleRewardedAdClosed(sky::RewardedAd& sender, const sky::AdEventArgs& args);

  // What a video pays here, for the label ("+7 coins", "+30 s").
  std::string rewardText() const;
  // The offer on the label, in the player's language.
  void showReward();
  // Only lost coins are on offer here and there are none: a video would pay
  // nothing, so the button is unavailable and says why.
  bool nothingToWin() const;
  sky::RewardedAd* ad() const { return rewardedAd.get(); }

  static void describe(sky::TypeBuilder<ReklamCont>& b);

 private:
  void refreshButton();
  std::shared_ptr<sky::RewardedAd> rewardedAd;
  // The offer's English pattern, its values put in `args`.
  const char* rewardPattern(std::vector<sky::TextArg>& args) const;
};

}  // namespace skyhop
