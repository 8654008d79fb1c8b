// How the level bot (the editor's check, the level tools) tells this game's
// character, ground and stars.
#pragma once

#include "game/state/tags.h"
#include "platform/user_level.h"

namespace skyhop {

// The player template's child whose spot tests for ground.
inline constexpr const char* kFeetChild = "GroundCheck";
// The "Ground" layer of assets/scenes/roster.json.
inline constexpr int kGroundLayer = 8;

inline sky::BotRules botRules() { return {tags::kPlayer, kFeetChild, 1u << kGroundLayer, tags::kStar}; }

}  // namespace skyhop
