/*
 * Builds a run's subsystems in a fixed order and hands them to the Runtime, which owns them from
 * then on. Each maker checks its own settings section, and the first failure ends the installation
 * with its reason. Later steps lean on earlier ones, as the display service does on the window, so
 * moving a line can change behaviour as well as stage order.
 */
#include "engine/systems/systems.h"

#include "engine/levels/user_level_host.h"

#include "engine/ads/ads_system.h"
#include "engine/systems/controls_service.h"
#include "engine/systems/display_service.h"
#include "engine/systems/player_options_service.h"
#include "engine/systems/sound_mix_service.h"
#include "engine/loop/runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/input/gamepad_mappings.h"
#include "engine/input/input_system.h"
#include "engine/input/run_recording.h"
#include "engine/net/online_service.h"
#include "engine/input/script_player.h"
#include "engine/systems/user_settings.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window_system.h"
#include "platform/log.h"

namespace sky {

bool installSystems(Runtime& rt, const SystemOptions& options, ScriptPlayer* script, std::string* error) {
  const Settings& settings = rt.options().settings;
  // A new settings section has to be named here too, or files that use it are refused.
  if (!settings.checkSections({"window", "ads", "bindings", "audio", "player", "online"}, error)) return false;
  // Order is the order of each stage: the window pumps events first, input
  // devices read them, then UI pointers are routed; the ads overlay draws
  // after the scene and the UI.
  if (!options.headless) {
    auto window = makeWindowSystem(rt, settings, error, options.screenshot);
    if (!window) return false;
    // The Runtime owns the window system and the frame timer is a plain pointer to the same
    // object. The cast holds only while makeWindowSystem builds a WindowSystem.
    rt.setFrameTimer(static_cast<WindowSystem*>(&rt.addSystem(std::move(window))));
    std::vector<std::string> warnings;
    // Problems with the mappings are logged and do not stop the run.
    loadGamepadMappings(options.gamepadMappings, &warnings);
    for (const auto& w : warnings) logWarning("input: " + w);
  }
  auto display = makeDisplayService(rt, settings, options.settingsSavePath, error);
  // Here and below, a false return leaves the systems added so far in rt.
  if (!display) return false;
  rt.addSystem(std::move(display));
  auto player = makePlayerOptionsService(settings, options.settingsSavePath, error);
  if (!player) return false;
  rt.addSystem(std::move(player));
  auto input = makeInputSystem(rt, settings, script, options.record, error);
  if (!input) return false;
  rt.addSystem(std::move(input));
  // Unlike its neighbours this maker cannot fail: "bindings" is not read here, and the service
  // asks the input system for them when needed.
  rt.addSystem(makeControlsService(rt, options.settingsSavePath));
  rt.addSystem(std::make_unique<RunRecorder>());
  rt.addSystem(makeUiSystem(rt, script));
  auto audio = makeAudioSystem(rt, options.headless, settings, error);
  if (!audio) return false;
  rt.addSystem(std::move(audio));
  auto mix = makeSoundMixService(settings, options.settingsSavePath, error);
  if (!mix) return false;
  rt.addSystem(std::move(mix));
  auto ads = makeAdsSystem(rt, settings, script, error);
  if (!ads) return false;
  rt.addSystem(std::move(ads));
  rt.addSystem(std::make_unique<UserLevelSystem>(rt.scenes()));
  OnlineSettings online;
  if (!readOnlineSettings(settings, online, error)) return false;
  // Stays an empty function when there is no file to save to.
  OnlineService::SaveChoice save;
  if (!options.settingsSavePath.empty())
    save = [path = options.settingsSavePath](bool on, std::string* why) {
      std::vector<std::string> notes;
      const bool saved = saveSettingsFields(path, "online", {{"enabled", on}}, &notes, why);
      for (const auto& n : notes) logWarning("online: " + n);
      return saved;
    };
  installOnlineService(static_cast<OnlineService*>(&rt.addSystem(std::make_unique<OnlineService>(online, save))));
  return true;
}

void runFrame(Runtime& rt) { rt.frame(); }

}  // namespace sky
