/*
 * Serves rewarded ads, interstitials and a banner from built-in adverts, with the delays, fill and
 * failures that the config asks for. A load only records a state and a ready time, and a show
 * parks the ad in the service; tick() compares the times with the clock, moves the states on and
 * queues events, and dispatch() then runs the handlers. Full-screen ads are held weakly here
 * unless one waits to show, is on screen or has an event queued. Ads and the banner point back to
 * the service, whose destructor clears those pointers, so the game may keep its handles longer
 * than the service lives.
 */
#include "engine/ads/local_ads.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "engine/ads/house_ads.h"
#include "platform/log.h"

namespace sky {
namespace {

// Times come from a float clock; this keeps a deadline that falls exactly
// on a frame from slipping to the next one.
constexpr double kEps = 1e-3;

// Joins the interface the game sees (Base) with the service-side state, so one object serves both.
// The raise functions pass the ad itself as the sender. An object must be owned by a shared_ptr,
// because self() relies on shared_from_this().
template <class Base>
class LocalFullScreen final : public Base,
                              public FullScreenAd,
                              public std::enable_shared_from_this<LocalFullScreen<Base>> {
 public:
  LocalFullScreen(LocalAdsService* s, AdFormat f, std::string unit, const FullScreenBehaviour& b)
      : FullScreenAd(s, f, std::move(unit), b) {}

  // The query is ignored: the config alone decides whether and when the load fills.
  void loadAd(const AdQuery&) override { requestLoad(); }
  bool isLoaded() const override { return state_ == State::Loaded; }
  void show() override { requestShow(); }
  const std::string& adUnitId() const override { return unit_; }

 private:
  void raiseLoaded() override { this->onAdLoaded.raise(*this, AdEventArgs{}); }
  void raiseFailedToLoad(const std::string& why) override { this->onAdFailedToLoad.raise(*this, AdErrorArgs{why}); }
  void raiseOpening() override { this->onAdOpening.raise(*this, AdEventArgs{}); }
  void raiseFailedToShow(const std::string& why) override { this->onAdFailedToShow.raise(*this, AdErrorArgs{why}); }
  void raiseEarnedReward(const AdReward& r) override {
    // Compiled only for rewarded ads, so an interstitial needs no onRewardEarned member.
    if constexpr (std::is_same_v<Base, RewardedAd>) this->onRewardEarned.raise(*this, r);
  }
  void raiseClosed() override { this->onAdClosed.raise(*this, AdEventArgs{}); }
  // Shares ownership with the game's own pointer, which lets a queued event or a pending show keep
  // the ad alive after the game drops it.
  std::shared_ptr<FullScreenAd> self() override {
    return std::static_pointer_cast<FullScreenAd>(this->shared_from_this());
  }
};

using LocalRewarded = LocalFullScreen<RewardedAd>;
using LocalInterstitial = LocalFullScreen<Interstitial>;

}  // namespace

// ---- full-screen ads ----

FullScreenAd::FullScreenAd(LocalAdsService* service, AdFormat format, std::string unit, const FullScreenBehaviour& b)
    : service_(service), format_(format), unit_(std::move(unit)), behaviour_(b) {}

// Counts from the opening while the ad shows and freezes at the closing: opened at 12 s and closed
// at 17.5 s gives 5.5 however late it is asked. An ad whose show failed is Done with openedAt_
// still 0, hence the extra test.
double FullScreenAd::watched() const {
  if (!service_) return 0.0;
  if (state_ == State::Showing) return service_->now() - openedAt_;
  if (state_ == State::Done && openedAt_ > 0.0) return closedAt_ - openedAt_;
  return 0.0;
}

// Uses the same tolerance as tick(), so both agree on the frame where the control appears.
bool FullScreenAd::closeControlShown() const {
  return state_ == State::Showing && watched() + kEps >= behaviour_.closeAfter;
}

// A load after NoFill is a fresh attempt. Asked at 10 s with a latency of 0.5, the ad is ready at
// 10.5 and the first tick from then on settles it.
void FullScreenAd::requestLoad() {
  if (!service_) return;
  switch (state_) {
    case State::Idle:
    case State::NoFill:
      state_ = State::Loading;
      readyAt_ = service_->now() + behaviour_.loadLatency;
      return;
    case State::Done:
      // A shown ad is used up; loading it again fetches a fresh one.
      state_ = State::Loading;
      readyAt_ = service_->now() + behaviour_.loadLatency;
      // Without this reset the next showing would earn no reward, and an old close request or
      // script choice would end it as soon as its close control appears.
      earned_ = false;
      closeRequested_ = false;
      finish_ = Finish::Player;
      openedAt_ = closedAt_ = 0.0;
      return;
    default: return;  // already loading, loaded or on screen
  }
}

// Refusals are queued as events, so show() does not call a handler from inside the game's own
// call.
void FullScreenAd::requestShow() {
  if (!service_) return;
  if (state_ != State::Loaded) {
    const std::string why = state_ == State::Showing || state_ == State::ShowRequested ? "the ad is already showing"
                                                                                       : "the ad has not loaded";
    auto me = self();
    service_->queueEvent(kind(), "failed-to-show", [me, why] { me->raiseFailedToShow(why); });
    return;
  }
  // The refused ad stays Loaded and can be shown later without another load.
  if (service_->fullScreenBusy()) {
    auto me = self();
    service_->queueEvent(kind(), "failed-to-show",
                         [me] { me->raiseFailedToShow("another full-screen ad is showing"); });
    return;
  }
  // Set at once, so a second show() before the next tick is refused as already showing.
  state_ = State::ShowRequested;
  service_->requestShow(self());
}

// ---- banner ----

LocalBanner::LocalBanner(LocalAdsService* service, std::string unit, BannerSize size, BannerPlace position,
                         int creative)
    : service_(service), unit_(std::move(unit)), size_(size), position_(position), creative_(creative) {}

// Filled is kept, so loading again does nothing; after NoFill it tries again.
void LocalBanner::loadAd(const AdQuery&) {
  if (destroyed_ || !service_) return;
  if (state_ == State::Loading || state_ == State::Filled) return;
  state_ = State::Loading;
  readyAt_ = service_->now() + service_->config().banner.loadLatency;
}

// May come before the fill: the wish is kept in visible_, and the banner counts as on screen once
// tick() fills it.
void LocalBanner::show() {
  if (destroyed_) return;
  visible_ = true;
  noteScreen();
}

void LocalBanner::hide() {
  if (destroyed_) return;
  visible_ = false;
  noteScreen();
}

// Final, as the other calls return early afterwards. wasOnScreen_ is cleared by hand, so the trace
// says "destroyed" without a "hidden" before it.
void LocalBanner::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  wasOnScreen_ = false;
  if (service_) service_->traceNow("banner", "destroyed");
}

