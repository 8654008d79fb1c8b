// A level's "Leaderboard": the top times and the player's neighbours from
// the server. Every line can be picked (click, tap, or keys and pad buttons:
// up/down choose, A/Return races, B/Escape closes, left/right change level)
// to download that run's ghost and race it in the level; "Race" takes the
// run just ahead of the player. On the win scene it shows the level just
// won; on level select it starts at the furthest level reached and browses.
// The button shows while a server is known; with online off the panel
// offers to turn it on, and nothing is sent before that; "Turn off" ends it. Opened while the
// player's own win is still being checked, it waits for that answer, so
// the board shows the player's place and the run ahead of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/online/online_client.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class LeaderboardPanel : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> Button;  // optional: opens the panel
  sky::Ref<sky::SceneObject> Panel;
  sky::Ref<sky::TextLabel> Rows;  // messages; the whole list where there are no Entries
  sky::Ref<sky::SceneObject> Race;  // optional
  std::vector<sky::Ref<sky::UiButton>> Entries;  // optional: a button per line, with a TextLabel child
  sky::Ref<sky::TextLabel> Title;  // optional
  sky::Ref<sky::SceneObject> PrevLevel, NextLevel;  // optional
  sky::Ref<sky::SceneObject> TurnOn, TurnOff;  // optional
  bool browse = false;  // level select: any level, from the furthest reached

  void onStart() override;
  void onFrame() override;
  void open();
  void close();
  void race();
  void pick(int line);
  void previous();
  void next();
  void turnOn();
  void turnOff();

  // Shows the board of a level that is not one of the game's ("shared:ID")
  // at once: a picked run's ghost is downloaded and `raced` plays the level;
  // Backspace or B calls `closed`.
  void showBoard(std::string levelKey, std::function<void()> raced, std::function<void()> closed);

  static void describe(sky::TypeBuilder<LeaderboardPanel>& b);

 private:
  void show();  // asks for the board of level_
  void fetch();
  void showEntries();
  void highlight();
  void raceEntry(const online::BoardEntry& e);
  bool isOpen() const;
  bool ownRunPending() const;  // the player's latest win on this board is still with the server

  int level_ = 0;
  std::string key_;  // a shared level's board, else the game's level_
  std::function<void()> raced_, closed_;
  int asked_ = 0;  // answers for an older question are dropped
  int selected_ = -1;
  bool awaitingOwnRun_ = false;
  online::BoardEntry target_;
  std::vector<online::BoardEntry> entries_;
};

// "1  Robin  15.52 s" lines (after "..." where ranks are skipped), the
// player's own marked, in the player's language.
void showLine(sky::TextLabel& t, const online::BoardEntry& e, bool gap);
void showBoardText(sky::TextLabel& t, const std::vector<online::BoardEntry>& entries);
// Cuts a board to `lines` lines, keeping the player's own: the top, then
// the player's line between its neighbours.
void fitLines(std::vector<online::BoardEntry>& entries, std::size_t lines);
// A reason from the online client ("The server is out of reach"), translated.
void showReason(sky::TextLabel& t, const std::string& why);

}  // namespace skyhop
