/*
 * Gives the settings check the section names to accept and returns its verdict; runFrame advances
 * the runtime by its fixed delta.
 */
#include "engine/app/systems.h"

#include "engine/app/runtime.h"
#include "engine/input/script_player.h"

namespace sky {

bool installSystems(Runtime& rt, const CliOptions& options, ScriptPlayer* script, std::string* error) {
  (void)options;
  (void)script;
  return rt.options().settings.checkSections({"window", "ads", "bindings", "audio"}, error);
}

void runFrame(Runtime& rt) { rt.frame(); }

}  // namespace sky
