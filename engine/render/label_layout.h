// A label's text and its icon laid out together in the label's rect, for
// drawing and for layout checks alike.
#pragma once

#include <vector>

#include "engine/render/font.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace sky::render {

struct LabelLayout {
  bool hasIcon = false;
  Vec2 icon0{0, 0}, icon1{0, 0};  // the icon's corners in local units
};

// Lays out the label's text into `glyphs` and places its icon (if any)
// left of the text, the pair aligned as the text alone would be.
LabelLayout layoutLabel(const Font& font, const TextLabel& label, Vec2 rectMin, Vec2 rectMax,
                        std::vector<GlyphQuad>& glyphs);

}  // namespace sky::render
