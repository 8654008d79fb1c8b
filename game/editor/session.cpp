/*
 * Plays a design as a level and collects the result. playDesign saves it, starts its scene in the
 * host and registers endUserPlay as the listener. That listener reads from the shared session what
 * playDesign left there: whether a replay is being watched and which scene to return to.
 */
#include "game/editor/session.h"

#include "game/editor/user_levels.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "platform/log.h"
#include "platform/run_state.h"
#include "platform/scene_loader.h"
#include "platform/user_level.h"

namespace skyhop::editor {

Session& session() { return sky::runState<Session>(); }

const std::vector<std::string>& carriedKeys() {
  // Settings the player chose still apply; nothing else crosses over.
  static const std::vector<std::string> carried = {keys::kSound, keys::kPlayerSelection, keys::kPlayerHodie,
                                                   keys::kPlayerPolice};
  return carried;
}

bool playingUserLevel() { return sky::userLevelHost().playing(); }

bool playDesign(const LevelDesign& d, const std::string& returnScene, bool fromMyLevels, std::string* error,
                const std::string& replay) {
  BuiltLevel built;
  if (!saveLevel(d, &built, error)) return false;
  if (!sky::userLevelHost().play(scenePath(d), carriedKeys(), replay, error)) return false;
  sky::userLevelHost().setEndListener(endUserPlay);
  // The session changes only once the play has started, so a failed save or start leaves the last
  // outcome in place.
  Session& s = session();
  s.watching = !replay.empty();
  s.returnScene = returnScene;
  s.fromMyLevels = fromMyLevels;
  s.outcome = {};
  return true;
}

void endUserPlay(bool won, float seconds) {
  Session& s = session();
  s.outcome = {true, won, seconds};
  s.outcome.watched = s.watching;
  const LevelDesign& d = s.history.design();
  // A best time of 0 or less means none yet: a first win in 42.5 s is stored, a later one in 45 s
  // is not.
  if (won && !s.watching && d.proven() && (d.bestTime <= 0.0f || seconds < d.bestTime)) {
    s.history.setBestTime(seconds);
    std::string err;
    if (!saveLevel(s.history.design(), nullptr, &err)) sky::logWarning(err);
  }
  sky::sceneLoader().load(s.returnScene.empty() ? scenes::kMainMenu : s.returnScene);
}

}  // namespace skyhop::editor
