// Where the progress store lives when no path is given.
#pragma once

#include <string>

namespace sky::engine {

// $XDG_DATA_HOME/skyhop/progress.db, else $HOME/.local/share/skyhop/progress.db,
// else ./skyhop-progress.db.
std::string defaultStorePath();

// The same rule on given values (null or empty means unset). A relative
// XDG_DATA_HOME is ignored, as the base-directory rules ask.
std::string storePathFor(const char* xdgDataHome, const char* home);

// The player's configuration folder: $XDG_CONFIG_HOME/skyhop, else
// $HOME/.config/skyhop; empty when neither is set (nothing is read or saved).
std::string defaultConfigDir();
std::string configDirFor(const char* xdgConfigHome, const char* home);

}  // namespace sky::engine
