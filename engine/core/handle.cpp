#include "platform/handle.h"

#include <vector>

namespace sky {
namespace {

struct Slot {
  Tracked* target = nullptr;
  std::uint32_t generation = 1;
};

// Slot 0 is the null handle. Freed slots are reused with a new generation,
// so an old handle to a reused slot never matches.
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<std::uint32_t> free;
};

SlotTable& table() {
  static SlotTable* t = new SlotTable();  // never freed: handles may outlive statics
  return *t;
}

}  // namespace

Tracked::Tracked() {
  SlotTable& t = table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  Slot& s = t.slots[slot_];
  s.target = this;
  generation_ = s.generation;
}

Tracked::~Tracked() {
  SlotTable& t = table();
  Slot& s = t.slots[slot_];
  s.target = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.free.push_back(slot_);
}

namespace detail {
Tracked* lookupTracked(std::uint32_t slot, std::uint32_t generation) {
  if (slot == 0) return nullptr;
  const SlotTable& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.target : nullptr;
}
}  // namespace detail

}  // namespace sky
