// Counts the level's stars as coins and takes the hearts away.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class GameManager : public sky::Component {
 public:
  static inline sky::Ref<GameManager> instance;
  static constexpr const char* kCoinsPrefix = "Coins : ";
  static constexpr const char* kCoinsPattern = "Coins : {0}";
  static constexpr float kHeartRoutineDelay = 0.7f;

  sky::Ref<sky::TextLabel> CoinsText;
  std::int32_t CointCount = 0;
  std::vector<sky::Ref<sky::SceneObject>> hearts;

  void onCreate() override;
  void onStart() override;

  // A star was collected.
  void earnCoin();
  // Hides the next heart; with none left, ends the level 0.7 s later.
  void HeartLosed();

  static void describe(sky::TypeBuilder<GameManager>& b);

 private:
  sky::Routine gameisOver();
  bool heartShown(std::size_t i) const;
};

}  // namespace skyhop
