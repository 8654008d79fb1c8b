// Which skin a level is played with. "PlayerSelection" may hold a skin the
// player has only looked at, not bought (paging stores every skin shown);
// play then goes on with the best owned skin below it, and the stored
// choice stays for the selection scene.
#pragma once

#include <cstdint>

#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop::skins {

inline constexpr std::int32_t kCount = 3;

inline bool owned(std::int32_t skin) {
  auto& store = sky::progressStore();
  if (skin == 1) return store.getInt(keys::kPlayerHodie) == 1;
  if (skin == 2) return store.getInt(keys::kPlayerPolice) == 1;
  return skin == 0;
}

// The stored choice when it is owned; an unknown value passes through for
// the callers' own rules about values outside the skins.
inline std::int32_t played() {
  std::int32_t s = sky::progressStore().getInt(keys::kPlayerSelection);
  if (s < 0 || s >= kCount) return s;
  while (s > 0 && !owned(s)) --s;
  return s;
}

}  // namespace skyhop::skins
