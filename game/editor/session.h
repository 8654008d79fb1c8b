// What the editor keeps while a level is played and the editor scene is
// gone: the edit with its undo history, the view, and how the play ended.
// Plain values only, so nothing here can outlive what it points at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/editor/design_history.h"
#include "platform/text.h"

namespace skyhop::editor {

struct PlayOutcome {
  bool ended = false;
  bool won = false;
  float seconds = 0.0f;
  bool watched = false;
};

struct Session {
  DesignHistory history;
  bool started = false;  // false: the editor opens with a new level
  int selected = -1;
  float scroll = -8.0f;  // world x at the view's left edge
  float zoom = 20.0f;  // view units per world unit
  int blocker = -1;  // the piece the bot could not pass
  std::string message;  // the status line, in English
  std::string messagePattern;  // ...and as it is shown, in the player's language
  std::vector<sky::TextArg> messageArgs;
  void tell(std::string_view pattern, std::vector<sky::TextArg> args = {}) {
    message = sky::composeEnglish(pattern, args);
    messagePattern = pattern;
    messageArgs = std::move(args);
  }
  std::string returnScene;  // where a play goes back to
  bool fromMyLevels = false;
  bool watching = false;  // the bot's run is playing, not the player's
  PlayOutcome outcome;
};

// The run's session: a new run (or test runtime) starts a new level.
Session& session();

// Saves the design and plays it; a win or a loss comes back to
// `returnScene`. With `replay` (an input script), that input plays it, to
// watch the bot's run. False with the reason (the level stays in the editor).
bool playDesign(const LevelDesign& d, const std::string& returnScene, bool fromMyLevels, std::string* error,
                const std::string& replay = {});

// The progress keys a user level's scratch store starts with: settings the
// player chose (sound, skins), nothing that is progress or money.
const std::vector<std::string>& carriedKeys();

// Told by the level when a user level ends: records the outcome (and a best
// time of a finished level) and opens the scene the play came from.
void endUserPlay(bool won, float seconds);

// True while a user level plays.
bool playingUserLevel();

}  // namespace skyhop::editor
