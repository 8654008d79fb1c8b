// The bottom banner and the interstitial, headless on the real runtime.
#include <gtest/gtest.h>

#include "engine/ads/ad_overlay.h"
#include "game/ads/inter.h"
#include "game/ads/native_adss.h"
#include "game/ads/reklam_cont.h"
#include "platform/clock.h"
#include "tests/ads/ads_rig.h"
#include "tests/ads/reward_scenes.h"

namespace {

using adstest::AdsRig;
using skyhop::NativeAdss;

constexpr const char* kBannerScene = R"({"objects": [{"name": "Ads", "components": [{"type": "NativeAdss"}]}]})";
constexpr const char* kInterScene = R"({"objects": [{"name": "Ads", "components": [{"type": "Inter"}]}]})";

class AdsBanner : public ::testing::Test {
 protected:
  // A derived fixture passes its own "ads" JSON here. The empty second scene gives tests somewhere
  // to go that has no ad component.
  explicit AdsBanner(const std::string& ads = "{}")
      : rig({{"Menu", kBannerScene}, {"Other", adstest::kEmptyScene}}, ads) {}
  bool onScreen() { return rig.service().bannerOnScreen() != nullptr; }
  AdsRig rig;
};

// The component asks for the banner in its start hook, and the service shows it as soon as it
// fills, so both events fall on the same frame.
TEST_F(AdsBanner, AppearsAtTheBottomOnceFilledWithoutAnyFurtherCall) {
  rig.open("Menu");
  const int frames = rig.runUntil([this] { return onScreen(); });
  EXPECT_EQ(frames, 32);  // 0.5 s after the start hook's request
  EXPECT_EQ(rig.traced("ad banner"),
            (std::vector<std::string>{"ad banner loaded frame 32", "ad banner shown frame 32"}));
  // The banner is 320 by 50 at this size, centred on the bottom edge: (1280 - 320) / 2 = 480 and
  // 720 - 50 = 670. At twice the screen size it is 640 by 100, which puts its corner at 960, 1340.
  const sky::AdOverlay at720 = rig.ads->overlay({1280.0f, 720.0f});
  ASSERT_TRUE(at720.banner);
  EXPECT_EQ(at720.bannerRect.min, (sky::Vec2{480.0f, 670.0f}));
  EXPECT_EQ(at720.bannerRect.max, (sky::Vec2{800.0f, 720.0f}));
  // Scaled with the UI on a larger screen.
  const sky::AdOverlay at1440 = rig.ads->overlay({2560.0f, 1440.0f});
  EXPECT_EQ(at1440.bannerRect.min, (sky::Vec2{960.0f, 1340.0f}));
  EXPECT_EQ(at1440.bannerRect.max, (sky::Vec2{1600.0f, 1440.0f}));
  EXPECT_FALSE(at720.fullScreen);
  const auto banner = sky::adsService().lastBanner();
  EXPECT_EQ(banner->size(), sky::BannerSize::standard());
  EXPECT_EQ(banner->position(), sky::BannerPlace::Bottom);
  EXPECT_EQ(banner->adUnitId(), "skyhop-house-banner");
}

// The ads service holds the banner, not the scene, so it outlives the component that asked for it.
// DestroyBanner therefore has to work while NativeAdss::instance is null, as it is here.
TEST_F(AdsBanner, StaysAcrossSceneChangesUntilALaterSceneDestroysIt) {
  rig.open("Menu");
  rig.frames(40);
  ASSERT_TRUE(onScreen());
  rig.rt->scenes().load(std::string("Other"));
  rig.frames(100);
  EXPECT_EQ(rig.rt->scene()->name(), "Other");
  EXPECT_EQ(NativeAdss::instance.get(), nullptr);  // its scene is gone
  EXPECT_TRUE(onScreen());
  NativeAdss::DestroyBanner();
  EXPECT_FALSE(onScreen());
  NativeAdss::DestroyBanner();  // harmless
  rig.frames(5);
  EXPECT_FALSE(rig.ads->overlay({1280.0f, 720.0f}).banner);
  // The second DestroyBanner call leaves no trace line, so a repeated destroy raises no second
  // event.
  EXPECT_EQ(rig.traced("ad banner destroyed").size(), 1u);
}

// Coming back to the menu runs the start hook again, on frame 43. That destroys the old banner at
// once, while the new one fills 31 frames later, so the screen has no banner from frame 43 until
// frame 74.
TEST_F(AdsBanner, ANewBannerReplacesOneStillOnScreen) {
  rig.open("Menu");
  rig.frames(40);
  const auto first = sky::adsService().lastBanner();
  rig.rt->scenes().load(std::string("Other"));
  rig.frame();
  rig.rt->scenes().load(std::string("Menu"));
  rig.frames(40);
  const auto second = sky::adsService().lastBanner();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isDestroyed());
  EXPECT_FALSE(second->isDestroyed());
  EXPECT_TRUE(onScreen());
  EXPECT_EQ(
      rig.traced("ad banner"),
      (std::vector<std::string>{"ad banner loaded frame 32", "ad banner shown frame 32", "ad banner destroyed frame 43",
                                "ad banner loaded frame 74", "ad banner shown frame 74"}));
  // Destroying through the old handle does not touch the new banner.
  first->destroy();
  EXPECT_TRUE(onScreen());
}

