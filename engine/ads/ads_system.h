// The ads service in the main loop: its tick runs between frames (so every
// ad event reaches its handler on the main thread, before the next frame's
// start hooks), a full-screen ad pauses the game clock and takes all input,
// and the input script's "ad watch|skip|close" act on the ad on screen.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/ad_overlay.h"
#include "engine/ads/local_ads.h"
#include "engine/loop/runtime_system.h"

namespace sky {

class Runtime;
class Settings;
class ScriptPlayer;
struct ScriptCommand;

class AdsSystem final : public RuntimeSystem {
 public:
  AdsSystem(Runtime& rt, AdsConfig config, ScriptPlayer* script);
  ~AdsSystem() override;
  AdsSystem(const AdsSystem&) = delete;
  AdsSystem& operator=(const AdsSystem&) = delete;

  void beginFrame(Runtime& rt) override;
  void draw(Runtime& rt, float interpolation) override;

  LocalAdsService& service() { return *service_; }
  // What the ads show now on a screen of `pixels`.
  AdOverlay overlay(Vec2 pixels) const;
  // The script commands, also callable directly.
  bool command(const std::string& action, std::string* why);

 private:
  void takeScreen(bool on);
  void onSdlEvent(const void* event);

  Runtime& rt_;
  std::unique_ptr<LocalAdsService> service_;
  bool pausedClock_ = false;
  bool blockedInput_ = false;
  int sdlHandler_ = 0;
};

// Reads the "ads" section of the settings, installs the service that
// adsService() returns and registers the "ad" script commands. nullptr with
// "<file>: /ads/<key>: <reason>" for bad settings.
std::unique_ptr<RuntimeSystem> makeAdsSystem(Runtime& rt, const Settings& settings, ScriptPlayer* script,
                                             std::string* error);

}  // namespace sky
