// Times a level run in fixed physics steps, from the start of the level to
// the moment the character touches the finish, so that the time is the
// same at any frame rate and stops while the game is paused. On a win it
// records the time and the level's best (best_times), and the stars taken
// out of those the level held when it started (last_win).
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"

namespace skyhop {

class RunTimer : public sky::Component {
 public:
  static inline sky::Ref<RunTimer> instance;

  void onCreate() override { instance = this; }
  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

  // The character has touched the finish: the run's clock stops. Does
  // nothing in a scene without a RunTimer.
  static void finishReached();

  std::int32_t milliseconds() const;
  bool stopped() const { return finished_; }
  // Stars in the level when it started (collected ones are destroyed).
  std::int32_t starTotal() const { return starTotal_; }

  static void describe(sky::TypeBuilder<RunTimer>&) {}

 private:
  std::int64_t steps_ = 0;
  std::int32_t starTotal_ = 0;
  bool finished_ = false;
  bool done_ = false;  // recorded a win, or the level was lost
};

}  // namespace skyhop
