#include "game/level/assist.h"

#include "game/state/run_marks.h"
#include "platform/clock.h"
#include "platform/player_options.h"

namespace skyhop::assist {

// The mark lives in the run's marks (cleared when a level starts), which
// outlive the level scene: the win scene and the online client read them.
void beginRun() { frame(); }

void frame() {
  const sky::PlayerOptions& o = sky::playerSettings().options();
  if (o.assisted()) run_marks::markAssisted();
  sky::gameClock().setSpeed(static_cast<float>(o.gameSpeed) / 100.0f);
}

bool runAssisted() { return run_marks::assisted(); }

bool extraTime() { return sky::playerSettings().options().extraTime; }
bool infiniteHearts() { return sky::playerSettings().options().infiniteHearts; }

float timeLimit(float seconds) { return extraTime() ? seconds * 1.5f : seconds; }

}  // namespace skyhop::assist
