// On the win scene: the stars the run took out of those the level held,
// "Stars 5 / 8". Without a recorded total (a store from before it was kept)
// the line and its picture stay hidden.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class WinStars : public sky::Component {
 public:
  static constexpr const char* kPrefix = "Stars ";

  sky::Ref<sky::TextLabel> StarsText;
  sky::Ref<sky::SceneObject> Line;  // optional: shown only with a total (the label and its picture)

  void onStart() override;

  // "Stars 5 / 8"; taken is kept within 0..total, so a hand-edited store
  // cannot show more stars than the level has.
  static std::string text(std::int32_t taken, std::int32_t total);

  static void describe(sky::TypeBuilder<WinStars>& b);
};

}  // namespace skyhop
