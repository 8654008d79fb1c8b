// The ghost's switch in the settings panel, and the win scene's words for a
// run that beat the best before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

// A button that shows and flips whether levels show the ghost.
class GhostSwitch : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> State;

  void onStart() override { show(); }
  void toggle();

  static void describe(sky::TypeBuilder<GhostSwitch>& b);

 private:
  void show();
};

// The win scene's word for a new best: "New best! -1.25 s" (the time gained,
// hundredths truncated) when the run of `level` in `timeMs` beat the best
// it started with, else "New best!".
std::string newBestText(int level, std::int32_t timeMs);
// The time gained by that run, when it beat the best it started with.
std::optional<std::int32_t> newBestGain(int level, std::int32_t timeMs);
std::string newBestText(std::int32_t gainMs);

}  // namespace skyhop
