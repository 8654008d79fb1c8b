#include "engine/systems/player_options_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/run_context.h"
#include "engine/scene/language.h"
#include "engine/systems/user_settings.h"
#include "engine/ui/ui_screen.h"
#include "platform/log.h"
#include "platform/text.h"

namespace sky {
namespace {

constexpr float kLargeText = 1.25f;

PlayerOptions clamped(PlayerOptions o) {
  o.gameSpeed = std::clamp((o.gameSpeed + 5) / 10 * 10, 50, 100);
  o.controlSize = std::clamp(o.controlSize, 100, 150);
  const auto codes = languages();
  if (std::find_if(codes.begin(), codes.end(), [&](const char* c) { return o.language == c; }) == codes.end())
    o.language = "en";
  return o;
}

void apply(const PlayerOptions& o) {
  setLanguage(o.language);
  ui::setTextScale(o.largeText ? kLargeText : 1.0f);
  ui::setReducedMotion(o.reducedMotion);
}

nlohmann::json toJson(const PlayerOptions& o) {
  return {{"language", o.language},         {"gameSpeed", o.gameSpeed},       {"extraTime", o.extraTime},
          {"infiniteHearts", o.infiniteHearts}, {"leftHanded", o.leftHanded}, {"controlSize", o.controlSize},
          {"holdToRun", o.holdToRun},       {"colourSafe", o.colourSafe},     {"reducedMotion", o.reducedMotion},
          {"largeText", o.largeText}};
}

// Without the service (unit tests of game code), options live in the run's memory.
class MemoryPlayerSettings final : public PlayerSettings {
 public:
  const PlayerOptions& options() const override { return options_; }
  bool setOptions(const PlayerOptions& o) override {
    options_ = clamped(o);
    apply(options_);
    return true;
  }

 private:
  PlayerOptions options_;
};

PlayerSettings*& installedOptions() {
  static PlayerSettings* p = nullptr;
  return p;
}

class PlayerOptionsService final : public RuntimeSystem, public PlayerSettings {
 public:
  PlayerOptionsService(PlayerOptions initial, std::string savePath)
      : options_(clamped(std::move(initial))), savePath_(std::move(savePath)) {
    installedOptions() = this;
    apply(options_);
  }
  ~PlayerOptionsService() override {
    if (installedOptions() == this) installedOptions() = nullptr;
  }

  const PlayerOptions& options() const override { return options_; }

  bool setOptions(const PlayerOptions& o) override {
    options_ = clamped(o);
    apply(options_);
    if (savePath_.empty()) return true;
    std::string why;
    std::vector<std::string> notes;
    const bool saved = saveSettingsFields(savePath_, "player", toJson(options_), &notes, &why);
    for (const auto& n : notes) logWarning("settings: " + n);
    if (!saved) logWarning("settings: " + why);
    return saved;
  }

 private:
  PlayerOptions options_;
  std::string savePath_;
};

}  // namespace

bool readPlayerOptions(const Settings& s, PlayerOptions& out, std::string* error) {
  const nlohmann::json& sec = s.section("player");
  auto fail = [&](const std::string& field, const std::string& why) {
    if (error) *error = s.file() + ": /player/" + field + ": " + why;
    return false;
  };
  PlayerOptions o;
  o.language = "";
  for (auto it = sec.begin(); it != sec.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    auto flag = [&](bool& f) {
      if (!v.is_boolean()) return fail(k, "expected true or false");
      f = v.get<bool>();
      return true;
    };
    auto percent = [&](int& p, int lo, int hi, int step) {
      if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi ||
          (v.get<long long>() - lo) % step != 0)
        return fail(k, "expected a whole percent from " + std::to_string(lo) + " to " + std::to_string(hi) +
                           (step > 1 ? " in steps of " + std::to_string(step) : ""));
      p = v.get<int>();
      return true;
    };
    bool ok = true;
    if (k == "language") {
      const auto codes = languages();
      if (!v.is_string() || std::find_if(codes.begin(), codes.end(), [&](const char* c) {
                              return v.get<std::string>() == c;
                            }) == codes.end()) {
        std::string known;
        for (const char* c : codes) known += (known.empty() ? "" : ", ") + std::string(c);
        return fail(k, "expected one of " + known);
      }
      o.language = v.get<std::string>();
    } else if (k == "gameSpeed") ok = percent(o.gameSpeed, 50, 100, 10);
    else if (k == "controlSize") ok = percent(o.controlSize, 100, 150, 1);
    else if (k == "extraTime") ok = flag(o.extraTime);
    else if (k == "infiniteHearts") ok = flag(o.infiniteHearts);
    else if (k == "leftHanded") ok = flag(o.leftHanded);
    else if (k == "holdToRun") ok = flag(o.holdToRun);
    else if (k == "colourSafe") ok = flag(o.colourSafe);
    else if (k == "reducedMotion") ok = flag(o.reducedMotion);
    else if (k == "largeText") ok = flag(o.largeText);
    else return fail(k, "unknown field");
    if (!ok) return false;
  }
  if (o.language.empty()) o.language = systemLanguage();
  out = o;
  return true;
}

PlayerSettings& playerSettings() {
  return installedOptions() ? *installedOptions() : runContext().service<MemoryPlayerSettings>();
}

std::unique_ptr<RuntimeSystem> makePlayerOptionsService(const Settings& settings, std::string savePath,
                                                        std::string* error) {
  PlayerOptions o;
  if (!readPlayerOptions(settings, o, error)) return nullptr;
  return std::make_unique<PlayerOptionsService>(std::move(o), std::move(savePath));
}

}  // namespace sky
