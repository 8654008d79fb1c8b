// How the local ads service behaves, from the "ads" section of the settings
// file. Every value has a default (the same as assets/settings/default.json),
// so a missing section or key serves ads normally.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sky {

struct FullScreenBehaviour {
  double loadLatency = 1.0;  // seconds from the load request to loaded or no fill
  bool fill = true;  // false: every load fails with "no fill"
  bool showFails = false;  // true: every show fails (the ad is used up)
  double watchLength = 5.0;  // seconds the video runs; a rewarded ad pays after it
  double closeAfter = 1.0;  // seconds until the close control appears
  bool operator==(const FullScreenBehaviour&) const = default;
};

struct BannerBehaviour {
  double loadLatency = 0.5;
  bool fill = true;
  bool operator==(const BannerBehaviour&) const = default;
};

struct AdsConfig {
  std::string rewardedUnit = "skyhop-house-rewarded";
  std::string bannerUnit = "skyhop-house-banner";
  std::string interstitialUnit = "skyhop-house-interstitial";
  double initLatency = 0.0;
  FullScreenBehaviour rewarded{1.0, true, false, 5.0, 1.0};
  FullScreenBehaviour interstitial{1.0, true, false, 5.0, 2.0};
  BannerBehaviour banner;
  // Attached to the earned-reward event (the game pays by its own rules).
  std::string rewardType = "coins";
  double rewardAmount = 1.0;

  bool operator==(const AdsConfig&) const = default;
};

// Reads the section over the defaults. False with
// "<file>: /ads/<key>: <what was expected>" in *error; unknown keys are
// errors too, so a misspelt setting does not pass unnoticed.
bool parseAdsConfig(const nlohmann::json& section, const std::string& file, AdsConfig* out, std::string* error);

}  // namespace sky
