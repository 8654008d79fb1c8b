// Rewarded videos from a scene's ReklamCont through the local ads service,
// headless on the real runtime: loading, the watch button, the watch length,
// early closes, no fill, failed shows, and what each flag pays.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/reklam_cont.h"
#include "game/economy/coin_manager.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/ads/ads_rig.h"
#include "tests/ads/reward_scenes.h"

namespace {

namespace keys = skyhop::keys;
using adstest::AdsRig;
using skyhop::ReklamCont;

// Default timing: the ad loads 1 s after the request, runs 5 s, and may be
// closed after 1 s.
class AdsRewarded : public ::testing::Test {
 protected:
  // The flags are raw JSON members pasted into the ReklamCont, so they need their own quotes but
  // no braces. Without a wallet the scene has neither a CoinManager nor the Bonus button that pays
  // into it.
  explicit AdsRewarded(const std::string& flags = R"("inMainMenu": true)", const std::string& ads = "{}",
                       bool wallet = true)
      : rig({{"Menu", adstest::rewardScene(flags, wallet)}, {"Other", adstest::kEmptyScene}}, ads) {}
  // The one frame runs the start hooks, which set the label and ask for the ad.
  void start() {
    rig.open("Menu");
    rig.frame();
  }
  sky::UiButton* button() { return rig.get<sky::UiButton>("Canvas/Watch"); }
  ReklamCont* reklam() { return rig.get<ReklamCont>("Ads"); }
  void press() { reklam()->UserChoseToWatchAd(); }
  // Reads the saved balance from the store, so it still works after the scene and its CoinManager
  // are gone.
  int coins() { return rig.store->getInt(keys::kPrefCoin); }
  // The ad pointer is checked first, so this can be polled before a request has made an ad.
  bool loaded() { return reklam()->ad() && reklam()->ad()->isLoaded(); }
  int runUntilLoaded() {
    return rig.runUntil([this] { return loaded(); });
  }
  AdsRig rig;
};

TEST_F(AdsRewarded, PressingBeforeTheLoadDoesNothingAndTheButtonLooksUnavailable) {
  start();
  EXPECT_FALSE(button()->interactable());
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Watch/Label")->text, "+7 coins");
  press();
  rig.frames(10);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(rig.tracedAny("ad rewarded opening"));
  // Loaded 1 s after the request made by the first frame's start hook.
  const int waited = runUntilLoaded();
  // The frame number is checked instead of the wait, because the 10 frames run after the early
  // press also count towards the load.
  EXPECT_EQ(rig.frameCount(), 62) << waited;
  EXPECT_EQ(rig.traced("ad rewarded loaded"), (std::vector<std::string>{"ad rewarded loaded frame 62"}));
  EXPECT_TRUE(button()->interactable());
  std::string why;
  ASSERT_TRUE(rig.ui->click("Canvas/Watch", &why)) << why;
  // The click itself turns the button off, before the ad has opened, so a second click in the same
  // frame finds nothing to press.
  EXPECT_FALSE(button()->interactable());
  // The opening reaches the handler between frames, not inside the click.
  EXPECT_FALSE(rig.tracedAny("ad rewarded opening"));
  rig.frame();
  EXPECT_EQ(rig.traced("ad rewarded opening"), (std::vector<std::string>{"ad rewarded opening frame 63"}));
  EXPECT_TRUE(rig.service().fullScreenOpen());
  // On screen: the house advert with the time left until the reward.
  const sky::AdOverlay o = rig.ads->overlay({1280.0f, 720.0f});
  EXPECT_TRUE(o.fullScreen);
  EXPECT_FALSE(o.closeControl);
  bool countdown = false;
  for (const auto& t : o.texts) countdown = countdown || t.text == "Reward in 5 s";
  EXPECT_TRUE(countdown);
}

TEST_F(AdsRewarded, TheRewardComesOnlyAfterTheWatchLengthWhileTheGameClockAndInputAreHeld) {
  start();
  runUntilLoaded();
  press();
  ASSERT_TRUE(rig.ads->command("watch", nullptr));
  const float gameTime = sky::gameClock().time();
  // The reward is handed out on the frame after the 300 that make 5 s at 60 frames a second. After
  // 300 frames the balance must still be 0, and the 301st pays.
  rig.frames(300);  // 299 frames of video seen by the last of these
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(sky::gameClock().runtimePaused());
  EXPECT_TRUE(sky::VirtualInput::instance().blocked());
  EXPECT_FLOAT_EQ(sky::gameClock().time(), gameTime);
  // The ad holds the game through a pause of its own and leaves the time scale at 1, so it cannot
  // disturb a scale the game has set.
  EXPECT_FLOAT_EQ(sky::gameClock().timeScale(), 1.0f);
  rig.frame();  // 5 s seen
  EXPECT_EQ(coins(), 7);
  EXPECT_EQ(rig.get<skyhop::CoinManager>("Wallet")->currentCoin, 7);
  EXPECT_FALSE(rig.service().fullScreenOpen());  // watched to the end, then closed
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  EXPECT_FALSE(sky::VirtualInput::instance().blocked());
  const auto events = rig.traced("ad rewarded");
  // The four events are loaded, opening, earned-reward and closed. The last two share a frame, and
  // the reward comes first, so the coins are paid before the ad is reported closed.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2], "ad rewarded earned-reward frame " + std::to_string(rig.frameCount()));
  EXPECT_EQ(events[3], "ad rewarded closed frame " + std::to_string(rig.frameCount()));
  rig.frame();
  EXPECT_GT(sky::gameClock().time(), gameTime);
}

TEST_F(AdsRewarded, ClosingEarlyPaysNothingAndNothingIsLoadedAgain) {
  start();
  runUntilLoaded();
  press();
  rig.frame();
  std::string why;
  // The ad has been open for one frame and the control needs 1 s, so the command is refused with a
  // reason and the ad stays open.
  EXPECT_FALSE(rig.ads->command("close", &why));  // the close control is not up yet
  EXPECT_NE(why.find("not shown yet"), std::string::npos) << why;
  rig.frames(60);
  ASSERT_TRUE(rig.service().fullScreen()->closeControlShown());
  ASSERT_TRUE(rig.ads->command("close", &why)) << why;
  rig.frame();
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  // Ten seconds is ten times the load latency, so a second request would have left another loaded
  // line by now.
  rig.frames(600);
  EXPECT_EQ(coins(), 0);
  EXPECT_FALSE(rig.tracedAny("ad rewarded earned-reward"));
  EXPECT_EQ(rig.traced("ad rewarded loaded").size(), 1u);
  EXPECT_FALSE(button()->interactable());
  press();
  rig.frame();
  EXPECT_FALSE(rig.service().fullScreenOpen());
}

// Unlike "close", "skip" is accepted before the control is up and waits for it. The close lands on
// the 61st frame, one after the 60 that make 1 s, and no reward is paid.
TEST_F(AdsRewarded, SkipClosesAsSoonAsTheCloseControlAppears) {
  start();
  runUntilLoaded();
  press();
  ASSERT_TRUE(rig.ads->command("skip", nullptr));
  const int shown =
      rig.runUntil([this] { return !rig.service().fullScreenOpen() && rig.tracedAny("ad rewarded closed"); });
  EXPECT_EQ(shown, 61);  // opened before the first of these frames, 1 s of video
  EXPECT_EQ(coins(), 0);
}

// The video runs to its end and pays even with the game's time scale at 0. Closing it lifts only
// the ad's own hold, so a level paused from the menu stays paused.
TEST_F(AdsRewarded, ClosingTheAdNeverUnpausesAPausedLevel) {
  start();
  runUntilLoaded();
  sky::gameClock().setTimeScale(0.0f);  // the pause menu is open
  press();
  rig.ads->command("watch", nullptr);
  rig.frames(320);
  EXPECT_EQ(coins(), 7);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FLOAT_EQ(sky::gameClock().timeScale(), 0.0f);
  const float t = sky::gameClock().time();
  rig.frames(5);
  EXPECT_FLOAT_EQ(sky::gameClock().time(), t);
  sky::gameClock().setTimeScale(1.0f);
}

TEST_F(AdsRewarded, ALateEventAfterTheSceneEndedReachesNoComponent) {
  start();
  runUntilLoaded();
  press();
  rig.ads->command("watch", nullptr);
  rig.frames(3);
  // The scene goes while the video runs; the reward then has nobody to pay.
  rig.rt->scenes().load(std::string("Other"));
  // The video needs 301 frames, so it ends well within these. The service still records the
  // reward, but the handler belonged to a component that is gone, so the balance stays at 0. The
  // hold on the clock must be lifted all the same, or the next scene would be stuck.
  rig.frames(400);
  EXPECT_TRUE(rig.tracedAny("ad rewarded earned-reward"));
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  EXPECT_EQ(coins(), 0);
}

// Here the scene ends before the ad has loaded, and the load is dropped without even a trace line.
// The 130 frames run in all go well past frame 62, where it would have finished.
TEST_F(AdsRewarded, ASceneThatEndsWhileTheAdLoadsGetsNoEvent) {
  start();
  rig.frames(10);
  rig.rt->scenes().load(std::string("Other"));
  rig.frames(120);
  EXPECT_FALSE(rig.tracedAny("ad rewarded loaded"));
}

class AdsRewardedNoFill : public AdsRewarded {
 protected:
  AdsRewardedNoFill() : AdsRewarded(R"("inMainMenu": true)", R"({"rewarded": {"fill": false}})") {}
};

// After a failed load the button is never turned on, and calling the handler directly, past the
// button, has no effect either. The single failure line over 5 s shows that no new request was
// made.
TEST_F(AdsRewardedNoFill, TheButtonStaysInertAndNothingIsRequestedAgain) {
  start();
  rig.frames(300);
  EXPECT_EQ(rig.traced("ad rewarded failed-to-load").size(), 1u);
  EXPECT_FALSE(button()->interactable());
  press();
  rig.frames(5);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(rig.tracedAny("ad rewarded opening"));
  EXPECT_EQ(coins(), 0);
}

class AdsRewardedShowFails : public AdsRewarded {
 protected:
  AdsRewardedShowFails() : AdsRewarded(R"("inMainMenu": true)", R"({"rewarded": {"showFails": true}})") {}
};

// The load succeeds, so the button is offered, and only the show fails. The failure uses up the
// ad: the second press leaves the count of failure lines at one.
TEST_F(AdsRewardedShowFails, AFailedShowLeavesTheGameRunningAndTheButtonInert) {
  start();
  runUntilLoaded();
  EXPECT_TRUE(button()->interactable());
  press();
  rig.frame();
  EXPECT_EQ(rig.traced("ad rewarded failed-to-show").size(), 1u);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  EXPECT_FALSE(button()->interactable());
  press();
  rig.frames(400);
  EXPECT_EQ(rig.traced("ad rewarded failed-to-show").size(), 1u);
  EXPECT_FALSE(rig.tracedAny("ad rewarded opening"));
  EXPECT_EQ(coins(), 0);
}

// ---- what each flag pays ----

// Fast ads: loaded on the next frame, a video of no length.
constexpr const char* kQuick = R"({"rewarded": {"loadLatency": 0, "watchLength": 0, "closeAfter": 0}})";

// What one visit to a reward scene produced, in a form that a table of cases can compare.
struct Paid {
  std::vector<std::int32_t> balances;  // successive wallet values saved
  std::int32_t lostAfter;  // "LosedEarnedCoin" afterwards
  std::string label;  // the watch button's label at start
};

// Runs one whole visit on a new rig: sets the lost count, opens the scene, reads the label,
// presses, watches and collects what was saved. It also checks that a reward was earned exactly
// when something was on offer.
Paid watchOnce(const std::string& flags, std::int32_t lost, const std::string& ads = kQuick, bool wallet = true) {
  AdsRig rig({{"Menu", adstest::rewardScene(flags, wallet)}}, ads);
  // Set before the scene opens, because the label made by the start hook depends on the lost
  // count.
  rig.store->setInt(keys::kLosedEarnedCoin, lost);
  rig.open("Menu");
  rig.frame();
  Paid p;
  p.label = rig.get<sky::TextLabel>("Canvas/Watch/Label")->text;
  rig.frames(2);
  auto* r = rig.get<ReklamCont>("Ads");
  EXPECT_TRUE(r->ad()->isLoaded()) << flags;
  // Asked before the press, because a paid reward sets the lost count to 0 and would change the
  // answer.
  const bool offered = !r->nothingToWin();
  r->UserChoseToWatchAd();
  rig.ads->command("watch", nullptr);
  rig.frames(3);
  // With nothing to win back no video is shown at all.
  EXPECT_EQ(rig.tracedAny("ad rewarded earned-reward"), offered) << flags;
  EXPECT_FALSE(rig.service().fullScreenOpen()) << flags;
  // Repeated writes of the same balance are folded into one, so only changes count: writes of 7,
  // 7, 14 become 7, 14.
  for (std::int32_t v : rig.store->writesOf(keys::kPrefCoin))
    if (p.balances.empty() || p.balances.back() != v) p.balances.push_back(v);
  p.lostAfter = rig.store->getInt(keys::kLosedEarnedCoin);
  return p;
}

TEST(AdsRewardedFlags, EachFlagPaysItsOwnRewardInOrder) {
  struct Case {
    const char* flags;
    std::int32_t lost;
    std::vector<std::int32_t> balances;
    std::int32_t lostAfter;
    const char* label;
  };
  // Flags add up, and each pays in its own step. With a lost count of 4, the main menu pays 7 and
  // the lose scene then brings the balance to 11, while the label shows the sum at once. Only
  // inLoseWinScene clears the lost count: the main menu alone leaves the 5 as it was.
  const Case cases[] = {
      {R"("inMainMenu": true)", 5, {7}, 5, "+7 coins"},
      {R"("inPlayerSelection": true)", 0, {7}, 0, "+7 coins"},
      {R"("inLoseWinScene": true)", 5, {5}, 0, "+5 coins"},
      // Nothing to win back (after a won level, or a hand-edited count): no "+0 coins".
      {R"("inLoseWinScene": true)", 0, {}, 0, ReklamCont::kNothingToWinText},
      {R"("inLoseWinScene": true)", -3, {}, -3, ReklamCont::kNothingToWinText},
      {R"("inMainMenu": true, "inPlayerSelection": true)", 0, {7, 14}, 0, "+14 coins"},
      {R"("inMainMenu": true, "inLoseWinScene": true)", 4, {7, 11}, 0, "+11 coins"},
      {R"("inGamePlay": false)", 5, {}, 5, ""},
  };
  for (const Case& c : cases) {
    const Paid p = watchOnce(c.flags, c.lost);
    EXPECT_EQ(p.balances, c.balances) << c.flags << " lost " << c.lost;
    EXPECT_EQ(p.lostAfter, c.lostAfter) << c.flags << " lost " << c.lost;
    EXPECT_EQ(p.label, c.label) << c.flags;
  }
}

// The service reports a reward of 1000, but the game pays its own 7.
TEST(AdsRewardedFlags, TheServicesOwnRewardAmountChangesNothing) {
  const Paid p =
      watchOnce(R"("inMainMenu": true)", 0,
                R"({"rewarded": {"loadLatency": 0, "watchLength": 0, "closeAfter": 0, "rewardAmount": 1000}})");
  EXPECT_EQ(p.balances, (std::vector<std::int32_t>{7}));
}

// The lost count is cleared only when the coins can be paid. With no wallet in the scene it stays
// at 5, so the player does not lose the coins.
TEST(AdsRewardedFlags, AScenesWithoutAWalletSkipsTheCoinsAndKeepsTheLostCount) {
  const Paid p = watchOnce(R"("inMainMenu": true, "inLoseWinScene": true)", 5, kQuick, false);
  EXPECT_TRUE(p.balances.empty());
  EXPECT_EQ(p.lostAfter, 5);
}

TEST(AdsRewardedFlags, ALostCountIsPaidOnceOnly) {
  AdsRig rig({{"Lose", adstest::rewardScene(R"("inLoseWinScene": true)")}}, kQuick);
  rig.store->setInt(keys::kLosedEarnedCoin, 5);
  // Both visits use the same rig, so the store carries over. The first visit pays 5 and clears the
  // count, and the second finds nothing left to pay.
  for (int visit = 0; visit < 2; ++visit) {
    if (visit == 0)
      rig.open("Lose");
    else
      rig.rt->scenes().load(std::string("Lose"));
    rig.frames(3);
    rig.get<ReklamCont>("Ads")->UserChoseToWatchAd();
    rig.ads->command("watch", nullptr);
    rig.frames(3);
  }
  // The second visit has nothing to win back: its button is unavailable and
  // says why, and pressing it shows no video.
  EXPECT_EQ(rig.traced("ad rewarded earned-reward").size(), 1u);
  EXPECT_EQ(rig.store->getInt(keys::kPrefCoin), 5);
  EXPECT_FALSE(rig.get<sky::UiButton>("Canvas/Watch")->interactable());
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Watch/Label")->text, ReklamCont::kNothingToWinText);
}

// ---- extra time in a level ----

TEST(AdsRewardedLevel, AVideoDuringTheTimeOutAddsThirtySecondsAndTheCountdownWaitsForIt) {
  AdsRig rig({{"Level", adstest::levelScene(0.0f)}, {"LoseScene", adstest::kEmptyScene}});
  rig.open("Level");
  rig.frame();
  auto* pm = rig.get<skyhop::PlayerManager>("Managers");
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Watch/Label")->text, "+30 s");
  EXPECT_TRUE(rig.find("Canvas/TimeOut")->activeSelf());
  rig.runUntil([&] { return rig.get<ReklamCont>("Ads")->ad()->isLoaded(); });
  const float countdown = pm->timeoutCountDown;
  // Loading the ad takes about a second of the countdown, and the check makes sure that enough is
  // left for the video to start during the time-out.
  ASSERT_GT(countdown, 4.0f);
  std::string why;
  ASSERT_TRUE(rig.ui->click("Canvas/Watch", &why)) << why;
  rig.ads->command("watch", nullptr);
  rig.frames(150);
  // Half way through the video the level has not moved on.
  EXPECT_TRUE(rig.service().fullScreenOpen());
  // The tolerance is just over one frame, 1/60 s or about 0.017, so the countdown may move by one
  // frame around the opening but no more.
  EXPECT_NEAR(pm->timeoutCountDown, countdown, 0.02f);
  EXPECT_FALSE(skyhop::PlayerManager::gameOver);
  // This makes 310 frames since the click, past the 301 that the video needs.
  rig.frames(160);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(rig.find("Canvas/TimeOut")->activeSelf());
  // The timer was at 0 and gets 30 s. It then runs for the few frames left after the video, which
  // the half second of slack allows for.
  EXPECT_GT(pm->timer, 29.5f);
  rig.frames(60);
  EXPECT_FALSE(skyhop::PlayerManager::gameOver);
  EXPECT_EQ(rig.rt->scene()->name(), "Level");
}

// The label still offers the time, since it comes from the flag and not from the presence of a
// PlayerManager. The reward has no level to go to, and no coins are paid in its place.
TEST(AdsRewardedLevel, ATimeRewardWithoutALevelIsSkipped) {
  const Paid p = watchOnce(R"("inGamePlay": true)", 0);
  EXPECT_TRUE(p.balances.empty());
  EXPECT_EQ(p.label, "+30 s");
}

// ---- the input script ----

TEST(AdsRewardedScript, TheScriptWatchesAVideoAndAnEarlyCloseStopsTheRun) {
  {
    // The click comes after the load on frame 62. About 70 + 301 = 371 frames are needed in all,
    // so 400 are enough for the script to finish.
    AdsRig rig({{"Menu", adstest::rewardScene(R"("inMainMenu": true)")}}, "{}",
               "scene Menu\n+70 click Canvas/Watch\nad watch\n");
    rig.open("Menu");
    rig.frames(400);
    EXPECT_EQ(rig.player->failure(), "");
    EXPECT_TRUE(rig.player->finished());
    EXPECT_EQ(rig.store->getInt(keys::kPrefCoin), 7);
  }
  {
    // The script closes the ad right after the click, before the 1 s that the close control needs.
    // The refusal ends the run with status 2, and the message names the third line of the script.
    AdsRig rig({{"Menu", adstest::rewardScene(R"("inMainMenu": true)")}}, "{}",
               "scene Menu\n+70 click Canvas/Watch\nad close\n");
    rig.open("Menu");
    rig.frames(100);
    EXPECT_TRUE(rig.rt->quitRequested());
    EXPECT_EQ(rig.rt->exitStatus(), 2);
    EXPECT_NE(rig.player->failure().find("test.in:3: ad close: the close control"), std::string::npos)
        << rig.player->failure();
  }
  {
    // An ad command with no ad open is also a script failure, not a step to pass over.
    AdsRig rig({{"Menu", adstest::rewardScene(R"("inMainMenu": true)")}}, "{}", "ad skip\n");
    rig.open("Menu");
    rig.frames(3);
    EXPECT_EQ(rig.rt->exitStatus(), 2);
    EXPECT_NE(rig.player->failure().find("no full-screen ad is showing"), std::string::npos) << rig.player->failure();
  }
}

TEST(AdsRewardedScript, ClicksWhileAVideoShowsDoNotReachTheGame) {
  // Each step counts from the one before, so the clicks fall near frames 5, 70, 75 and 475. The
  // first and last pay 3 coins each. The one at 75 lands during the video and is swallowed without
  // failing the script.
  AdsRig rig({{"Menu", adstest::rewardScene(R"("inMainMenu": true)")}}, "{}",
             "+5 click Canvas/Bonus\n+65 click Canvas/Watch\n+5 click Canvas/Bonus\n+400 click Canvas/Bonus\n");
  rig.open("Menu");
  rig.frames(80);
  EXPECT_TRUE(rig.service().fullScreenOpen());
  EXPECT_EQ(rig.store->getInt(keys::kPrefCoin), 3);  // the click during the video did nothing
  // Skipping closes the video after 1 s with no reward, long before the last click. The final
  // balance is therefore 3 + 3 = 6, with none of the 7 coins for watching.
  rig.ads->command("skip", nullptr);
  rig.frames(420);
  EXPECT_TRUE(rig.player->finished());
  EXPECT_EQ(rig.store->getInt(keys::kPrefCoin), 6);
}

}  // namespace
