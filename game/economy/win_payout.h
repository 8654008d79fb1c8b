// The stars of a won level reach the wallet exactly once. The win is
// recorded in one commit with a marker (keys::kWinUnpaid); paying clears
// the marker and the stars in the same commit as the wallet grows. Whatever
// moment the game dies at, the next start finds either the marker with the
// stars (and pays them) or neither.
#pragma once

#include <cstdint>
#include <optional>

namespace skyhop::win_payout {

// Pays a won level's stars when the marker is set: the coins paid, or
// nullopt when nothing was waiting.
std::optional<std::int32_t> settle();

}  // namespace skyhop::win_payout
