// The "ads" section of the settings file.
#include <gtest/gtest.h>

#include "engine/ads/ads_config.h"
#include "engine/ads/ads_system.h"
#include "engine/loop/settings.h"
#include "tests/support/test_runtime.h"

namespace {

TEST(AdsSettings, TheShippedDefaultsAreTheBuiltInOnes) {
  std::string err;
  auto s = sky::Settings::load(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/default.json", &err);
  ASSERT_TRUE(s) << err;
  sky::AdsConfig cfg;
  // Starting from a value that is not the default shows that the unit name really comes from the
  // file.
  cfg.rewardedUnit = "changed";
  ASSERT_TRUE(sky::parseAdsConfig(s->section("ads"), s->file(), &cfg, &err)) << err;
  EXPECT_TRUE(cfg == sky::AdsConfig{});
  // A file without the section serves ads the same way.
  sky::AdsConfig none;
  ASSERT_TRUE(sky::parseAdsConfig(nlohmann::json::object(), "x.json", &none, &err)) << err;
  EXPECT_TRUE(none == sky::AdsConfig{});
}

// Keys that are given replace the defaults one by one, and the rest keep theirs, even inside a
// section that is only partly given.
TEST(AdsSettings, ValuesAreReadAndBadOnesNameTheFileAndTheKey) {
  std::string err;
  sky::AdsConfig cfg;
  ASSERT_TRUE(sky::parseAdsConfig(nlohmann::json::parse(R"({"units": {"rewarded": "r1"}, "initLatency": 0.25,
      "rewarded": {"fill": false, "watchLength": 12, "rewardAmount": 3}, "banner": {"loadLatency": 0}})"),
                                  "s.json", &cfg, &err))
      << err;
  EXPECT_EQ(cfg.rewardedUnit, "r1");
  EXPECT_EQ(cfg.bannerUnit, sky::AdsConfig{}.bannerUnit);
  EXPECT_DOUBLE_EQ(cfg.initLatency, 0.25);
  EXPECT_FALSE(cfg.rewarded.fill);
  EXPECT_DOUBLE_EQ(cfg.rewarded.watchLength, 12.0);
  EXPECT_DOUBLE_EQ(cfg.rewardAmount, 3.0);
  EXPECT_DOUBLE_EQ(cfg.banner.loadLatency, 0.0);
  EXPECT_TRUE(cfg.interstitial == sky::AdsConfig{}.interstitial);

  struct Case {
    const char* json;
    const char* error;
  };
  // Unknown keys are errors, so a misspelt "watchLenght" is reported instead of being ignored. A
  // key is also tied to its section: rewardAmount is accepted under "rewarded" but not under
  // "interstitial".
  const Case cases[] = {
      {R"({"rewarded": {"watchLength": -1}})", "s.json: /ads/rewarded/watchLength: expected a number of seconds"},
      {R"({"rewarded": {"watchLenght": 5}})", "s.json: /ads/rewarded/watchLenght: unknown key"},
      {R"({"banner": {"fill": "yes"}})", "s.json: /ads/banner/fill: expected true or false, got \"yes\""},
      {R"({"units": {"banner": ""}})", "s.json: /ads/units/banner: expected a non-empty text"},
      {R"({"units": ["a"]})", "s.json: /ads/units: expected an object"},
      {R"({"interstitial": {"rewardAmount": 2}})", "s.json: /ads/interstitial/rewardAmount: unknown key"},
      {R"({"popups": {}})", "s.json: /ads/popups: unknown key"},
      {R"({"initLatency": 1e9})", "s.json: /ads/initLatency: expected a number of seconds from 0 to 3600"},
  };
  for (const Case& c : cases) {
    sky::AdsConfig out;
    err.clear();
    EXPECT_FALSE(sky::parseAdsConfig(nlohmann::json::parse(c.json), "s.json", &out, &err)) << c.json;
    // Only the start of the message is compared, so it may go on after the expected text, for
    // example with the value it found.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.json << " gave: " << err;
    EXPECT_TRUE(out == sky::AdsConfig{}) << "a failed read leaves the values alone";
  }
}

// Loading the settings succeeds although "fill" is a number, because the ads section is checked
// only when the system is made. The null result and the message, with file and key path, are how
// the caller learns of it.
TEST(AdsSettings, ABadSectionStopsTheSystemFromStarting) {
  skytest::SceneDir dir;
  std::string err;
  auto s = sky::Settings::load(dir.write("bad.json", R"({"ads": {"rewarded": {"fill": 1}}})"), &err);
  ASSERT_TRUE(s) << err;
  auto rt = skytest::makeRuntime(dir.roster({"Main"}));
  EXPECT_EQ(sky::makeAdsSystem(*rt, *s, nullptr, &err), nullptr);
  EXPECT_NE(err.find("bad.json: /ads/rewarded/fill: expected true or false"), std::string::npos) << err;
}

}  // namespace
