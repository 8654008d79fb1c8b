/*
 * Shows the ranked runs of one level and starts a race against one of them. show() is the hub: it
 * clears the old state, sets the online switches, then fetches the board or leaves onFrame to do
 * so once the player's own run is no longer pending. The reply goes to showEntries, which picks a
 * rival and fills the line buttons or, if there are none, a single text. asked_ numbers each
 * showing so that late replies can be told apart. With key_ set the panel serves a shared level,
 * whose page supplies callbacks for racing and closing.
 */
#include "game/menus/leaderboard_panel.h"

#include <algorithm>

#include "game/ads/native_adss.h"
#include "game/menus/community_page.h"
#include "game/menus/level_grid.h"
#include "game/menus/shown.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "game/state/rival_run.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/online.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/store.h"

namespace skyhop {

namespace {

const sky::Color kLine = sky::Color::rgba(0.2f, 0.3f, 0.45f, 1.0f);
const sky::Color kMine = sky::Color::rgba(0.35f, 0.3f, 0.55f, 1.0f);
const sky::Color kChosen = sky::Color::rgba(0.85f, 0.6f, 0.15f, 1.0f);

// The label is found among the button's direct children; the first one counts, and null means the
// line has no text to fill.
sky::TextLabel* lineText(const sky::Ref<sky::UiButton>& b) {
  auto* o = b.get() ? &b->object() : nullptr;
  if (!o) return nullptr;
  for (sky::SceneObject* c : o->children())
    if (auto* t = c->get<sky::TextLabel>()) return t;
  return nullptr;
}

// A line's rank and time in the player's language; the name untranslated,
// made safe to show.
std::vector<sky::TextArg> lineArgs(const online::BoardEntry& e) {
  // The rank is 64-bit and the label takes 32 bits, so it is held within 0 to 2000000000 before
  // the cast.
  return {sky::TextArg::of(static_cast<std::int32_t>(std::clamp(e.rank, 0LL, 2000000000LL))),
          sky::TextArg::plain(shownName(e.player)), sky::TextArg::runTime(e.ms)};
}

}  // namespace

void showLine(sky::TextLabel& t, const online::BoardEntry& e, bool gap) {
  std::vector<sky::TextArg> args = lineArgs(e);
  if (e.me) args.push_back(sky::TextArg::text("(you)"));
  if (gap)
    t.setText(e.me ? "...  {0}  {1}  {2}  {3}" : "...  {0}  {1}  {2}", std::move(args));
  else
    t.setText(e.me ? "{0}  {1}  {2}  {3}" : "{0}  {1}  {2}", std::move(args));
}

// Builds one pattern for the whole board, with the placeholders numbered straight through: if the
// first line is the player's it uses {0} to {3}, and the next starts at {4}. Each line must
// therefore push exactly as many arguments as it names.
void showBoardText(sky::TextLabel& t, const std::vector<online::BoardEntry>& entries) {
  if (entries.empty()) return t.setText("No times yet: be the first!");
  std::string pattern;
  std::vector<sky::TextArg> args;
  long long last = 0;
  for (const auto& e : entries) {
    // Ranks 3 and then 10 get a line of dots between them. The first entry gets none, as last is
    // still 0.
    if (last > 0 && e.rank > last + 1) pattern += "...\n";
    const std::size_t n = args.size();
    pattern += "{" + std::to_string(n) + "}  {" + std::to_string(n + 1) + "}  {" + std::to_string(n + 2) + "}" +
               (e.me ? "  {" + std::to_string(n + 3) + "}\n" : "\n");
    for (sky::TextArg& a : lineArgs(e)) args.push_back(std::move(a));
    if (e.me) args.push_back(sky::TextArg::text("(you)"));
    last = e.rank;
  }
  // Drops the final line break. The list is not empty here, so there is one to drop.
  pattern.pop_back();
  t.setText(pattern, std::move(args));
}

// Example: 20 entries, 8 lines and the player at index 14 keep indexes 0 to 4 and then 13 to 15. A
// player within the first lines, or not on the board, gets a plain cut to the top.
void fitLines(std::vector<online::BoardEntry>& entries, std::size_t lines) {
  if (entries.size() <= lines || lines == 0) return;
  const auto mine = std::find_if(entries.begin(), entries.end(), [](const online::BoardEntry& e) { return e.me; });
  const auto at = static_cast<std::size_t>(mine - entries.begin());
  if (mine == entries.end() || at < lines) return entries.resize(lines);
  // The top, then the player's line between its neighbours.
  const std::size_t around = std::min<std::size_t>(3, lines);
  // The second bound keeps the slice inside the list: a player at the last index, 19, gets 17 to
  // 19. As `at` is at least `lines` here, at - 1 cannot wrap below zero and no entry is kept
  // twice.
  const std::size_t from = std::min(at - 1, entries.size() - around);
  std::vector<online::BoardEntry> kept(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(lines - around));
  kept.insert(kept.end(), entries.begin() + static_cast<std::ptrdiff_t>(from),
              entries.begin() + static_cast<std::ptrdiff_t>(from + around));
  entries = std::move(kept);
}

void showReason(sky::TextLabel& t, const std::string& why) {
  // The client's messages are the catalogue's texts; a status keeps its number.
  constexpr std::string_view kSaid = "The server said ";
  // "The server said 503" becomes a pattern with 503 as its argument, so one translation covers
  // the different statuses. The limit of three digits also keeps std::stoi within range.
  if (why.starts_with(kSaid) && why.size() > kSaid.size() && why.size() <= kSaid.size() + 3 &&
      std::all_of(why.begin() + static_cast<std::ptrdiff_t>(kSaid.size()), why.end(),
                  [](char c) { return c >= '0' && c <= '9'; }))
    return t.setText("The server said {0}", {sky::TextArg::of(std::stoi(why.substr(kSaid.size())))});
  t.setText("{0}", {sky::TextArg::text(why)});
}

void LeaderboardPanel::onStart() {
  const int reached = sky::progressStore().getInt(browse ? keys::kLevels : keys::kNextLevel);
  // Browsing needs a real level to start from, so a player who has reached none sees level 1.
  // Otherwise the number stays as stored, and 0 or less hides the button below.
  level_ = browse ? std::clamp(reached, 1, static_cast<int>(GoToLevel::kMaxRuledLevel)) : reached;
  setShown(Button, !sky::onlineSettings().server.empty() && level_ > 0);
  if (key_.empty()) setShown(Panel, false);  // a shared level's board may be shown already
}

bool LeaderboardPanel::isOpen() const {
  // A panel that is itself active under a hidden parent counts as closed, so onFrame then leaves
  // the keys alone.
  const auto* p = Panel.get();
  return p && p->activeInHierarchy();
}

void LeaderboardPanel::open() {
  setShown(Panel, true);
  show();
}

// May run before this component's onStart, which sees key_ set and leaves the panel open. Browsing
// is switched off because a shared level has no neighbours by number.
void LeaderboardPanel::showBoard(std::string levelKey, std::function<void()> raced, std::function<void()> closed) {
  key_ = std::move(levelKey);
  raced_ = std::move(raced);
  closed_ = std::move(closed);
  browse = false;
  open();
}

void LeaderboardPanel::show() {
  // Outdates the replies still on their way: if the player steps from level 4 to 5, the board of 4
  // arrives with the old number and is dropped.
  ++asked_;
  awaitingOwnRun_ = false;
  entries_.clear();
  selected_ = -1;
  // An empty target makes race() do nothing until a board has arrived.
  target_ = {};
  if (auto* t = Title.get(); t && key_.empty()) t->setText("Level {0}", {sky::TextArg::of(level_)});
  setShown(PrevLevel, browse && level_ > 1);
  setShown(NextLevel, browse && level_ < GoToLevel::kMaxRuledLevel);
  setShown(Race, false);
  for (auto& e : Entries)
    if (auto* b = e.get()) b->object().setActive(false);
  const bool on = sky::onlineSettings().enabled;
  // A shared level's page has no switch of its own: the settings have it.
  if (key_.empty()) {
    setShown(TurnOn, !on);
    setShown(TurnOff, on);
  }
  if (auto* r = Rows.get()) {
    r->object().setActive(true);
    if (on)
      r->setText("Asking the server...");
    else if (!key_.empty())
      r->setText("Online play is off (see the settings)");
    else
      r->setText(
          "Online play is off. Turn it on to send your won runs to {0}, where they are checked, and to see the leaderboards.",
          {sky::TextArg::plain(sky::onlineSettings().server)});
  }
  if (!on) return;
  // The player's own run may still be on its way to the board. Asking now could show a list
  // without it, so the fetch is left to onFrame.
  awaitingOwnRun_ = ownRunPending();
  if (!awaitingOwnRun_) fetch();
}

bool LeaderboardPanel::ownRunPending() const {
  return key_.empty() ? online::rankPending(level_) : online::boardPending(key_);
}

void LeaderboardPanel::fetch() {
  // The number at the time of asking, compared with asked_ when the reply comes.
  const int asked = asked_;
  sky::Ref<LeaderboardPanel> self = this;
  online::fetchBoardOf(key_.empty() ? std::to_string(level_) : key_,
                       [self, asked](std::vector<online::BoardEntry> entries, std::string why) {
                         LeaderboardPanel* me = self.get();
                         if (!me || me->asked_ != asked) return;  // the scene has ended, or another level was asked for
                         if (!why.empty()) {
                           if (auto* t = me->Rows.get()) showReason(*t, why);
                           return;
                         }
                         me->entries_ = std::move(entries);
                         me->showEntries();
                       });
}

// With the player at index 3 the rival is index 2. If the player is not on the board the first
// entry stays the choice, and if the player is first there is none and Race is hidden.
void LeaderboardPanel::showEntries() {
  // The run just ahead of the player's best, else the leader.
  const online::BoardEntry* pick = entries_.empty() ? nullptr : &entries_.front();
  for (std::size_t i = 1; i < entries_.size(); ++i)
    if (entries_[i].me && !entries_[i - 1].me) pick = &entries_[i - 1];
  if (pick && pick->me) pick = nullptr;  // the player leads: nobody to chase
  // Copied before fitLines below rebuilds entries_, which would leave `pick` pointing at freed
  // memory.
  if (pick) target_ = *pick;
  setShown(Race, pick != nullptr);
  // Without line buttons, or with nothing to put in them, the board is written as text in Rows,
  // which also covers the message for an empty board.
  if (Entries.empty() || entries_.empty()) {
    if (auto* t = Rows.get()) showBoardText(*t, entries_);
    return;
  }
  if (auto* r = Rows.get()) r->object().setActive(false);
  // From here on entries_ matches the buttons by index; highlight, pick and the gap test rely on
  // that.
  fitLines(entries_, Entries.size());
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    auto* b = Entries[i].get();
    if (!b) continue;
    const bool used = i < entries_.size();
    b->object().setActive(used);
    if (!used) continue;
    if (auto* t = lineText(Entries[i])) {
      // A gap in the ranks shows as "..." before the line.
      const bool gap = i > 0 && entries_[i].rank > entries_[i - 1].rank + 1;
      showLine(*t, entries_[i], gap);
    }
  }
  selected_ = 0;
  highlight();
}

