// "Publish" in the editor: sends the finished level to the server, whose
// own bot plays it before it is listed in Community.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class PublishLevel : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> messageText;  // the editor's status line

  void publish();

  static void describe(sky::TypeBuilder<PublishLevel>& b);

 private:
  bool sending_ = false;
};

}  // namespace skyhop