// Destroying a banner also cancels its pending load. The 65 frames run here go well past frame 32,
// where the fill would have come.
TEST_F(AdsBanner, ABannerDestroyedBeforeItFillsNeverShows) {
  rig.open("Menu");
  rig.frames(5);
  NativeAdss::DestroyBanner();
  rig.frames(60);
  EXPECT_FALSE(onScreen());
  EXPECT_FALSE(rig.tracedAny("ad banner loaded"));
}

TEST(AdsBannerNone, DestroyingWhenNoBannerWasEverMadeDoesNothing) {
  AdsRig rig({adstest::Scene{"Other", adstest::kEmptyScene}});
  rig.open("Other");
  NativeAdss::DestroyBanner();
  rig.frame();
  EXPECT_EQ(sky::adsService().lastBanner(), nullptr);
}

class AdsBannerNoFill : public AdsBanner {
 protected:
  AdsBannerNoFill() : AdsBanner(R"({"banner": {"fill": false}})") {}
};

// A single failure line after 120 frames shows that a failed load is not tried again, as there was
// time for more attempts at half a second each.
TEST_F(AdsBannerNoFill, TheBannerAreaStaysEmpty) {
  rig.open("Menu");
  rig.frames(120);
  EXPECT_FALSE(onScreen());
  EXPECT_EQ(rig.traced("ad banner"), (std::vector<std::string>{"ad banner failed-to-load frame 32"}));
}

// ---- interstitial ----

TEST(AdsInterstitial, ShowBeforeTheLoadShowsNothingAfterItShowsOnceWithTheCloseControlLater) {
  AdsRig rig({adstest::Scene{"Menu", kInterScene}});
  rig.open("Menu");
  rig.frame();
  auto* inter = rig.get<skyhop::Inter>("Ads");
  // A show that comes too early is reported as failed-to-show on the next frame, but it does not
  // use up the ad: the same object still loads and opens below.
  inter->ShowAd();  // not loaded yet
  rig.frame();
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  rig.runUntil([&] { return inter->ad()->isLoaded(); });
  inter->ShowAd();
  rig.frame();
  ASSERT_TRUE(rig.service().fullScreenOpen());
  EXPECT_TRUE(sky::gameClock().runtimePaused());
  EXPECT_TRUE(sky::VirtualInput::instance().blocked());
  sky::AdOverlay o = rig.ads->overlay({1280.0f, 720.0f});
  EXPECT_TRUE(o.fullScreen);
  EXPECT_FALSE(o.closeControl);
  // The opening frame counts too, so 1 + 118 = 119 frames have passed, one short of the 120 that
  // make 2 s at 60 frames a second.
  rig.frames(118);
  EXPECT_FALSE(rig.ads->overlay({1280.0f, 720.0f}).closeControl);
  rig.frame();  // 2 s since it opened
  o = rig.ads->overlay({1280.0f, 720.0f});
  EXPECT_TRUE(o.closeControl);
  // These bounds place the close control in the top right corner of the 1280 by 720 screen.
  EXPECT_GT(o.closeRect.min.x, 1100.0f);
  EXPECT_LT(o.closeRect.max.y, 120.0f);
  ASSERT_TRUE(rig.ads->command("close", nullptr));
  rig.frame();
  EXPECT_FALSE(rig.service().fullScreenOpen());
  EXPECT_FALSE(sky::gameClock().runtimePaused());
  EXPECT_FALSE(sky::VirtualInput::instance().blocked());
  // One interstitial per start: a second press shows nothing.
  inter->ShowAd();
  rig.frames(3);
  EXPECT_FALSE(rig.service().fullScreenOpen());
  // The load completes on frame 62 even though a show was refused on frame 2. The close command
  // takes effect on the next frame, 183, and the press after it is refused on 184.
  EXPECT_EQ(rig.traced("ad interstitial"),
            (std::vector<std::string>{"ad interstitial failed-to-show frame 2", "ad interstitial loaded frame 62",
                                      "ad interstitial opening frame 63", "ad interstitial closed frame 183",
                                      "ad interstitial failed-to-show frame 184"}));
}

