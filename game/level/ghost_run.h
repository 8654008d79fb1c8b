// Races the player's best run: records the character's placement by run
// time, keeps the run among the player's files when a win beats the kept
// one, and plays the kept run back as a see-through copy of the character
// that is only drawn (no colliders, no game components, left out of the
// state hash).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/best_run.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/run_state.h"
#include "platform/scene_object.h"

namespace skyhop {

struct RunOutcome {
  int level = -1;  // build index of the level it is about
  bool won = false;
  bool beatKept = false;  // faster than the best before (time or kept run)
  std::int32_t timeMs = 0;  // the run's time
  std::int32_t gainMs = 0;  // how much faster than the kept run
  bool assisted = false;  // played with an assist: kept nowhere, never submitted
};

class GhostRun : public sky::Component {
  struct Current {
    sky::Ref<GhostRun> run;
  };

 public:
  // 1 hides the ghost (the settings switch); anything else shows it.
  static constexpr const char* kGhostsOffKey = "GhostsOff";
  // Samples at least this often, and on every change of state or facing.
  static constexpr float kSampleStep = 1.0f / 30.0f;
  // Between samples the ghost moves in a straight line; a sample is added
  // wherever that line would stray farther than this from the character.
  static constexpr float kTolerance = 0.005f;
  static constexpr float kAlpha = 0.4f;
  // Parts of the character smaller than this (units) are left off the ghost.
  static constexpr float kSmallestPart = 0.15f;

  // What the last level's end meant, for the win scene: kept until the next
  // level starts.
  using Outcome = RunOutcome;
  static RunOutcome& last() { return sky::runState<RunOutcome>(); }

  // The level's run (absent outside levels), for the settings switch.
  static sky::Ref<GhostRun>& current() { return sky::runState<Current>().run; }

  // The character's visible model (copied for the ghost) and its animator.
  sky::Ref<sky::SceneObject> model;
  sky::Ref<sky::AnimationDriver> animator;

  GhostRun();
  ~GhostRun() override;

  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;

  // The switch flipped during the level: shows or hides the ghost at once.
  void showGhostNow(bool on);

  // For tests and tools.
  const best_run::Run& recording() const { return recording_; }
  const best_run::Run* kept() const { return kept_.get(); }
  sky::SceneObject* ghost() const { return ghostRoot_.get(); }
  float runTime() const { return t_; }

  static void describe(sky::TypeBuilder<GhostRun>& b);

 private:
  void loadKept();
  void buildGhost();
  void record();
  void finish();
  void showGhost();
  std::uint8_t stateSlot(const std::string& name);

  std::string level_;
  std::string file_;  // in best_run::kFolder
  float t_ = 0.0f;
  std::int32_t bestBefore_ = 0;  // the level's best time when it started
  bool done_ = false;
  bool won_ = false;
  best_run::Run recording_;
  best_run::Sample prev_;
  // The frames since the last sample, to check the straight line against.
  std::array<best_run::Sample, 48> between_;
  std::size_t nBetween_ = 0;
  std::unique_ptr<best_run::Run> kept_;
  // A run downloaded to race instead of the kept one; keeping a new best
  // still goes by the kept run.
  std::unique_ptr<best_run::Run> rival_;
  const best_run::Run* shown() const { return rival_ ? rival_.get() : kept_.get(); }
  void loadRival();
  std::unique_ptr<best_run::Cursor> cursor_;
  sky::Ref<sky::SceneObject> ghostRoot_;
  sky::Ref<sky::SceneObject> ghostModel_;
  sky::Ref<sky::AnimationDriver> ghostAnim_;
  std::vector<int> stateMap_;  // kept run's states -> ghost controller's
};

}  // namespace skyhop
