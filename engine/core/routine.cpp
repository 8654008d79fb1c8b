/*
 * Gives routine frames their memory from one free list per size class, and aborts the process if
 * an exception escapes a routine. Pooled blocks are never returned to the heap, only reused, last
 * freed first. The lists are shared and unlocked, so two threads must not make or free frames at
 * once.
 */
#include "platform/routine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "platform/clock.h"

namespace sky {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames use the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

// Overlays the start of a freed frame, so the lists need no memory of their own.
struct FreeBlock {
  FreeBlock* next;
};

FreeBlock** pools() {
  static FreeBlock* heads[kClasses] = {};
  return heads;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  // Rounds up: 65 bytes give class 2, a 128-byte block.
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls >= kClasses) return ::operator new(size);
  FreeBlock*& head = pools()[cls];
  if (head) {
    FreeBlock* b = head;
    head = b->next;
    return b;
  }
  return ::operator new(cls* kGranule);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  // Must match the rounding in operator new, or a block would join a list of another size.
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pools()[cls];
  pools()[cls] = b;
}

void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: exception escaped a timed routine\n", stderr);
  std::abort();
}

namespace detail {
float routineClockTime() { return gameClock().time(); }
std::int64_t routineClockFrame() { return gameClock().frameCount(); }
}  // namespace detail

}  // namespace sky
