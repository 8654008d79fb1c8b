// State that one run of the game keeps between scenes (what the last level's
// end meant, the level's live ghost for a settings switch): made on first
// use in the installed run and gone with it, so every run, and every test
// with a runtime of its own, starts from a fresh world.
#pragma once

#include <cstddef>

namespace sky {

namespace detail {
void* runStateObject(std::size_t& slot, void* (*create)(), void (*destroy)(void*));
}  // namespace detail

// The run's one T, default-constructed on first use.
template <class T>
T& runState() {
  static std::size_t slot = static_cast<std::size_t>(-1);
  return *static_cast<T*>(detail::runStateObject(
      slot, [] { return static_cast<void*>(new T()); }, [](void* p) { delete static_cast<T*>(p); }));
}

}  // namespace sky
