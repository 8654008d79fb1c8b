// The win scene's "Leaderboard": the level's top times and the player's
// neighbours from the server, and "Race" to download the run just ahead of
// the player (the leader when the player leads or has no time) and race its
// ghost in the level. The button shows only with online play on. Opened
// while the player's own win is still being checked, it waits for that
// answer, so the board shows the player's place and the run ahead of it.
#pragma once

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
  sky::Ref<sky::SceneObject> Button;  // opens the panel
  sky::Ref<sky::SceneObject> Panel;
  sky::Ref<sky::TextLabel> Rows;
  sky::Ref<sky::SceneObject> Race;    // optional

  void onStart() override;
  void onFrame() override;
  void open();
  void close();
  void race();

  static void describe(sky::TypeBuilder<LeaderboardPanel>& b);

 private:
  void fetch();

  int level_ = 0;
  bool awaitingOwnRun_ = false;
  online::BoardEntry target_;
};

// "1  Robin  15.52 s" lines, the player's own marked.
std::string boardText(const std::vector<online::BoardEntry>& entries);

}  // namespace skyhop
