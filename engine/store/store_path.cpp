/*
 * Builds the default data and config paths from environment values. The two default functions only
 * read the environment; the rule sits in functions of their arguments alone, and no path is
 * checked or created here.
 */
#include "engine/store/store_path.h"

#include <cstdlib>

namespace sky::engine {

std::string storePathFor(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return std::string(xdgDataHome) + "/skyhop/progress.db";
  }
  // HOME need only be non-empty: a relative one is used as it stands, unlike the XDG value.
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/share/skyhop/progress.db";
  }
  return "./skyhop-progress.db";
}

std::string defaultStorePath() { return storePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string configDirFor(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/skyhop";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/skyhop";
  return "";
}

std::string defaultConfigDir() { return configDirFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

}  // namespace sky::engine
