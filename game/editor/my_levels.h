// "My levels": the player's finished levels with their best times. They
// play like the shipped levels but pay nothing and change no progress.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop::editor {

class MyLevels : public sky::Component {
 public:
  static constexpr int kRowsPerPage = 6;

  sky::Ref<sky::SceneObject> list;  // rows go here
  sky::TemplateRef rowTemplate;  // Name, Best, Play and Edit children
  sky::Ref<sky::TextLabel> messageText;
  sky::Ref<sky::TextLabel> pageText;

  void onStart() override;
  void page(int direction);
  void makeLevel();
  void back();
  void community();
  void playLevel(int index);
  void editLevel(int index);

  static void describe(sky::TypeBuilder<MyLevels>& b);

 private:
  void show();
  struct Entry {
    std::string stem;
    std::string name;
    float best = 0.0f;
    float bot = 0.0f;
  };
  std::vector<Entry> entries_;
  std::vector<sky::Ref<sky::SceneObject>> rows_;
  int page_ = 0;
};

}  // namespace skyhop::editor
