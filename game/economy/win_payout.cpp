#include "game/economy/win_payout.h"

#include "game/economy/saturating.h"
#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop::win_payout {

std::optional<std::int32_t> settle() {
  auto& store = sky::progressStore();
  if (store.getInt(keys::kWinUnpaid) == 0) return std::nullopt;
  const std::int32_t earned = store.getInt(keys::kEarnedCoin);
  // A count below 0 can only come from a store edited by hand: pay nothing.
  const std::int32_t paid = earned > 0 ? earned : 0;
  store.setInts({{keys::kPrefCoin, saturatingAdd(store.getInt(keys::kPrefCoin), paid)},
                 {keys::kEarnedCoin, 0},
                 {keys::kWinUnpaid, 0}});
  return paid;
}

}  // namespace skyhop::win_payout
