// The local ads service: house adverts with the behaviour the settings ask
// for. Loads complete, shows open and videos run on real (unscaled) time,
// which headless runs advance by a fixed step per frame, so every run
// repeats exactly. All state changes and events happen in tick(), which the
// runtime calls between frames; calls from the game only record requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads_config.h"
#include "platform/ads.h"

namespace sky {

class LocalAdsService;

// What the service needs from the runtime.
struct AdsHost {
  std::function<double()> now;  // unscaled seconds
  std::function<std::int64_t()> frame;  // rendered frames so far
  std::function<void(bool)> takeScreen;  // a full-screen ad opens (true) or closes
  std::function<void(const std::string&)> trace;  // "ad <kind> <event> frame <n>"
};

// Service-side state of a rewarded or interstitial ad.
class FullScreenAd {
 public:
  enum class State : std::uint8_t { Idle, Loading, Loaded, NoFill, ShowRequested, Showing, Done };
  // How the player leaves the ad once it allows it.
  enum class Finish : std::uint8_t { Player, Watch, Skip };

  FullScreenAd(LocalAdsService* service, AdFormat format, std::string unit, const FullScreenBehaviour& b);
  virtual ~FullScreenAd() = default;

  AdFormat format() const { return format_; }
  const char* kind() const { return format_ == AdFormat::Rewarded ? "rewarded" : "interstitial"; }
  State state() const { return state_; }
  const FullScreenBehaviour& behaviour() const { return behaviour_; }
  // Seconds of video seen so far (0 unless showing or shown).
  double watched() const;
  bool closeControlShown() const;
  bool rewardEarned() const { return earned_; }
  // Which house advert it shows (index into houseAdverts()).
  int creative() const { return creative_; }

 protected:
  friend class LocalAdsService;
  void requestLoad();
  void requestShow();

  virtual void raiseLoaded() = 0;
  virtual void raiseFailedToLoad(const std::string& why) = 0;
  virtual void raiseOpening() = 0;
  virtual void raiseFailedToShow(const std::string& why) = 0;
  virtual void raiseEarnedReward(const AdReward&) {}
  virtual void raiseClosed() = 0;
  virtual std::shared_ptr<FullScreenAd> self() = 0;

  LocalAdsService* service_;
  AdFormat format_;
  std::string unit_;
  FullScreenBehaviour behaviour_;
  State state_ = State::Idle;
  Finish finish_ = Finish::Player;
  double readyAt_ = 0.0;
  double openedAt_ = 0.0;
  double closedAt_ = 0.0;
  bool earned_ = false;
  bool closeRequested_ = false;
  int creative_ = 0;
};

class LocalBanner;

class LocalAdsService final : public AdsService {
 public:
  LocalAdsService(AdsConfig config, AdsHost host);
  ~LocalAdsService() override;
  LocalAdsService(const LocalAdsService&) = delete;
  LocalAdsService& operator=(const LocalAdsService&) = delete;

  void initialize(std::function<void(const AdInitStatus&)> onComplete) override;
  std::string adUnitId(AdFormat format) const override;
  std::shared_ptr<RewardedAd> createRewardedAd(std::string_view adUnitId) override;
  std::shared_ptr<Interstitial> createInterstitial(std::string_view adUnitId) override;
  std::shared_ptr<Banner> createBanner(std::string_view adUnitId, BannerSize size, BannerPlace position) override;
  std::shared_ptr<Banner> lastBanner() const override;

  // Between frames: completes loads, opens and closes ads, runs the watch
  // timer, then delivers every event raised since the last tick.
  void tick();

  // The full-screen ad on screen, or the one about to open (nullptr if none).
  FullScreenAd* fullScreen() const;
  bool fullScreenOpen() const { return showing_ != nullptr; }
  // The player's side of a full-screen ad. Close acts only once the close
  // control is shown (false with the reason otherwise); watch closes the ad
  // once the video has run and the control is shown; skip closes it as soon
  // as the control is shown.
  bool close(std::string* why);
  bool watchToEnd(std::string* why);
  bool skip(std::string* why);

  // The banner on screen: created, not destroyed, shown and filled.
  LocalBanner* bannerOnScreen() const;
  const AdsConfig& config() const { return config_; }
  double now() const { return host_.now(); }

  // For the ads and the banner.
  void queueEvent(const char* kind, const char* event, std::function<void()> raise);
  void traceNow(const char* kind, const char* event);
  bool fullScreenBusy() const { return showing_ || pendingShow_; }
  void requestShow(std::shared_ptr<FullScreenAd> ad) { pendingShow_ = std::move(ad); }

 private:
  void open(FullScreenAd& ad);
  void closeShowing();
  void dispatch();
  std::int64_t traceFrame() const;

  AdsConfig config_;
  AdsHost host_;
  struct PendingInit {
    double readyAt;
    std::function<void(const AdInitStatus&)> callback;
  };
  std::vector<PendingInit> inits_;
  struct Event {
    const char* kind;
    const char* event;
    std::function<void()> raise;  // empty: trace only
  };
  std::vector<Event> queue_;
  std::vector<std::weak_ptr<FullScreenAd>> ads_;
  std::shared_ptr<FullScreenAd> pendingShow_;
  std::shared_ptr<FullScreenAd> showing_;
  std::shared_ptr<LocalBanner> banner_;
  int nextCreative_ = 0;
  bool inTick_ = false;
  bool dispatching_ = false;  // handlers run: what they do is traced at once
};

class LocalBanner final : public Banner, public std::enable_shared_from_this<LocalBanner> {
 public:
  enum class State : std::uint8_t { Empty, Loading, Filled, NoFill };
  LocalBanner(LocalAdsService* service, std::string unit, BannerSize size, BannerPlace position, int creative);

  void loadAd(const AdQuery& request) override;
  void show() override;
  void hide() override;
  void destroy() override;
  bool isDestroyed() const override { return destroyed_; }
  BannerSize size() const override { return size_; }
  BannerPlace position() const override { return position_; }
  const std::string& adUnitId() const override { return unit_; }

  State state() const { return state_; }
  bool visible() const { return visible_; }
  bool onScreen() const { return !destroyed_ && visible_ && state_ == State::Filled; }
  int creative() const { return creative_; }

 private:
  friend class LocalAdsService;
  void tick(double now);
  void noteScreen();

  LocalAdsService* service_;
  std::string unit_;
  BannerSize size_;
  BannerPlace position_;
  int creative_;
  State state_ = State::Empty;
  double readyAt_ = 0.0;
  bool visible_ = false;
  bool destroyed_ = false;
  bool wasOnScreen_ = false;
};

// Installs the service that adsService() returns (nullptr: the stand-in
// that serves nothing).
void installAdsService(AdsService* service);

}  // namespace sky
