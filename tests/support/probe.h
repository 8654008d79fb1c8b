// Test components that record their hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace skytest {

// Gathers the calls made on test components into one list of strings, in call order, so a test can
// check which hooks ran and in what sequence. Probe appends its id and a hook suffix to that list,
// while FrameOnly just counts. registerProbes gives the types, their fields and Probe's two ops to
// the type registry under the names used in scene files. The list lasts as long as the process and
// nothing here empties it.
inline std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public sky::Component {
 public:
  std::string id = "?";
  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  sky::Ref<sky::SceneObject> other;
  sky::TemplateRef tmpl;
  std::vector<int> numbers;

  void onCreate() override { hookLog().push_back(id + ":create"); }
  void onStart() override { hookLog().push_back(id + ":start"); }
  void onFrame() override { hookLog().push_back(id + ":frame"); }
  void onPhysicsStep() override { hookLog().push_back(id + ":physics"); }
  void onLateFrame() override { hookLog().push_back(id + ":late"); }
  void poke() { hookLog().push_back(id + ":poke"); }
  // The number is joined on without a separator: pokeWith(3) on id "a" logs "a:poke3".
  void pokeWith(int n) { hookLog().push_back(id + ":poke" + std::to_string(n)); }
};

// Needs a reference to another object.
class Needy : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> target;
  sky::Ref<Probe> probe;
};

// Only a frame hook: used to check that other hooks are not visited.
class FrameOnly : public sky::Component {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

inline void registerProbes() {
  auto& r = sky::typeRegistry();
  r.component<Probe>("Probe")
      .field("id", &Probe::id)
      .field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("flag", &Probe::flag)
      .optionalField("other", &Probe::other)
      .optionalField("tmpl", &Probe::tmpl)
      .field("numbers", &Probe::numbers)
      .op("poke", &Probe::poke)
      .op("pokeWith", &Probe::pokeWith);
  r.component<Needy>("Needy").field("target", &Needy::target).optionalField("probe", &Needy::probe);
  r.component<FrameOnly>("FrameOnly").field("frames", &FrameOnly::frames);
}

}  // namespace skytest
