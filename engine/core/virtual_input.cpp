/*
 * Merges what several sources report into named axes, buttons and raw keys that the game reads by
 * name. Each source writes its own slot, so one letting go does not cancel another. In a frame,
 * beginFrame() clears the edges and records what was held, the sources then write, and reads
 * follow through the functions in namespace input. Blocking makes the reads by name return zero or
 * false, but writes still land and the forEach visitors still report them.
 */
#include "engine/core/virtual_input.h"

#include <cmath>

#include "engine/core/run_context.h"
#include "platform/input.h"

namespace sky {

VirtualInput& VirtualInput::instance() { return runContext().service<VirtualInput>(); }

void VirtualInput::beginFrame() {
  for (auto* list : {&buttons_, &keys_})
    for (auto& b : *list) {
      bool held = false;
      for (bool h : b.held) held = held || h;
      // This snapshot lets releaseIn() tell a real release from one for a button that was already
      // up.
      b.wasHeld = held;
      b.downEdge = false;
      b.upEdge = false;
    }
}

void VirtualInput::reset() {
  // Entries are dropped without raising up edges, and held state is forgotten until a source
  // writes again.
  axes_.clear();
  buttons_.clear();
  keys_.clear();
  blocked_ = false;
  lastDevice_ = Device::kNone;
}

VirtualInput::Axis* VirtualInput::findAxis(std::string_view name, bool create) {
  for (auto& a : axes_)
    if (a.name == name) return &a;
  if (!create) return nullptr;
  // Growing the vector can move its elements, so a pointer from an earlier call must not be kept
  // across this one.
  axes_.push_back({std::string(name), {}});
  return &axes_.back();
}

const VirtualInput::Axis* VirtualInput::findAxis(std::string_view name) const {
  for (const auto& a : axes_)
    if (a.name == name) return &a;
  return nullptr;
}

void VirtualInput::setAxis(std::string_view name, Source source, float value) {
  if (!(value >= -1.0f)) value = -1.0f;  // also catches NaN
  if (value > 1.0f) value = 1.0f;
  findAxis(name, true)->value[source] = value;
}

float VirtualInput::axis(std::string_view name) const {
  if (blocked_) return 0.0f;
  const Axis* a = findAxis(name);
  if (!a) return 0.0f;
  float best = 0.0f;
  // The comparison is strict, so on equal magnitudes the lower-numbered source wins: -1 from
  // kDevice and 1 from kTouch read as -1.
  for (float v : a->value)
    if (std::fabs(v) > std::fabs(best)) best = v;
  return best;
}

VirtualInput::Button* VirtualInput::findButton(std::vector<Button>& list, std::string_view name, bool create) {
  for (auto& b : list)
    if (b.name == name) return &b;
  if (!create) return nullptr;
  list.push_back(Button{std::string(name), {}, false, false, false});
  return &list.back();
}

const VirtualInput::Button* VirtualInput::findButton(const std::vector<Button>& list, std::string_view name) {
  for (const auto& b : list)
    if (b.name == name) return &b;
  return nullptr;
}

void VirtualInput::pressIn(std::vector<Button>& list, std::string_view name, Source source) {
  Button* b = findButton(list, name, true);
  // Checked before the new hold is stored: if the keyboard already holds a button, a touch press
  // adds a second hold but no second down edge.
  bool before = false;
  for (bool h : b->held) before = before || h;
  b->held[source] = true;
  if (!before) b->downEdge = true;
}

void VirtualInput::releaseIn(std::vector<Button>& list, std::string_view name, Source source) {
  // A release never creates an entry, so one for an unknown name does nothing.
  Button* b = findButton(list, name, false);
  if (!b) return;
  b->held[source] = false;
  bool after = false;
  for (bool h : b->held) after = after || h;
  // The up edge waits for the last source to let go. Testing downEdge as well covers a tap inside
  // one frame, where wasHeld is still false; with neither set, a stray release raises nothing.
  if (!after && (b->wasHeld || b->downEdge)) b->upEdge = true;
}

void VirtualInput::press(std::string_view name, Source source) { pressIn(buttons_, name, source); }
void VirtualInput::release(std::string_view name, Source source) { releaseIn(buttons_, name, source); }

bool VirtualInput::button(std::string_view name) const {
  if (blocked_) return false;
  const Button* b = findButton(buttons_, name);
  if (!b) return false;
  for (bool h : b->held)
    if (h) return true;
  return b->downEdge;  // pressed and released within one frame still counts as held
}
bool VirtualInput::buttonDown(std::string_view name) const {
  if (blocked_) return false;
  const Button* b = findButton(buttons_, name);
  return b && b->downEdge;
}
bool VirtualInput::buttonUp(std::string_view name) const {
  if (blocked_) return false;
  const Button* b = findButton(buttons_, name);
  return b && b->upEdge;
}

void VirtualInput::keyPress(std::string_view key) { pressIn(keys_, key, kDevice); }
void VirtualInput::keyRelease(std::string_view key) { releaseIn(keys_, key, kDevice); }
void VirtualInput::keyPress(std::string_view key, Source source) { pressIn(keys_, key, source); }
void VirtualInput::keyRelease(std::string_view key, Source source) { releaseIn(keys_, key, source); }
bool VirtualInput::key(std::string_view key) const {
  if (blocked_) return false;
  const Button* b = findButton(keys_, key);
  if (!b) return false;
  for (bool h : b->held)
    if (h) return true;
  // As in button(), a tap that starts and ends within the frame reads as held.
  return b->downEdge;
}

void VirtualInput::forEachAxis(const std::function<void(const std::string&, float)>& fn) const {
  for (const auto& a : axes_) {
    float best = 0.0f;
    for (float v : a.value)
      if (std::fabs(v) > std::fabs(best)) best = v;
    // Axes at rest are reported too, since an entry stays listed until reset().
    fn(a.name, best);
  }
}

namespace {
// A template because Button is private to VirtualInput and cannot be named here; the list type is
// deduced instead.
template <class List, class Fn>
void visitEdges(const List& list, const Fn& fn) {
  for (const auto& b : list) {
    bool held = false;
    for (bool h : b.held) held = held || h;
    // The name is a reference into the list, so a callback that keeps it must copy it. Here held
    // means held now: a tap within the frame gives held false with down and up both true, although
    // button() returns true for it.
    fn(VirtualInput::EdgeState{b.name, held, b.downEdge, b.upEdge});
  }
}
}  // namespace

void VirtualInput::forEachButton(const std::function<void(const EdgeState&)>& fn) const { visitEdges(buttons_, fn); }
void VirtualInput::forEachKey(const std::function<void(const EdgeState&)>& fn) const { visitEdges(keys_, fn); }
bool VirtualInput::keyDown(std::string_view key) const {
  if (blocked_) return false;
  const Button* b = findButton(keys_, key);
  return b && b->downEdge;
}

namespace input {
float axis(std::string_view name) { return VirtualInput::instance().axis(name); }
bool buttonDown(std::string_view name) { return VirtualInput::instance().buttonDown(name); }
bool button(std::string_view name) { return VirtualInput::instance().button(name); }
bool buttonUp(std::string_view name) { return VirtualInput::instance().buttonUp(name); }
bool keyDown(std::string_view key) { return VirtualInput::instance().keyDown(key); }
bool key(std::string_view key) { return VirtualInput::instance().key(key); }
Device lastDevice() {
  // Mapped name by name, so the two enums need not share values.
  switch (VirtualInput::instance().lastDevice()) {
    case VirtualInput::Device::kKeyboard: return Device::kKeyboard;
    case VirtualInput::Device::kGamepad: return Device::kGamepad;
    case VirtualInput::Device::kTouch: return Device::kTouch;
    case VirtualInput::Device::kNone: break;
  }
  return Device::kNone;
}
}  // namespace input

}  // namespace sky
