// Small helpers the menus share for showing rows and their states.
#pragma once

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/text.h"

namespace skyhop {

inline void setShown(const sky::Ref<sky::SceneObject>& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

// An on/off row's state label: "ON" in green or "OFF" in red.
inline void showSwitch(const sky::Ref<sky::TextLabel>& ref, bool on) {
  if (auto* label = ref.get()) {
    label->text = on ? "ON" : "OFF";
    label->color = on ? sky::Color::green() : sky::Color::red();
  }
}

}  // namespace skyhop