void LocalBanner::tick(double now) {
  if (destroyed_ || state_ != State::Loading || now + kEps < readyAt_) return;
  if (service_->config().banner.fill) {
    state_ = State::Filled;
    auto me = shared_from_this();
    service_->queueEvent("banner", "loaded", [me] { me->onAdLoaded.raise(*me, AdEventArgs{}); });
  } else {
    state_ = State::NoFill;
    auto me = shared_from_this();
    service_->queueEvent("banner", "failed-to-load", [me] { me->onAdFailedToLoad.raise(*me, AdErrorArgs{"no fill"}); });
  }
  // Comes after the event is queued, so "loaded" stands before "shown" in the trace.
  noteScreen();
}

// Compares with the last known state, so repeated show() or hide() calls leave one trace line per
// real change.
void LocalBanner::noteScreen() {
  const bool now = onScreen();
  if (now == wasOnScreen_ || !service_) return;
  wasOnScreen_ = now;
  service_->traceNow("banner", now ? "shown" : "hidden");
}

// ---- service ----

LocalAdsService::LocalAdsService(AdsConfig config, AdsHost host) : config_(std::move(config)), host_(std::move(host)) {}

LocalAdsService::~LocalAdsService() {
  // Only an open ad has taken the screen; one still pending has nothing to give back.
  if (showing_) host_.takeScreen(false);
  for (auto& w : ads_)
    if (auto a = w.lock()) a->service_ = nullptr;
  if (banner_) banner_->service_ = nullptr;
}

void LocalAdsService::initialize(std::function<void(const AdInitStatus&)> onComplete) {
  // Each call gets its own entry, and its callback runs from a later tick even when the latency is
  // 0.
  inits_.push_back({now() + config_.initLatency, std::move(onComplete)});
}

std::string LocalAdsService::adUnitId(AdFormat format) const {
  switch (format) {
    case AdFormat::Rewarded: return config_.rewardedUnit;
    case AdFormat::Banner: return config_.bannerUnit;
    case AdFormat::Interstitial: return config_.interstitialUnit;
  }
  return {};
}