// The chosen colour wins over the player's own, so the cursor stays visible on the player's line.
void LeaderboardPanel::highlight() {
  for (std::size_t i = 0; i < Entries.size() && i < entries_.size(); ++i)
    if (auto* b = Entries[i].get())
      if (auto* img = b->object().get<sky::UiImage>())
        img->color = static_cast<int>(i) == selected_ ? kChosen : entries_[i].me ? kMine : kLine;
}

void LeaderboardPanel::onFrame() {
  if (!isOpen()) return;
  sky::ui::keepPadFocusAway();  // the board's lines take the d-pad
  // The flag is cleared before fetching, so the board is asked for once and not on each frame.
  if (awaitingOwnRun_ && !ownRunPending()) {
    awaitingOwnRun_ = false;
    fetch();
  }
  const std::string pad = sky::input::controls().padButtonPressed();
  // Keyboard and gamepad share one chain of tests, so a frame carries out at most one action.
  const auto pressed = [&](const char* key, const char* button) { return sky::input::keyDown(key) || pad == button; };
  const int lines = static_cast<int>(std::min(entries_.size(), Entries.size()));
  if (lines > 0 && pressed("Down", "dpdown")) {
    selected_ = (selected_ + 1) % lines;
    highlight();
  } else if (lines > 0 && pressed("Up", "dpup")) {
    // Adding lines - 1 steps back without going negative: from 0 with 8 lines, 7 % 8 selects the
    // last.
    selected_ = (selected_ + lines - 1) % lines;
    highlight();
  } else if (lines > 0 && selected_ >= 0 && (pressed("Return", "a"))) {
    pick(selected_);
  } else if (browse && pressed("Left", "dpleft")) {
    previous();
  } else if (browse && pressed("Right", "dpright")) {
    next();
  } else if (pressed("Backspace", "b")) {
    // On a shared level, going back closes the whole page of the level through its owner, not just
    // this panel.
    if (closed_)
      closed_();
    else
      close();
  }
}

