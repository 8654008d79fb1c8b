/*
 * Reads the "ads" settings section into an AdsConfig and stops at the first value it refuses.
 * parseAdsConfig starts from a config full of defaults, and readSection walks the section and
 * passes each nested object to the Reader. A key that is absent counts as success and leaves its
 * default in place. Refusals go through the shared JsonReader, which hands the message over at the
 * end.
 */
#include "engine/ads/ads_config.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/json_reader.h"

namespace sky {
namespace {

// The ads section's reads: the shared reader's checks, with the value that
// was refused shown in each message.
class Reader {
 public:
  explicit Reader(const std::string& file) : r_(file) {}

  // The checks below return this result as their own, so it has to be false for a refused value to
  // stop the reading.
  bool fail(const std::string& path, const std::string& what) { return r_.fail(path, what); }
  bool report(std::string* error) const { return r_.report(error); }

  // The object check comes first because find on a JSON value of another kind just returns end.
  // The readers below would then take a section given as a number for one with no keys.
  bool onlyKeys(const nlohmann::json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
    return r_.object(obj, path) && r_.onlyKeys(obj, path, known);
  }

  // Both limits are allowed: 0 and 3600 pass, 3600.5 does not. The type test must come first,
  // since get<double> throws on a text. isfinite is needed because NaN compares false with both
  // limits and would slip through.
  bool seconds(const nlohmann::json& obj, const std::string& path, const char* key, double& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 || it->get<double>() > 3600.0)
      return fail(JsonReader::join(path, key), "expected a number of seconds from 0 to 3600, got " + it->dump());
    out = it->get<double>();
    return true;
  }

  // Unlike seconds, this sets no range, so a negative number is accepted.
  bool number(const nlohmann::json& obj, const std::string& path, const char* key, double& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
      return fail(JsonReader::join(path, key), "expected a number, got " + it->dump());
    out = it->get<double>();
    return true;
  }

  // 0 and 1 are refused: the value must be a JSON true or false.
  bool boolean(const nlohmann::json& obj, const std::string& path, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(JsonReader::join(path, key), "expected true or false, got " + it->dump());
    out = it->get<bool>();
    return true;
  }

  // An empty text is an error rather than a way to clear a default.
  bool text(const nlohmann::json& obj, const std::string& path, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string() || it->get<std::string>().empty())
      return fail(JsonReader::join(path, key), "expected a non-empty text, got " + it->dump());
    out = it->get<std::string>();
    return true;
  }

  // Serves both full-screen formats. Only a rewarded section may hold the reward keys; in an
  // interstitial one they are refused as unknown. b is a member of cfg at both call sites, and the
  // reward values go to cfg itself.
  bool fullScreen(const nlohmann::json& obj, const std::string& path, FullScreenBehaviour& b, bool rewarded,
                  AdsConfig& cfg) {
    if (rewarded) {
      if (!onlyKeys(obj, path,
                    {"loadLatency", "fill", "showFails", "watchLength", "closeAfter", "rewardType", "rewardAmount"}))
        return false;
    } else if (!onlyKeys(obj, path, {"loadLatency", "fill", "showFails", "watchLength", "closeAfter"})) {
      return false;
    }
    // The chain stops at the first failure, with earlier values already stored in b. That does no
    // harm, because cfg is parseAdsConfig's local copy and is dropped on failure.
    if (!seconds(obj, path, "loadLatency", b.loadLatency) || !boolean(obj, path, "fill", b.fill) ||
        !boolean(obj, path, "showFails", b.showFails) || !seconds(obj, path, "watchLength", b.watchLength) ||
        !seconds(obj, path, "closeAfter", b.closeAfter))
      return false;
    if (rewarded)
      return text(obj, path, "rewardType", cfg.rewardType) && number(obj, path, "rewardAmount", cfg.rewardAmount);
    return true;
  }

 private:
  JsonReader r_;
};

// A new setting has to be added to the key list as well as read, or files that use it are refused.
// The order of the reads decides which of several mistakes is reported.
bool readSection(const nlohmann::json& section, Reader& r, AdsConfig& cfg) {
  const std::string root = "/ads";
  if (!r.onlyKeys(section, root, {"units", "initLatency", "rewarded", "interstitial", "banner"})) return false;
  if (auto it = section.find("units"); it != section.end()) {
    const std::string p = root + "/units";
    if (!r.onlyKeys(*it, p, {"rewarded", "banner", "interstitial"}) || !r.text(*it, p, "rewarded", cfg.rewardedUnit) ||
        !r.text(*it, p, "banner", cfg.bannerUnit) || !r.text(*it, p, "interstitial", cfg.interstitialUnit))
      return false;
  }
  if (!r.seconds(section, root, "initLatency", cfg.initLatency)) return false;
  if (auto it = section.find("rewarded"); it != section.end())
    if (!r.fullScreen(*it, root + "/rewarded", cfg.rewarded, true, cfg)) return false;
  if (auto it = section.find("interstitial"); it != section.end())
    if (!r.fullScreen(*it, root + "/interstitial", cfg.interstitial, false, cfg)) return false;
  if (auto it = section.find("banner"); it != section.end()) {
    const std::string p = root + "/banner";
    if (!r.onlyKeys(*it, p, {"loadLatency", "fill"}) || !r.seconds(*it, p, "loadLatency", cfg.banner.loadLatency) ||
        !r.boolean(*it, p, "fill", cfg.banner.fill))
      return false;
  }
  return true;
}

}  // namespace

// On a refused section *out keeps its old value. report stands before ok in the return so that it
// still runs, and can deliver the message, when the reading failed.
bool parseAdsConfig(const nlohmann::json& section, const std::string& file, AdsConfig* out, std::string* error) {
  AdsConfig cfg;
  Reader r(file);
  const bool ok = readSection(section, r, cfg);
  if (ok) *out = std::move(cfg);
  return r.report(error) && ok;
}

}  // namespace sky
