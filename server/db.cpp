/*
 * Shares a set of PostgreSQL connections between threads and brings the schema up to date. take
 * moves a connection out of free_ into a Lease, and the Lease's destructor hands it back through
 * give, which wakes a waiter; mutex_ guards free_ on both ways. migrate works on one connection
 * and records each applied step in schema_steps, so a later call starts after the last recorded
 * one.
 */
#include "server/db.h"

namespace skyserver {

Pool::Pool(const std::string& conninfo, int size) : conninfo_(conninfo) {
  for (int i = 0; i < size; ++i) free_.push_back(std::make_unique<pqxx::connection>(conninfo_));
}

Pool::Lease::~Lease() {
  // A lease that was moved from holds a null c_, so a connection goes back once, from its last
  // holder.
  if (pool_ && c_) pool_->give(std::move(c_));
}

Pool::Lease Pool::take() {
  std::unique_lock lock(mutex_);
  // The condition is tested again after a wake-up, since another thread may have taken the
  // connection first or the wake-up may be spurious.
  freed_.wait(lock, [this] { return !free_.empty(); });
  auto c = std::move(free_.back());
  free_.pop_back();
  // Opening a connection can be slow, so the lock is released first and other threads can go on
  // taking and giving.
  lock.unlock();
  if (!c->is_open()) c = std::make_unique<pqxx::connection>(conninfo_);
  return Lease(*this, std::move(c));
}

void Pool::give(std::unique_ptr<pqxx::connection> c) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(c));
  }
  // One connection came back, so waking one waiter is enough.
  freed_.notify_one();
}

namespace {

// Each step is applied once, in order; a step is never edited once shipped.
const char* const kSteps[] = {
    R"sql(
CREATE TABLE players (
  id          text PRIMARY KEY,
  name        text NOT NULL,
  token_hash  text NOT NULL,
  created_at  timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX players_name_key ON players (lower(name));

-- A run is both the record and the verification job: workers take pending
-- runs with FOR UPDATE SKIP LOCKED.
CREATE TABLE runs (
  id             text PRIMARY KEY,
  player_id      text NOT NULL REFERENCES players (id),
  level          text NOT NULL,
  content        text NOT NULL,
  platform       text NOT NULL,
  fps            real,
  recording      text NOT NULL,
  recording_hash text NOT NULL UNIQUE,
  claimed_ms     integer NOT NULL,
  status         text NOT NULL DEFAULT 'pending'
                 CHECK (status IN ('pending', 'verifying', 'verified', 'rejected')),
  reason         text,
  ms             integer,
  ghost          bytea,
  attempts       integer NOT NULL DEFAULT 0,
  claimed_at     timestamptz,
  created_at     timestamptz NOT NULL DEFAULT clock_timestamp(),
  verified_at    timestamptz
);
CREATE INDEX runs_jobs ON runs (created_at) WHERE status IN ('pending', 'verifying');
CREATE INDEX runs_board ON runs (level, content, player_id, ms) WHERE status = 'verified';
)sql",
    R"sql(
-- A shared level is both the record and the job of proving it: workers
-- take pending levels with FOR UPDATE SKIP LOCKED, as they take runs.
CREATE TABLE levels (
  id           text PRIMARY KEY,
  author_id    text NOT NULL REFERENCES players (id),
  name         text NOT NULL,
  theme        text NOT NULL,
  design       text NOT NULL,
  design_hash  text NOT NULL,
  status       text NOT NULL DEFAULT 'pending'
               CHECK (status IN ('pending', 'proving', 'proven', 'rejected')),
  reason       text,
  blocker      integer,
  bot_ms       integer,
  attempts     integer NOT NULL DEFAULT 0,
  claimed_at   timestamptz,
  plays        integer NOT NULL DEFAULT 0,
  likes        integer NOT NULL DEFAULT 0,
  reports      integer NOT NULL DEFAULT 0,
  hidden       boolean NOT NULL DEFAULT false,
  created_at   timestamptz NOT NULL DEFAULT clock_timestamp(),
  proven_at    timestamptz,
  UNIQUE (author_id, design_hash)
);
CREATE INDEX levels_jobs ON levels (created_at) WHERE status IN ('pending', 'proving');
CREATE INDEX levels_new ON levels (proven_at DESC) WHERE status = 'proven' AND NOT hidden;
CREATE TABLE level_likes (
  level_id   text NOT NULL REFERENCES levels (id) ON DELETE CASCADE,
  player_id  text NOT NULL REFERENCES players (id),
  PRIMARY KEY (level_id, player_id)
);
CREATE TABLE level_reports (
  level_id   text NOT NULL REFERENCES levels (id) ON DELETE CASCADE,
  player_id  text NOT NULL REFERENCES players (id),
  reason     text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (level_id, player_id)
);
-- A play is counted once per player (or address) that fetched the level.
CREATE TABLE level_plays (
  level_id   text NOT NULL REFERENCES levels (id) ON DELETE CASCADE,
  who        text NOT NULL,
  PRIMARY KEY (level_id, who)
);
)sql",
};

}  // namespace

void migrate(pqxx::connection& c) {
  int done = 0;
  {
    // A session lock outlasts single transactions, so it covers the separate ones of the steps
    // below. The block ends n before the loop, since a pqxx connection allows one open transaction
    // object at a time.
    pqxx::nontransaction n(c);
    n.exec("SELECT pg_advisory_lock(87870001)");  // held by this session until the end
    n.exec(
        "CREATE TABLE IF NOT EXISTS schema_steps (step integer PRIMARY KEY, "
        "applied_at timestamptz NOT NULL DEFAULT now())");
    done = n.exec1("SELECT coalesce(max(step), 0) FROM schema_steps")[0].as<int>();
  }
  const int total = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
  // Steps are numbered from 1 and the array from 0: with done = 1 the loop starts at kSteps[1] and
  // records it as 2.
  for (int i = done; i < total; ++i) {
    // The step and its record commit together; an error rolls both back, so the step is tried
    // again next time.
    pqxx::work w(c);
    w.exec(kSteps[i]);
    w.exec_params("INSERT INTO schema_steps (step) VALUES ($1)", i + 1);
    w.commit();
  }
  pqxx::nontransaction n(c);
  // The lock belongs to the session, and without this a connection kept open would leave other
  // servers waiting in migrate.
  n.exec("SELECT pg_advisory_unlock(87870001)");
}

}  // namespace skyserver
