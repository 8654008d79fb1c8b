// A fingerprint of the game's content: every scene, template and data file
// under the assets folder's scenes/ and data/. Two builds that give the
// same id play the same levels.
#pragma once

#include <string>

namespace sky {

// 16 hexadecimal digits; "" with the reason when the assets cannot be read.
std::string contentId(std::string* error);

}  // namespace sky
