/*
 * Reads the crash-test switches from the environment when SKYHOP_TEST_HOOKS is defined, and
 * otherwise returns each one's fixed off value.
 */
#include "engine/core/test_hooks.h"

#ifdef SKYHOP_TEST_HOOKS
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace sky::test_hooks {
namespace {
// The environment's number for `name`, when it is one and at least `least`.
long envNumber(const char* name, long least, long off) {
  const char* v = std::getenv(name);
  if (!v || !*v) return off;
  long n = off;
  const auto r = std::from_chars(v, v + std::strlen(v), n);
  // The whole text must be a number: "12" passes, while "12x", "+12" or a value too large for long
  // counts as off.
  return r.ec == std::errc() && *r.ptr == '\0' && n >= least ? n : off;
}
}  // namespace

long crashInFileWrite() { return envNumber("SKYHOP_CRASH_IN_FILE_WRITE", 0, -1); }
// Starts at 3, as 0 to 2 are the standard streams.
int storeWriteFd() { return static_cast<int>(envNumber("SKYHOP_STORE_WRITE_FD", 3, -1)); }
long killAfterWrite() { return envNumber("SKYHOP_KILL_AFTER_WRITE", 1, 0); }
long killAfterFrame() { return envNumber("SKYHOP_KILL_AFTER_FRAME", 1, 0); }
}  // namespace sky::test_hooks

#else

namespace sky::test_hooks {
long crashInFileWrite() { return -1; }
int storeWriteFd() { return -1; }
long killAfterWrite() { return 0; }
long killAfterFrame() { return 0; }
}  // namespace sky::test_hooks

#endif
