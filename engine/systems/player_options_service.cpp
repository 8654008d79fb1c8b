/*
 * Reads, corrects, applies and saves the player's options. Values from the settings go through
 * readPlayerOptions, which refuses bad ones with a reason, while values set by code go through
 * clamped(), which bends them into range. Language, text scale and reduced motion are pushed to
 * their owners by apply(); the other options wait here until someone reads options().
 * playerSettings() gives the installed service, or an in-memory object of the run context.
 */
#include "engine/systems/player_options_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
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
  // Rounds to the nearest ten, then limits to 50..100: 74 gives 70, 75 gives 80, and 42 gives 40
  // and then 50. The result is always a value that readPlayerOptions accepts when the file is
  // loaded again.
  o.gameSpeed = std::clamp((o.gameSpeed + 5) / 10 * 10, 50, 100);
  o.controlSize = std::clamp(o.controlSize, 100, 150);
  const auto codes = languages();
  // A language that is not in languages() falls back to "en", so setLanguage is not handed an
  // unknown code from here.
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
  // These keys must match the list in readPlayerOptions, which refuses a section with any other
  // key.
  return {{"language", o.language},           {"gameSpeed", o.gameSpeed},
          {"extraTime", o.extraTime},         {"infiniteHearts", o.infiniteHearts},
          {"leftHanded", o.leftHanded},       {"controlSize", o.controlSize},
          {"holdToRun", o.holdToRun},         {"colourSafe", o.colourSafe},
          {"reducedMotion", o.reducedMotion}, {"largeText", o.largeText}};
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

// One pointer for the whole process, not owned; it is null while no service exists.
PlayerSettings*& installedOptions() {
  static PlayerSettings* p = nullptr;
  return p;
}

class PlayerOptionsService final : public RuntimeSystem, public PlayerSettings {
 public:
  PlayerOptionsService(PlayerOptions initial, std::string savePath)
      : options_(clamped(std::move(initial))), savePath_(std::move(savePath)) {
    installedOptions() = this;
    // The options from the settings take effect at construction, without waiting for a first
    // setOptions.
    apply(options_);
  }
  ~PlayerOptionsService() override {
    if (installedOptions() == this) installedOptions() = nullptr;
  }

  // The reference is to the live options, so a later setOptions shows through it. Copy the result
  // to keep old values.
  const PlayerOptions& options() const override { return options_; }

  bool setOptions(const PlayerOptions& o) override {
    // clamped() takes its argument by value, so handing the result of options() straight back in
    // works.
    options_ = clamped(o);
    apply(options_);
    if (savePath_.empty()) return true;
    std::string why;
    std::vector<std::string> notes;
    const bool saved = saveSettingsFields(savePath_, "player", toJson(options_), &notes, &why);
    for (const auto& n : notes) logWarning("settings: " + n);
    if (!saved) logWarning("settings: " + why);
    // On false the options are still applied and kept for this run; only the file was not updated.
    return saved;
  }

 private:
  PlayerOptions options_;
  std::string savePath_;
};

}  // namespace

bool readPlayerOptions(const Settings& s, PlayerOptions& out, std::string* error) {
  JsonReader r(s.file());
  const nlohmann::json& sec = s.section("player");
  const std::string p = "/player";
  PlayerOptions o;
  // Empty marks "no language given", and is filled in after the checks.
  o.language = "";
  auto percent = [&](const char* k, int& v, int lo, int hi, int step) {
    const std::string why = "expected a whole percent from " + std::to_string(lo) + " to " + std::to_string(hi) +
                            (step > 1 ? " in steps of " + std::to_string(step) : "");
    if (!r.readInt(sec, p, k, v, lo, hi, why)) return false;
    // Steps count from lo: for gameSpeed, 70 passes as (70 - 50) % 10 is 0, while 75 leaves 5 and
    // fails. With a step of 1 every whole number in range passes.
    return (v - lo) % step == 0 || r.fail(JsonReader::join(p, k), why);
  };
  auto language = [&] {
    const auto* v = JsonReader::find(sec, "language");
    if (!v) return true;
    const auto codes = languages();
    for (const char* c : codes)
      if (v->is_string() && v->get_ref<const std::string&>() == c) {
        o.language = c;
        return true;
      }
    std::string known;
    for (const char* c : codes) known += (known.empty() ? "" : ", ") + std::string(c);
    return r.fail(JsonReader::join(p, "language"), "expected one of " + known);
  };
  // The chain stops at the first failure, so one reason is reported even if several fields are
  // bad.
  const bool ok = r.onlyKeys(sec, p,
                             {"language", "gameSpeed", "controlSize", "extraTime", "infiniteHearts", "leftHanded",
                              "holdToRun", "colourSafe", "reducedMotion", "largeText"}) &&
                  language() && percent("gameSpeed", o.gameSpeed, 50, 100, 10) &&
                  percent("controlSize", o.controlSize, 100, 150, 1) && r.readBool(sec, p, "extraTime", o.extraTime) &&
                  r.readBool(sec, p, "infiniteHearts", o.infiniteHearts) &&
                  r.readBool(sec, p, "leftHanded", o.leftHanded) && r.readBool(sec, p, "holdToRun", o.holdToRun) &&
                  r.readBool(sec, p, "colourSafe", o.colourSafe) &&
                  r.readBool(sec, p, "reducedMotion", o.reducedMotion) && r.readBool(sec, p, "largeText", o.largeText);
  if (!ok) return r.report(error);
  if (o.language.empty()) o.language = systemLanguage();
  // Written only once everything has passed; on failure the caller's options stay as they were.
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