std::shared_ptr<RewardedAd> LocalAdsService::createRewardedAd(std::string_view unit) {
  auto ad = std::make_shared<LocalRewarded>(this, AdFormat::Rewarded, std::string(unit), config_.rewarded);
  ads_.push_back(std::static_pointer_cast<FullScreenAd>(ad));
  return ad;
}

std::shared_ptr<Interstitial> LocalAdsService::createInterstitial(std::string_view unit) {
  auto ad = std::make_shared<LocalInterstitial>(this, AdFormat::Interstitial, std::string(unit), config_.interstitial);
  ads_.push_back(std::static_pointer_cast<FullScreenAd>(ad));
  return ad;
}

std::shared_ptr<Banner> LocalAdsService::createBanner(std::string_view unit, BannerSize size, BannerPlace position) {
  // One banner at a time: a new one takes the place of the old.
  if (banner_) banner_->destroy();
  // Banners and full-screen ads draw from one counter. With four adverts the indices run 0, 1, 2,
  // 3 and then 0 again.
  banner_ = std::make_shared<LocalBanner>(this, std::string(unit), size, position,
                                          static_cast<int>(nextCreative_++ % kHouseAdvertCount));
  return banner_;
}

std::shared_ptr<Banner> LocalAdsService::lastBanner() const { return banner_; }

LocalBanner* LocalAdsService::bannerOnScreen() const {
  return banner_ && banner_->onScreen() ? banner_.get() : nullptr;
}

// The pending ad counts too, so a watch or skip choice can be made between show() and the tick
// that opens the ad.
FullScreenAd* LocalAdsService::fullScreen() const {
  if (showing_) return showing_.get();
  return pendingShow_.get();
}

// Keeps the two text pointers without copying, so they must outlive the queue; the callers here
// pass literals.
void LocalAdsService::queueEvent(const char* kind, const char* event, std::function<void()> raise) {
  queue_.push_back({kind, event, std::move(raise)});
}

std::int64_t LocalAdsService::traceFrame() const {
  // Between frames, what happens belongs to the frame about to run.
  const std::int64_t f = host_.frame ? host_.frame() : 0;
  // With a frame count of 41, an event inside the tick is traced as frame 42 and one outside it as
  // 41.
  return inTick_ ? f + 1 : f;
}

void LocalAdsService::traceNow(const char* kind, const char* event) {
  if (inTick_ && !dispatching_) {
    queue_.push_back({kind, event, nullptr});  // keeps its place among the events
    return;
  }
  if (host_.trace) host_.trace(std::string("ad ") + kind + " " + event + " frame " + std::to_string(traceFrame()));
}

// The screen is taken here, before dispatch() runs the opening handler.
void LocalAdsService::open(FullScreenAd& ad) {
  ad.state_ = FullScreenAd::State::Showing;
  ad.openedAt_ = now();
  ad.creative_ = static_cast<int>(nextCreative_++ % kHouseAdvertCount);
  host_.takeScreen(true);
  auto me = ad.self();
  queueEvent(ad.kind(), "opening", [me] { me->raiseOpening(); });
}

void LocalAdsService::closeShowing() {
  // The local pointer keeps the ad alive. showing_ is empty and the screen is given back before
  // the closed handler runs, so that handler may show another ad without being refused as busy.
  auto ad = std::move(showing_);
  showing_.reset();
  ad->state_ = FullScreenAd::State::Done;
  ad->closedAt_ = now();
  host_.takeScreen(false);
  queueEvent(ad->kind(), "closed", [ad] { ad->raiseClosed(); });
}