TEST(AdsInterstitial, AFullScreenAdCannotOpenOverAnother) {
  const std::string scene = R"({"objects": [)" + adstest::watchCanvas() + R"(,
    {"name": "Ads", "components": [{"type": "ReklamCont", "inMainMenu": true}, {"type": "Inter"}]},
    {"name": "Wallet", "components": [{"type": "CoinManager"}]}]})";
  AdsRig rig({{"Menu", scene}}, R"({"rewarded": {"loadLatency": 0}, "interstitial": {"loadLatency": 0}})");
  rig.open("Menu");
  rig.frames(2);
  // Both shows are asked for before the next frame runs, so the second must be refused although no
  // opening event has been delivered yet. The order of the calls decides which ad wins.
  rig.get<skyhop::ReklamCont>("Ads")->UserChoseToWatchAd();
  rig.get<skyhop::Inter>("Ads")->ShowAd();
  rig.frame();
  EXPECT_EQ(rig.traced("ad rewarded opening").size(), 1u);
  EXPECT_EQ(rig.traced("ad interstitial failed-to-show").size(), 1u);
  EXPECT_FALSE(rig.tracedAny("ad interstitial opening"));
}

// A full-screen ad covers the banner, title and all, and the banner comes
// back when the ad closes: for an interstitial and for a rewarded video.
TEST(AdsFullScreen, CoversTheBannerWhileItShows) {
  const std::string scene = R"({"objects": [)" + adstest::watchCanvas() + R"(,
    {"name": "Ads", "components": [{"type": "NativeAdss"}, {"type": "ReklamCont", "inMainMenu": true}, {"type": "Inter"}]},
    {"name": "Wallet", "components": [{"type": "CoinManager"}]}]})";
  for (const bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
    // Each kind of ad gets a new rig, so nothing from the first pass, such as a used ad or a trace
    // line, reaches the second.
    AdsRig rig({{"Menu", scene}}, R"({"rewarded": {"loadLatency": 0}, "interstitial": {"loadLatency": 0}})");
    rig.open("Menu");
    // The banner fills on frame 32, so after 40 frames it is on screen and its rectangle can be
    // kept for the comparison below.
    rig.frames(40);
    const sky::Vec2 px{1280.0f, 720.0f};
    const sky::AdOverlay before = rig.ads->overlay(px);
    ASSERT_TRUE(before.banner);
    if (rewarded)
      rig.get<skyhop::ReklamCont>("Ads")->UserChoseToWatchAd();
    else
      rig.get<skyhop::Inter>("Ads")->ShowAd();
    rig.frames(30);
    const sky::AdOverlay o = rig.ads->overlay(px);
    ASSERT_TRUE(o.fullScreen);
    EXPECT_FALSE(o.banner);
    // Nothing of the banner is drawn: no rect and no text inside its box.
    for (const auto& r : o.rects) EXPECT_FALSE(r.min == before.bannerRect.min && r.max == before.bannerRect.max);
    // Text is matched by its centre, because a title left behind would sit in the middle of the
    // banner's box.
    for (const auto& t : o.texts)
      EXPECT_FALSE(t.center == (before.bannerRect.min + before.bannerRect.max) * 0.5f) << t.text;
    // By now the ad has been open for 430 frames, past both the 5 s video and the 2 s wait for the
    // interstitial's close control. Without a "watch" command the rewarded ad stays open until it
    // is closed, so one path serves both kinds.
    rig.frames(400);
    ASSERT_TRUE(rig.ads->command("close", nullptr));
    rig.frame();
    EXPECT_TRUE(rig.ads->overlay(px).banner);
  }
}

}  // namespace
