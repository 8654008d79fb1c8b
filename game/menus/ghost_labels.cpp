/*
 * Flips the stored ghost setting from its button, applying it to the current run as well, and
 * words a new best from the last run's outcome kept by GhostRun.
 */
#include "game/menus/ghost_labels.h"

#include <cstdio>

#include "game/level/ghost_run.h"
#include "platform/store.h"

namespace skyhop {

void GhostSwitch::describe(sky::TypeBuilder<GhostSwitch>& b) {
  b.field("State", &GhostSwitch::State).op("toggle", &GhostSwitch::toggle);
}

void GhostSwitch::toggle() {
  auto& store = sky::progressStore();
  // The new state, not the old one. Any stored value other than 1 counts as on, so the first press
  // turns ghosts off.
  const bool off = store.getInt(GhostRun::kGhostsOffKey) != 1;
  store.setInt(GhostRun::kGhostsOffKey, off ? 1 : 0);
  show();
  if (auto* run = GhostRun::current().get()) run->showGhostNow(!off);
}

void GhostSwitch::show() {
  auto* label = State.get();
  if (!label) return;
  const bool off = sky::progressStore().getInt(GhostRun::kGhostsOffKey) == 1;
  label->text = off ? "OFF" : "ON";
  label->color = off ? sky::Color::red() : sky::Color::green();
}

std::string newBestText(std::int32_t gainMs) {
  // 1259 ms gives 125 hundredths and prints as 1.25; the two-digit padding makes 50 ms read 0.05
  // and not 0.5. A negative gain prints as 0.00.
  const std::int32_t hundredths = (gainMs < 0 ? 0 : gainMs) / 10;
  char buf[48];
  std::snprintf(buf, sizeof buf, "New best! -%d.%02d s", hundredths / 100, hundredths % 100);
  return buf;
}

std::optional<std::int32_t> newBestGain(int level, std::int32_t timeMs) {
  const RunOutcome& o = GhostRun::last();
  // Only the outcome of this very run: never one left from another level.
  if (o.won && o.beatKept && o.level == level && o.timeMs == timeMs) return o.gainMs;
  return std::nullopt;
}

std::string newBestText(int level, std::int32_t timeMs) {
  const auto gain = newBestGain(level, timeMs);
  return gain ? newBestText(*gain) : "New best!";
}

}  // namespace skyhop
