// Timed routines: C++20 coroutines owned by the object they were started on.
//
//   Routine Door::open() { co_await waitSeconds(0.6f); ... co_await nextFrame(); }
//   startRoutine(open());
//
// A routine runs at once up to its first wait. Waits of scaled seconds are
// held while the time scale is 0; one-frame waits end on the next frame.
// Routines keep running while their component is switched off and end when
// their object is destroyed or their scene is unloaded.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace sky {

enum class WaitKind : std::uint8_t { None, Seconds, Frame };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float wakeTime = 0.0f;  // scaled time at which a Seconds wait ends
    std::int64_t wakeFrame = 0;  // first frame that may resume the routine

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // Routine frames come from a pool so that starting routines in play does
    // not hit the general heap once the pool is warm.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
float routineClockTime();
std::int64_t routineClockFrame();
}  // namespace detail

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().wakeTime = detail::routineClockTime() + seconds;
    h.promise().wakeFrame = detail::routineClockFrame() + 1;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Frame;
    h.promise().wakeFrame = detail::routineClockFrame() + 1;
  }
  void await_resume() const noexcept {}
};

// Wait this many seconds of scaled game time (at least one frame).
inline WaitSeconds waitSeconds(float seconds) { return WaitSeconds{seconds}; }
// Wait until the next rendered frame.
inline NextFrame nextFrame() { return NextFrame{}; }

}  // namespace sky
