/*
 * Fills the time labels once at scene start from the progress store and the kept best times,
 * treating zero or less as no time. The win scene then polls each frame until the rank of the run
 * just shown arrives, and rewrites its time label with it.
 */
#include "game/menus/best_time_labels.h"

#include "game/level/assist.h"
#include "game/menus/ghost_labels.h"
#include "game/online/online_client.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {
namespace {

// Truncates to hundredths instead of rounding: 1259 ms gives 125, then 1.25. A negative time
// counts as 0.
float hundredthsOf(std::int32_t ms) { return static_cast<float>((ms < 0 ? 0 : ms) / 10) / 100.0f; }

void showNewBest(sky::TextLabel& label, int level, std::int32_t best) {
  if (const auto gain = newBestGain(level, best))
    label.setText("Best {0}  New best! -{1} s",
                  {sky::TextArg::runTime(best), sky::TextArg::fixed(hundredthsOf(*gain), 2)});
  else
    label.setText("Best {0}  New best!", {sky::TextArg::runTime(best)});
}

}  // namespace

void WinTimes::onStart() {
  const std::int32_t level = sky::progressStore().getInt(keys::kNextLevel);
  const std::int32_t last = sky::progressStore().getInt(best_times::kLastWinTime);
  const std::int32_t best = best_times::of(level);
  if (auto* t = TimeText.get()) {
    if (last > 0)
      t->setText("Time {0}", {sky::TextArg::runTime(last)});
    else
      t->text = "";
  }
  if (auto* b = BestText.get()) {
    // The order decides the text: an assisted run hides the best even if one is kept. A best equal
    // to the last time is shown as new, with the gain only if newBestGain knows it.
    if (assist::runAssisted() && last > 0)
      b->text = "Assisted run";
    else if (best <= 0)
      b->text = "";
    else if (best == last)
      showNewBest(*b, level, best);
    else
      b->setText("Best {0}", {sky::TextArg::runTime(best)});
  }
  if (auto* p = Panel.get()) p->setActive(last > 0 || best > 0);
  level_ = level;
  last_ = last;
  // Without a run time there is no rank to wait for, so onFrame stops at its first test.
  rankShown_ = last <= 0;
  if (last > 0) online::winShown(level, last);
}

void WinTimes::onFrame() {
  if (rankShown_) return;
  const std::string rank = online::rankText(level_, last_);
  if (rank.empty()) return;
  rankShown_ = true;
  // The whole line is replaced, so the time is written again before the rank.
  if (auto* t = TimeText.get()) t->text = "Time " + best_times::text(last_) + "  " + rank;
}

void WinTimes::describe(sky::TypeBuilder<WinTimes>& b) {
  b.field("TimeText", &WinTimes::TimeText)
      .field("BestText", &WinTimes::BestText)
      .optionalField("Panel", &WinTimes::Panel);
}

void LevelBestTime::onStart() {
  const std::int32_t best = best_times::of(Index);
  if (auto* label = BestText.get()) {
    if (best > 0)
      label->setText("{0}", {sky::TextArg::runTime(best)});
    else
      label->text = "";
    label->object().setActive(best > 0);
  }
  // A level not yet won leaves PassText and WonMark as the scene set them.
  if (best <= 0) return;
  if (auto* pass = PassText.get()) pass->text = kWonText;
  if (auto* mark = WonMark.get()) mark->setActive(true);
}

void LevelBestTime::describe(sky::TypeBuilder<LevelBestTime>& b) {
  b.field("Index", &LevelBestTime::Index)
      .field("BestText", &LevelBestTime::BestText)
      .optionalField("PassText", &LevelBestTime::PassText)
      .optionalField("WonMark", &LevelBestTime::WonMark);
}

}  // namespace skyhop
