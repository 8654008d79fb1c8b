// Settings files: any bytes load or are refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/loop/settings.h"
#include "engine/systems/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/skyhop-fuzz-settings-" + std::to_string(getpid()) + ".json";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  auto s = sky::Settings::load(path, &error);
  if (!s && error.empty()) __builtin_trap();
  if (s) {
    (void)s->section("window");
    (void)s->checkSections({"window", "ads", "bindings", "audio"}, &error);
  }
  // As the player's file over the shipped defaults: never refused, only warned about.
  static const std::string defaults = std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/default.json";
  std::vector<std::string> warnings;
  if (!sky::loadRunSettings({defaults, path, false}, &warnings, &error)) __builtin_trap();
  return 0;
}
