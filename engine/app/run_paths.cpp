/*
 * Works out which files a run uses from its options and the default folders. A non-empty settings
 * or store option replaces the default path, and printRunPaths goes through the same helpers that
 * supply the run's settings sources and gamepad path.
 */
#include "engine/app/run_paths.h"

#include <cstdio>

#include "engine/scene/asset_lookup.h"
#include "engine/scene/assets.h"
#include "engine/store/store_path.h"

namespace sky {

SettingsSources runSettingsSources(const CliOptions& o) {
  SettingsSources s;
  // When no defaults file resolves, s.defaults keeps its initial value and the reason is dropped.
  if (auto def = resolveAssetPath("settings/default.json", nullptr)) s.defaults = *def;
  s.explicitUser = !o.settings.empty();
  s.user = s.explicitUser ? o.settings : defaultUserSettingsPath();
  return s;
}

std::string gamepadMappingsPath() {
  const std::string dir = engine::defaultConfigDir();
  return dir.empty() ? std::string() : dir + "/gamepads.txt";
}

std::string settingsSavePath(const CliOptions& o) { return o.settings.empty() ? defaultUserSettingsPath() : ""; }

void printRunPaths(const CliOptions& o) {
  const AssetRoot root = findAssetsRoot(processAssetSearch());
  const SettingsSources s = runSettingsSources(o);
  auto show = [](const char* what, const std::string& path) {
    std::printf("%s %s\n", what, path.empty() ? "(none)" : path.c_str());
  };
  // The search's own origin is printed only if it found the root actually in use.
  std::printf("assets %s (%s)\n", assetsRoot().c_str(), root.path == assetsRoot() ? root.from : "set by the host");
  show("defaults", s.defaults);
  show("settings", s.user);
  show("gamepads", gamepadMappingsPath());
  show("store", o.store.empty() ? engine::defaultStorePath() : o.store);
}

}  // namespace sky
