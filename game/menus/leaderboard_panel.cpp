#include "game/menus/leaderboard_panel.h"

#include "game/ads/native_adss.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "platform/clock.h"
#include "platform/online.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace skyhop {

std::string boardText(const std::vector<online::BoardEntry>& entries) {
  if (entries.empty()) return "No times yet: be the first!";
  std::string out;
  long long last = 0;
  for (const auto& e : entries) {
    if (last > 0 && e.rank > last + 1) out += "...\n";
    out += std::to_string(e.rank) + "  " + e.player + "  " + best_times::text(e.ms) + (e.me ? "  (you)" : "") + "\n";
    last = e.rank;
  }
  out.pop_back();
  return out;
}

void LeaderboardPanel::onStart() {
  level_ = sky::progressStore().getInt(keys::kNextLevel);
  if (auto* b = Button.get()) b->setActive(sky::onlineSettings().enabled);
  if (auto* p = Panel.get()) p->setActive(false);
}

void LeaderboardPanel::open() {
  if (auto* p = Panel.get()) p->setActive(true);
  if (auto* r = Race.get()) r->setActive(false);
  if (auto* t = Rows.get()) t->text = "Asking the server...";
  target_ = {};
  awaitingOwnRun_ = online::rankPending(level_);
  if (!awaitingOwnRun_) fetch();
}

void LeaderboardPanel::onFrame() {
  if (!awaitingOwnRun_ || online::rankPending(level_)) return;
  awaitingOwnRun_ = false;
  if (auto* p = Panel.get(); p && p->activeSelf()) fetch();
}

void LeaderboardPanel::fetch() {
  sky::Ref<LeaderboardPanel> self = this;
  online::fetchBoard(level_, [self](std::vector<online::BoardEntry> entries, std::string why) {
    LeaderboardPanel* me = self.get();
    if (!me) return;  // the scene has ended
    if (auto* t = me->Rows.get()) t->text = why.empty() ? boardText(entries) : why;
    // The run just ahead of the player's best, else the leader.
    const online::BoardEntry* pick = entries.empty() ? nullptr : &entries.front();
    for (std::size_t i = 1; i < entries.size(); ++i)
      if (entries[i].me && !entries[i - 1].me) pick = &entries[i - 1];
    if (pick && pick->me) pick = nullptr;  // the player leads: nobody to chase
    if (pick) me->target_ = *pick;
    if (auto* r = me->Race.get()) r->setActive(pick != nullptr);
  });
}

void LeaderboardPanel::close() {
  awaitingOwnRun_ = false;
  if (auto* p = Panel.get()) p->setActive(false);
}

void LeaderboardPanel::race() {
  if (target_.run.empty()) return;
  if (auto* t = Rows.get()) t->text = "Fetching " + target_.player + "'s run...";
  const int level = level_;
  sky::Ref<LeaderboardPanel> self = this;
  online::fetchRival(level, target_, [self, level](std::string why) {
    LeaderboardPanel* me = self.get();
    if (!me) return;
    if (!why.empty()) {
      if (auto* t = me->Rows.get()) t->text = why;
      return;
    }
    NativeAdss::DestroyBanner();
    sky::gameClock().setTimeScale(1.0f);
    sky::sceneLoader().load(level);
  });
}

void LeaderboardPanel::describe(sky::TypeBuilder<LeaderboardPanel>& b) {
  b.field("Button", &LeaderboardPanel::Button)
      .field("Panel", &LeaderboardPanel::Panel)
      .field("Rows", &LeaderboardPanel::Rows)
      .optionalField("Race", &LeaderboardPanel::Race)
      .op("open", &LeaderboardPanel::open)
      .op("close", &LeaderboardPanel::close)
      .op("race", &LeaderboardPanel::race);
}

}  // namespace skyhop
