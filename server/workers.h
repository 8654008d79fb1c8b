// Verification workers: each takes the oldest pending run with
// FOR UPDATE SKIP LOCKED (so workers on many machines share one queue),
// replays it, and stores the verdict. A run whose worker died is taken
// again once its claim is old.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/config.h"
#include "server/db.h"

namespace skyserver {

class Workers {
 public:
  Workers(Pool& pool, const Config& config, std::string content)
      : pool_(pool), config_(config), content_(std::move(content)) {}
  ~Workers() { stop(); }

  void start(int count);
  void stop();
  // A run was queued.
  void wake();
  // Waits until a local worker stores a verdict or `ms` pass.
  void waitForVerdict(int ms);
  // Asks `decided` now, then after each verdict (and every 250 ms, for
  // other servers' workers) until it says yes or `seconds` pass; false then.
  template <class Decided>
  bool awaitVerdict(int seconds, Decided decided) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!decided()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      waitForVerdict(250);
    }
    return true;
  }

 private:
  void loop();
  bool takeOne();
  // Proves the oldest pending shared level (server/levels_prove.cpp).
  bool proveOne();

  Pool& pool_;
  const Config& config_;
  std::string content_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable work_, verdict_;
  std::uint64_t queued_ = 0, verdicts_ = 0;
};

}  // namespace skyserver
