// Advertising: rewarded videos, banners and interstitials, shaped like a
// mobile advertising SDK. Desktop runs are served house adverts by the
// runtime's local ads service; its behaviour (latency, fill, show failures,
// watch length) comes from the "ads" section of the settings file, and so do
// the ad unit identifiers.
//
// Every event is delivered on the main thread between frames, never from
// inside the call that caused it, so a handler may call the service again.
// A full-screen ad pauses the game clock (without touching the time scale)
// and takes all input while it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/handle.h"

namespace sky {

// An ad request. The local service takes no options; the builder is kept so
// calls read as they would against a real network.
class AdQuery {
 public:
  const std::vector<std::string>& tags() const { return tags_; }

 private:
  friend class AdQueryBuilder;
  std::vector<std::string> tags_;
};

class AdQueryBuilder {
 public:
  AdQueryBuilder& withTag(std::string tag) {
    request_.tags_.push_back(std::move(tag));
    return *this;
  }
  AdQuery build() const { return request_; }

 private:
  AdQuery request_;
};

struct AdInitStatus {
  bool ready = true;
};
struct AdEventArgs {};
struct AdErrorArgs {
  std::string message;
};
struct AdReward {
  std::string type;
  double amount = 0.0;
};

// A multicast event: handlers run in the order they subscribed.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
  void clear() { handlers_.clear(); }
  std::size_t handlerCount() const { return handlers_.size(); }
  // Raised by the service only.
  void raise(Args... args) const {
    const auto copy = handlers_;  // a handler may subscribe more
    for (const auto& h : copy) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

// Wraps a component's member function as an event handler that does nothing
// once the component is gone, so a late event never reaches freed memory.
template <class C, class... Args>
auto adHandler(C* component, void (C::*fn)(Args...)) {
  return [target = Ref<C>(component), fn](Args... args) {
    if (C* c = target.get()) (c->*fn)(std::forward<Args>(args)...);
  };
}

enum class AdFormat : std::uint8_t { Rewarded, Banner, Interstitial };

struct BannerSize {
  int width = 320;
  int height = 50;
  // The standard banner, in UI units scaled like the rest of the UI.
  static constexpr BannerSize standard() { return {320, 50}; }
  bool operator==(const BannerSize&) const = default;
};

enum class BannerPlace : std::uint8_t { Top, Bottom };

// A video that pays the player for watching it to the end.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  AdEvent<RewardedAd&, const AdEventArgs&> onAdLoaded;
  AdEvent<RewardedAd&, const AdErrorArgs&> onAdFailedToLoad;
  AdEvent<RewardedAd&, const AdEventArgs&> onAdOpening;
  AdEvent<RewardedAd&, const AdErrorArgs&> onAdFailedToShow;
  // Raised once the player has watched the video long enough.
  AdEvent<RewardedAd&, const AdReward&> onRewardEarned;
  AdEvent<RewardedAd&, const AdEventArgs&> onAdClosed;

  // Loads in the background; the outcome arrives as an event.
  virtual void loadAd(const AdQuery& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows a loaded ad full screen (an ad shows once; load another for more).
  virtual void show() = 0;
  virtual const std::string& adUnitId() const = 0;
};

// A full-screen ad between scenes.
class Interstitial {
 public:
  virtual ~Interstitial() = default;

  AdEvent<Interstitial&, const AdEventArgs&> onAdLoaded;
  AdEvent<Interstitial&, const AdErrorArgs&> onAdFailedToLoad;
  AdEvent<Interstitial&, const AdEventArgs&> onAdOpening;
  AdEvent<Interstitial&, const AdErrorArgs&> onAdFailedToShow;
  AdEvent<Interstitial&, const AdEventArgs&> onAdClosed;

  virtual void loadAd(const AdQuery& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows the ad if it has loaded; otherwise nothing is shown.
  virtual void show() = 0;
  virtual const std::string& adUnitId() const = 0;
};

// A banner overlay. It belongs to the service, not to a scene: it stays on
// screen across scene changes until it is destroyed.
class Banner {
 public:
  virtual ~Banner() = default;

  AdEvent<Banner&, const AdEventArgs&> onAdLoaded;
  AdEvent<Banner&, const AdErrorArgs&> onAdFailedToLoad;

  virtual void loadAd(const AdQuery& request) = 0;
  // Visible from now on, as soon as it has filled.
  virtual void show() = 0;
  virtual void hide() = 0;
  // Leaves the screen and is released. A second destroy does nothing.
  virtual void destroy() = 0;
  virtual bool isDestroyed() const = 0;
  virtual BannerSize size() const = 0;
  virtual BannerPlace position() const = 0;
  virtual const std::string& adUnitId() const = 0;
};

class AdsService {
 public:
  virtual ~AdsService() = default;

  // May be called any number of times; each call's callback runs once.
  // Nothing waits for it: requests made before it completes are served.
  virtual void initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;

  // The ad unit identifier configured for a format.
  virtual std::string adUnitId(AdFormat format) const = 0;

  virtual std::shared_ptr<RewardedAd> createRewardedAd(std::string_view adUnitId) = 0;
  virtual std::shared_ptr<Interstitial> createInterstitial(std::string_view adUnitId) = 0;
  // A new banner replaces one still on screen: the old one is destroyed.
  virtual std::shared_ptr<Banner> createBanner(std::string_view adUnitId, BannerSize size, BannerPlace position) = 0;
  // The banner created last (destroyed or not), or nullptr if none was.
  // Scenes that did not create it can take it down through this.
  virtual std::shared_ptr<Banner> lastBanner() const = 0;
};

// The runtime's service. Without one installed, a stand-in serves nothing:
// ads never load and banners stay empty.
AdsService& adsService();

}  // namespace sky
