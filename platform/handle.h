// Handles that never dangle: a Ref to an object or component reads as absent
// once its target is gone, instead of pointing at freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sky {

class Tracked {
 public:
  Tracked();
  ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  std::uint32_t trackSlot() const { return slot_; }
  std::uint32_t trackGeneration() const { return generation_; }

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

namespace detail {
Tracked* lookupTracked(std::uint32_t slot, std::uint32_t generation);
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { *this = target; }
  Ref& operator=(T* target) {
    if (target) {
      slot_ = target->trackSlot();
      generation_ = target->trackGeneration();
    } else {
      slot_ = 0;
      generation_ = 0;
    }
    return *this;
  }
  // Only upcasts convert implicitly; a downcast goes through as<U>().
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  // The same target seen as a U, or an empty Ref if it is not one.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  // The target, or nullptr once it has been destroyed (or was never set).
  T* get() const { return static_cast<T*>(detail::lookupTracked(slot_, generation_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Set at some point, even if the target is gone now.
  bool wasSet() const { return slot_ != 0; }
  bool operator==(const Ref& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace sky
