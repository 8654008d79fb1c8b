// A label's text and its icon laid out together in the label's rect, for
// drawing and for layout checks alike.
#pragma once

#include <vector>

#include "engine/render/font.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky::render {

struct LabelLayout {
  bool hasIcon = false;
  Vec2 icon0{0, 0}, icon1{0, 0};  // the icon's corners in local units
};

// The face a label is set in: the one it names, else
// the display face for titles (large text) and for what stands on a button.
FontFace labelFace(const SceneObject& o, const TextLabel& label);
// The shared font of that face (nullptr without any font).
const Font* labelFont(const SceneObject& o, const TextLabel& label);

// Lays out the label's text (or `shown`, what the screen shows of it) into
// `glyphs` and places its icon (if any) left of the text, the pair aligned
// as the text alone would be.
LabelLayout layoutLabel(const Font& font, const TextLabel& label, Vec2 rectMin, Vec2 rectMax,
                        std::vector<GlyphQuad>& glyphs, const std::string* shown = nullptr);

}  // namespace sky::render
