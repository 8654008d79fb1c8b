// Pixel sizes of pictures, read from the PNG header (no GPU needed).
#pragma once

#include <string>

namespace sky::ui {

// False (and a warning, once per file) when the picture cannot be read.
bool pictureSize(const std::string& assetPath, int& width, int& height);

}  // namespace sky::ui
