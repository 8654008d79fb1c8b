// adsService(): the installed service, or a stand-in that serves nothing
// (runs and tests without the ads system: nothing loads, nothing shows).
#include <memory>

#include "engine/ads/ads_config.h"
#include "engine/ads/local_ads.h"
#include "engine/core/run_context.h"

namespace sky {
namespace {

// A full-screen ad that never loads (rewarded or interstitial alike).
template <class Base>
class NoFullScreen final : public Base {
 public:
  explicit NoFullScreen(std::string unit) : unit_(std::move(unit)) {}
  // No callback is called, so a caller waiting for the outcome of a load hears neither success nor
  // failure.
  void loadAd(const AdQuery&) override {}
  bool isLoaded() const override { return false; }
  void show() override {}
  const std::string& adUnitId() const override { return unit_; }

 private:
  std::string unit_;
};

// Reports back the unit, size and place it was created with; showing and hiding leave no trace,
// and destroy is the one call that changes its state.
class NoBanner final : public Banner {
 public:
  NoBanner(std::string unit, BannerSize size, BannerPlace position)
      : unit_(std::move(unit)), size_(size), position_(position) {}
  void loadAd(const AdQuery&) override {}
  void show() override {}
  void hide() override {}
  void destroy() override { destroyed_ = true; }
  bool isDestroyed() const override { return destroyed_; }
  BannerSize size() const override { return size_; }
  BannerPlace position() const override { return position_; }
  const std::string& adUnitId() const override { return unit_; }

 private:
  std::string unit_;
  BannerSize size_;
  BannerPlace position_;
  bool destroyed_ = false;
};

class NoAdsService final : public AdsService {
 public:
  // The completion callback is dropped without being called, so code that waits for it before
  // loading ads stays idle.
  void initialize(std::function<void(const AdInitStatus&)>) override {}
  std::string adUnitId(AdFormat format) const override {
    // The ids come from a fresh default config, so ids set in the settings file are not seen here.
    const AdsConfig defaults;
    switch (format) {
      case AdFormat::Rewarded: return defaults.rewardedUnit;
      case AdFormat::Banner: return defaults.bannerUnit;
      case AdFormat::Interstitial: return defaults.interstitialUnit;
    }
    // Reached only for a value outside the three formats handled above.
    return {};
  }
  std::shared_ptr<RewardedAd> createRewardedAd(std::string_view unit) override {
    return std::make_shared<NoFullScreen<RewardedAd>>(std::string(unit));
  }
  std::shared_ptr<Interstitial> createInterstitial(std::string_view unit) override {
    return std::make_shared<NoFullScreen<Interstitial>>(std::string(unit));
  }
  std::shared_ptr<Banner> createBanner(std::string_view unit, BannerSize size, BannerPlace position) override {
    // Creating a banner retires the previous one. A caller still holding that one keeps a valid
    // object, which now reports itself destroyed.
    if (last_) last_->destroy();
    last_ = std::make_shared<NoBanner>(std::string(unit), size, position);
    return last_;
  }
  // Null until a banner has been created; afterwards it may return one that has already been
  // destroyed.
  std::shared_ptr<Banner> lastBanner() const override { return last_; }

 private:
  std::shared_ptr<Banner> last_;
};

struct InstalledAds {
  AdsService* installed = nullptr;
  NoAdsService none;
};

}  // namespace

void installAdsService(AdsService* service) { runContext().service<InstalledAds>().installed = service; }

// The choice is made afresh on each call. A reference kept by a caller does not follow a later
// install, so it should be fetched again after one.
AdsService& adsService() {
  InstalledAds& ads = runContext().service<InstalledAds>();
  return ads.installed ? *ads.installed : ads.none;
}

}  // namespace sky
