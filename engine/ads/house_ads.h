// The game's own adverts, served by the local ads service: they promote the
// skins and stages that players can reach in the game itself.
#pragma once

#include <cstddef>

#include "platform/color.h"

namespace sky {

struct HouseAdvert {
  const char* title;
  const char* line;
  Color background;
  Color accent;
};

inline constexpr HouseAdvert kHouseAdverts[] = {
    {"The Hoodie skin", "Runs faster and jumps higher. Get it in the character selection.",
     Color::rgba(0.16f, 0.22f, 0.45f), Color::rgba(1.0f, 0.78f, 0.2f)},
    {"The Police skin", "The fastest runner of all. Unlock it with your coins.", Color::rgba(0.1f, 0.16f, 0.3f),
     Color::rgba(0.35f, 0.65f, 1.0f)},
    {"Stage 2 is waiting", "Pass level 10 to open ten new levels of moving platforms.", Color::rgba(0.18f, 0.36f, 0.2f),
     Color::rgba(0.6f, 1.0f, 0.45f)},
    {"Open a case", "Spin the case for rare items in the main menu.", Color::rgba(0.35f, 0.14f, 0.3f),
     Color::rgba(1.0f, 0.5f, 0.85f)},
};
inline constexpr std::size_t kHouseAdvertCount = sizeof(kHouseAdverts) / sizeof(kHouseAdverts[0]);

}  // namespace sky
