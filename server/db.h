// PostgreSQL: a pool of connections and the schema's migrations. The
// database is the one source of truth; servers keep nothing that another
// server would need.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/pqxx>

namespace skyserver {

class Pool {
 public:
  // Opens `size` connections; throws pqxx's error when it cannot.
  Pool(const std::string& conninfo, int size);

  class Lease {
   public:
    Lease(Pool& p, std::unique_ptr<pqxx::connection> c) : pool_(&p), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease();
    pqxx::connection& operator*() { return *c_; }
    pqxx::connection* operator->() { return c_.get(); }

   private:
    Pool* pool_;
    std::unique_ptr<pqxx::connection> c_;
  };
  // Waits for a free connection; a broken one is opened again.
  Lease take();

 private:
  friend class Lease;
  void give(std::unique_ptr<pqxx::connection> c);
  std::string conninfo_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<pqxx::connection>> free_;
};

// Brings the schema up to date, each step once, in one transaction per
// step; safe when several servers start at once (an advisory lock).
void migrate(pqxx::connection& c);

}  // namespace skyserver
