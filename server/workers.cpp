/*
 * Each worker thread runs a loop that claims a run in one short transaction, replays it with no
 * database connection held, and writes the verdict in a second transaction. Shared levels are
 * proved only when no run can be claimed. Two counters under one mutex, for queued runs and for
 * stored verdicts, let waiters tell real news from spurious wakeups.
 */
#include "server/workers.h"

#include <chrono>
#include <cstdio>

#include "server/levels_prove.h"
#include "server/verify.h"

namespace skyserver {

namespace {

// The ghost is binary but goes to SQL as text for decode(..., 'hex'). The unsigned cast keeps
// bytes from 0x80 up from giving a negative index: 0xAF becomes "af".
std::string toHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    s[2 * i] = d[b >> 4];
    s[2 * i + 1] = d[b & 15];
  }
  return s;
}

constexpr int kMaxReplayAttempts = 3;

}  // namespace

void Workers::start(int count) {
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
}

// Joining waits for a replay in progress to end, since the flag is read only between jobs.
void Workers::stop() {
  stopping_ = true;
  work_.notify_all();
  verdict_.notify_all();
  for (auto& t : threads_) t.join();
  threads_.clear();
}

void Workers::wake() {
  {
    std::lock_guard lock(mutex_);
    ++queued_;
  }
  work_.notify_one();
}

void Workers::waitForVerdict(int ms) {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = verdicts_;
  verdict_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return verdicts_ != seen || stopping_; });
}

void Workers::loop() {
  while (!stopping_) {
    bool took = false;
    try {
      took = takeOne() || proveOne();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skyhop-server: worker: %s\n", e.what());
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (took) continue;
    // Idle: wait for a local submission, and look at the shared queue now
    // and then for runs that other servers took in.
    std::unique_lock lock(mutex_);
    // The 500 ms limit also covers a wake that came between the empty poll and this snapshot.
    const std::uint64_t seen = queued_;
    work_.wait_for(lock, std::chrono::milliseconds(500), [&] { return queued_ != seen || stopping_; });
  }
}

bool Workers::takeOne() {
  Replay replay;
  std::string id;
  int attempts = 0, claimed = 0;
  {
    auto c = pool_.take();
    pqxx::work w(*c);
    // Attempts are counted at the claim, so a worker that dies in mid-replay still uses one up.
    // With verifySeconds at 20, a claim can be taken over after 70 s.
    const pqxx::result r = w.exec_params(
        "UPDATE runs SET status = 'verifying', claimed_at = now(), attempts = attempts + 1 "
        "WHERE id = (SELECT id FROM runs WHERE status = 'pending' "
        "  OR (status = 'verifying' AND claimed_at < now() - make_interval(secs => $1)) "
        "  ORDER BY created_at FOR UPDATE SKIP LOCKED LIMIT 1) "
        "RETURNING id, level, coalesce(fps, 0), recording, claimed_ms, attempts",
        3 * config_.verifySeconds + 10);
    w.commit();
    if (r.empty()) return false;
    id = r[0][0].as<std::string>();
    const std::string level = r[0][1].as<std::string>();
    if (level.rfind("shared:", 0) == 0) {
      replay.level = -1;
      replay.sceneJson = sharedSceneOf(*c, level.substr(7));
    } else {
      replay.level = std::stoi(level);
    }
    replay.fps = r[0][2].as<double>();
    replay.recording = r[0][3].as<std::string>();
    claimed = r[0][4].as<int>();
    attempts = r[0][5].as<int>();
  }
  Verdict v;
  if (replay.level < 0 && replay.sceneJson.empty())
    v.reason = "level: the shared level is gone";
  else if (attempts > kMaxReplayAttempts)
    v.reason = "the replay failed " + std::to_string(kMaxReplayAttempts) + " times";
  else
    v = verifyRun(replay, config_);
  {
    auto c = pool_.take();
    pqxx::work w(*c);
    if (v.won && v.ms == claimed) {
      w.exec_params(
          "UPDATE runs SET status = 'verified', ms = $2, ghost = decode($3, 'hex'), verified_at = clock_timestamp(), "
          "reason = NULL WHERE id = $1",
          id, v.ms, toHex(v.ghost));
    } else {
      const std::string why = v.won ? "the replay finishes in " + std::to_string(v.ms) + " ms, not the claimed " +
                                          std::to_string(claimed) + " ms"
                                    : v.reason;
      w.exec_params("UPDATE runs SET status = 'rejected', reason = $2, verified_at = clock_timestamp() WHERE id = $1",
                    id, why);
    }
    w.commit();
  }
  {
    // Counted after the commit, so a woken waiter that queries the database finds the verdict.
    std::lock_guard lock(mutex_);
    ++verdicts_;
  }
  verdict_.notify_all();
  return true;
}

}  // namespace skyserver
