#include "game/menus/best_time_labels.h"

#include "game/menus/ghost_labels.h"
#include "game/online/online_client.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {

void WinTimes::onStart() {
  const std::int32_t level = sky::progressStore().getInt(keys::kNextLevel);
  const std::int32_t last = sky::progressStore().getInt(best_times::kLastWinTime);
  const std::int32_t best = best_times::of(level);
  if (auto* t = TimeText.get()) t->text = last > 0 ? "Time " + best_times::text(last) : "";
  if (auto* b = BestText.get()) {
    if (best <= 0) b->text = "";
    else if (best == last) b->text = "Best " + best_times::text(best) + "  " + newBestText(level, last);
    else b->text = "Best " + best_times::text(best);
  }
  if (auto* p = Panel.get()) p->setActive(last > 0 || best > 0);
  level_ = level;
  last_ = last;
  rankShown_ = last <= 0;
  if (last > 0) online::winShown(level, last);
}

void WinTimes::onFrame() {
  if (rankShown_) return;
  const std::string rank = online::rankText(level_, last_);
  if (rank.empty()) return;
  rankShown_ = true;
  if (auto* t = TimeText.get()) t->text = "Time " + best_times::text(last_) + "  " + rank;
}

void WinTimes::describe(sky::TypeBuilder<WinTimes>& b) {
  b.field("TimeText", &WinTimes::TimeText).field("BestText", &WinTimes::BestText).optionalField("Panel", &WinTimes::Panel);
}

void LevelBestTime::onStart() {
  const std::int32_t best = best_times::of(Index);
  if (auto* label = BestText.get()) {
    label->text = best > 0 ? best_times::text(best) : "";
    label->object().setActive(best > 0);
  }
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