void LeaderboardPanel::close() {
  awaitingOwnRun_ = false;
  setShown(Panel, false);
}

void LeaderboardPanel::race() {
  // The run is empty when no rival was picked, so a press then has no effect.
  if (!target_.run.empty()) raceEntry(target_);
}

void LeaderboardPanel::pick(int line) {
  if (line < 0 || line >= static_cast<int>(entries_.size())) return;
  selected_ = line;
  highlight();
  raceEntry(entries_[static_cast<std::size_t>(line)]);
}

void LeaderboardPanel::previous() {
  if (!browse || level_ <= 1) return;
  --level_;
  show();
}

void LeaderboardPanel::next() {
  if (!browse || level_ >= GoToLevel::kMaxRuledLevel) return;
  ++level_;
  show();
}

void LeaderboardPanel::turnOn() {
  std::string why;
  // On failure the reason replaces the text in Rows and the switches stay as they were.
  if (!sky::http().setEnabled(true, &why)) {
    if (auto* t = Rows.get()) showReason(*t, why);
    return;
  }
  // Runs queued while online play was off are sent first; show() then finds the setting on and
  // asks for the board.
  online::sendQueued();
  show();
}

void LeaderboardPanel::turnOff() {
  std::string why;
  sky::http().setEnabled(false, &why);
  show();
}

