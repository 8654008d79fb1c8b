// A fingerprint of the game's levels: the level scenes (scenes/level_NN.json),
// the roster, every template and every data file. Menus and pictures do not
// count, so a new look keeps the leaderboards. Two builds that give the same
// id play the same levels.
#pragma once

#include <string>

namespace sky {

// 16 hexadecimal digits; "" with the reason when the assets cannot be read.
std::string contentId(std::string* error);

}  // namespace sky