void LocalAdsService::tick() {
  inTick_ = true;
  const double t = now();

  // The index stays put after an erase, since the next entry has moved into that slot.
  for (std::size_t i = 0; i < inits_.size();) {
    if (t + kEps >= inits_[i].readyAt) {
      auto cb = std::move(inits_[i].callback);
      inits_.erase(inits_.begin() + static_cast<std::ptrdiff_t>(i));
      queueEvent("service", "initialised", [cb] {
        if (cb) cb(AdInitStatus{true});
      });
    } else {
      ++i;
    }
  }

  if (banner_) banner_->tick(t);

  // Handlers do not run inside this loop, so one that creates an ad cannot grow ads_ during the
  // walk. An ad the game dropped while it was loading fails the lock and gets no event.
  for (auto& w : ads_) {
    auto ad = w.lock();
    if (!ad || ad->state_ != FullScreenAd::State::Loading || t + kEps < ad->readyAt_) continue;
    if (ad->behaviour_.fill) {
      ad->state_ = FullScreenAd::State::Loaded;
      queueEvent(ad->kind(), "loaded", [ad] { ad->raiseLoaded(); });
    } else {
      ad->state_ = FullScreenAd::State::NoFill;
      queueEvent(ad->kind(), "failed-to-load", [ad] { ad->raiseFailedToLoad("no fill"); });
    }
  }
  ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const auto& w) { return w.expired(); }), ads_.end());

  if (pendingShow_) {
    auto ad = std::move(pendingShow_);
    pendingShow_.reset();
    if (ad->behaviour_.showFails) {
      // The screen was not taken, and the ad must be loaded again before another try.
      ad->state_ = FullScreenAd::State::Done;
      queueEvent(ad->kind(), "failed-to-show", [ad] { ad->raiseFailedToShow("the ad could not be shown"); });
    } else {
      showing_ = ad;
      open(*ad);
    }
  }

  // Also covers an ad opened a moment ago in this tick. The reward is queued before any closing,
  // so "earned-reward" comes ahead of "closed" when both fall in one tick.
  if (showing_) {
    FullScreenAd& ad = *showing_;
    const double w = t - ad.openedAt_;
    const bool videoDone = w + kEps >= ad.behaviour_.watchLength;
    if (ad.format_ == AdFormat::Rewarded && !ad.earned_ && videoDone) {
      ad.earned_ = true;
      auto me = showing_;
      const AdReward reward{config_.rewardType, config_.rewardAmount};
      queueEvent(ad.kind(), "earned-reward", [me, reward] { me->raiseEarnedReward(reward); });
    }
    const bool control = w + kEps >= ad.behaviour_.closeAfter;
    // With closeAfter 5 and watchLength 15, Skip leaves at 5 s and Watch at 15 s, while Player
    // stays until close() is accepted.
    const bool leave = control && (ad.closeRequested_ || ad.finish_ == FullScreenAd::Finish::Skip ||
                                   (ad.finish_ == FullScreenAd::Finish::Watch && videoDone));
    if (leave) closeShowing();
  }

  // Runs while inTick_ is still set, so the events are traced under the coming frame.
  dispatch();
  inTick_ = false;
}

void LocalAdsService::dispatch() {
  // Events raised by the handlers themselves wait for the next tick.
  auto events = std::move(queue_);
  // A moved-from vector has no promised content, so it is emptied before handlers add to it.
  queue_.clear();
  const std::string frame = " frame " + std::to_string(traceFrame());
  dispatching_ = true;
  for (auto& e : events) {
    if (host_.trace) host_.trace(std::string("ad ") + e.kind + " " + e.event + frame);
    if (e.raise) e.raise();
  }
  dispatching_ = false;
}

// Only records the request; the next tick does the closing. An ad still waiting to open is
// refused, as its control is not shown.
bool LocalAdsService::close(std::string* why) {
  FullScreenAd* ad = fullScreen();
  if (!ad) {
    if (why) *why = "no full-screen ad is showing";
    return false;
  }
  if (!ad->closeControlShown()) {
    if (why) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", ad->behaviour_.closeAfter);
      if (why)
        *why = std::string("the close control of the ") + ad->kind() + " ad is not shown yet (it appears " + buf +
               " s after the ad opens; 'ad skip' closes the ad as soon as it does)";
    }
    return false;
  }
  ad->closeRequested_ = true;
  return true;
}

// True means the choice was recorded, not that the ad has closed. Watch and skip share finish_, so
// the later call wins.
bool LocalAdsService::watchToEnd(std::string* why) {
  FullScreenAd* ad = fullScreen();
  if (!ad) {
    if (why) *why = "no full-screen ad is showing";
    return false;
  }
  ad->finish_ = FullScreenAd::Finish::Watch;
  return true;
}

bool LocalAdsService::skip(std::string* why) {
  FullScreenAd* ad = fullScreen();
  if (!ad) {
    if (why) *why = "no full-screen ad is showing";
    return false;
  }
  ad->finish_ = FullScreenAd::Finish::Skip;
  return true;
}

}  // namespace sky