void LeaderboardPanel::raceEntry(const online::BoardEntry& e) {
  if (e.run.empty()) return;
  if (auto* r = Rows.get()) {
    // showEntries hides Rows when it fills the line buttons, so it has to be shown again for this
    // message.
    r->object().setActive(true);
    r->setText("Fetching the run of {0}...", {sky::TextArg::plain(shownName(e.player))});
  }
  // A shared level has no number of its own, so its rival is filed under the kPlayerMade marker.
  const int level = key_.empty() ? level_ : rival_run::kPlayerMade;
  const int asked = asked_;
  sky::Ref<LeaderboardPanel> self = this;
  online::fetchRival(level, e, [self, level, asked](std::string why) {
    LeaderboardPanel* me = self.get();
    // If the player has turned to another level while the run was being fetched, no race starts.
    if (!me || me->asked_ != asked) return;
    if (!why.empty()) {
      if (auto* t = me->Rows.get()) showReason(*t, why);
      return;
    }
    // The owner starts a shared level itself, since it has no number for the scene loader.
    if (me->raced_) return me->raced_();
    NativeAdss::DestroyBanner();
    // The level must not start with a clock that was stopped or slowed where the panel was opened.
    sky::gameClock().setTimeScale(1.0f);
    sky::sceneLoader().load(level);
  });
}

void LeaderboardPanel::describe(sky::TypeBuilder<LeaderboardPanel>& b) {
  b.optionalField("Button", &LeaderboardPanel::Button)
      .field("Panel", &LeaderboardPanel::Panel)
      .field("Rows", &LeaderboardPanel::Rows)
      .optionalField("Race", &LeaderboardPanel::Race)
      .optionalField("Entries", &LeaderboardPanel::Entries)
      .optionalField("Title", &LeaderboardPanel::Title)
      .optionalField("PrevLevel", &LeaderboardPanel::PrevLevel)
      .optionalField("NextLevel", &LeaderboardPanel::NextLevel)
      .optionalField("TurnOn", &LeaderboardPanel::TurnOn)
      .optionalField("TurnOff", &LeaderboardPanel::TurnOff)
      .optionalField("browse", &LeaderboardPanel::browse)
      .op("open", &LeaderboardPanel::open)
      .op("close", &LeaderboardPanel::close)
      .op("race", &LeaderboardPanel::race)
      .op("pick", &LeaderboardPanel::pick)
      .op("previous", &LeaderboardPanel::previous)
      .op("next", &LeaderboardPanel::next)
      .op("turnOn", &LeaderboardPanel::turnOn)
      .op("turnOff", &LeaderboardPanel::turnOff);
}

}  // namespace skyhop
