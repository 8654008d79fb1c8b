#include "game/level/assist.h"

#include "platform/clock.h"
#include "platform/player_options.h"

namespace skyhop::assist {
namespace {
// Outlives the level scene: the win scene and an online submission read it.
bool assisted = false;
}  // namespace

void beginRun() {
  assisted = false;
  frame();
}

void frame() {
  const sky::PlayerOptions& o = sky::playerSettings().options();
  if (o.assisted()) assisted = true;
  sky::gameClock().setSpeed(static_cast<float>(o.gameSpeed) / 100.0f);
}

bool runAssisted() { return assisted; }

bool extraTime() { return sky::playerSettings().options().extraTime; }
bool infiniteHearts() { return sky::playerSettings().options().infiniteHearts; }

float timeLimit(float seconds) { return extraTime() ? seconds * 1.5f : seconds; }

}  // namespace skyhop::assist
