// Opens a scene by name when its button is clicked (menu entries that lead
// to scenes no other component owns).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop::editor {

class SceneButton : public sky::Component {
 public:
  std::string sceneName;
  void open();
  static void describe(sky::TypeBuilder<SceneButton>& b);
};

}  // namespace skyhop::editor
