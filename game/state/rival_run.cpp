/*
 * Keeps a single rival run in memory, replaced whole by each set.
 */
#include "game/state/rival_run.h"

#include <utility>

namespace skyhop::rival_run {
namespace {
struct Rival {
  int level = 0;
  std::string player, bytes;
};
Rival& rival() {
  static Rival r;
  return r;
}
}  // namespace

void set(int level, std::string player, std::string bytes) { rival() = {level, std::move(player), std::move(bytes)}; }

const std::string* forLevel(int level) {
  const Rival& r = rival();
  // Points into the stored run, so a later set changes the bytes behind it.
  return r.level == level && !r.bytes.empty() ? &r.bytes : nullptr;
}

const std::string& player() { return rival().player; }

}  // namespace skyhop::rival_run
