#include "engine/render/label_layout.h"

#include <algorithm>

#include "engine/ui/ui_screen.h"

namespace sky::render {

namespace {
constexpr float kAutoIconScale = 1.15f;  // of the font size
constexpr float kGapScale = 0.3f;  // of the icon size
constexpr float kTitleSize = 40.0f;  // reference units

// The label itself, or the object it names (a button's text is its child).
bool onButton(const SceneObject& o) { return o.get<UiButton>() || (o.parent() && o.parent()->get<UiButton>()); }

// A text too long for its rect (a long word in another language, larger
// text) shrinks in steps down to this share of its size.
constexpr float kShrinkStep = 0.92f;
constexpr float kSmallest = 0.5f;
constexpr float kSlack = 0.5f;  // reference units

// The text laid out at the largest size down from `size` that fits the rect:
// no word split, no more lines than the rect holds, and no wider than it
// when it does not wrap.
TextBlock fitted(const Font& font, const std::string& text, float size, float base, Vec2 mn, Vec2 mx, TextAlign align,
                 bool wrap, std::vector<GlyphQuad>& glyphs) {
  const Vec2 room = mx - mn;
  const float floor = size * kSmallest;
  for (;;) {
    bool broke = false;
    const TextBlock b = font.layout(text, size, mn, mx, align, wrap, glyphs, &broke);
    // One line may stand taller than a tight rect, as at the label's own size.
    const float tallest = std::max(room.y, font.lineHeight(base));
    const bool tooTall = room.y >= font.lineHeight(floor) && b.max.y - b.min.y > tallest + kSlack;
    const bool tooWide = !wrap && room.x > 0.0f && b.max.x - b.min.x > room.x + kSlack;
    if (!(broke || tooTall || tooWide) || size * kShrinkStep < floor) return b;
    size *= kShrinkStep;
  }
}
}  // namespace

FontFace labelFace(const SceneObject& o, const TextLabel& label) {
  if (label.face == TextFace::Text) return FontFace::Text;
  if (label.face == TextFace::Display) return FontFace::Display;
  if (!(label.fontSize >= kTitleSize || onButton(o))) return FontFace::Text;
  // The display face is the wider: a text it cannot set on its lines (a
  // word broken on a narrow button) keeps the text face.
  const auto* r = o.get<UiRect>();
  const Font* display = Font::shared(FontFace::Display);
  if (!r || !display) return FontFace::Display;
  float room = r->rectMax().x - r->rectMin().x;
  if (!label.icon.empty())
    room -= (label.iconSize > 0.0f ? label.iconSize : label.fontSize * kAutoIconScale) * (1.0f + kGapScale);
  return display->textWidth(label.text, label.fontSize) <= room ? FontFace::Display : FontFace::Text;
}

const Font* labelFont(const SceneObject& o, const TextLabel& label) { return Font::shared(labelFace(o, label)); }

LabelLayout layoutLabel(const Font& font, const TextLabel& label, Vec2 mn, Vec2 mx, std::vector<GlyphQuad>& glyphs,
                        const std::string* shown) {
  const std::string& text = shown ? *shown : label.localText();
  LabelLayout out;
  glyphs.clear();
  const float fontSize = label.fontSize * ui::textScale();
  const float size = label.iconSize > 0.0f ? label.iconSize : label.fontSize * kAutoIconScale;
  out.hasIcon = !label.icon.empty() && size > 0.0f;
  if (!out.hasIcon) {
    if (!text.empty()) fitted(font, text, fontSize, label.fontSize, mn, mx, label.alignment, label.wrap, glyphs);
    return out;
  }
  if (text.empty()) {
    // The icon alone, where the alignment puts it.
    const int h = static_cast<int>(label.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int v = static_cast<int>(label.alignment) / 3;  // 0 top, 1 middle, 2 bottom
    out.icon0 = {h == 0   ? mn.x
                 : h == 1 ? (mn.x + mx.x - size) * 0.5f
                          : mx.x - size,
                 v == 0   ? mx.y - size
                 : v == 1 ? (mn.y + mx.y - size) * 0.5f
                          : mn.y};
  } else {
    // Text aligned in what the icon's room leaves aligns the pair: centred
    // text moves right by half the room.
    const float room = size * (1.0f + kGapScale);
    const TextBlock block = fitted(font, text, fontSize, label.fontSize, {std::min(mn.x + room, mx.x), mn.y}, mx,
                                   label.alignment, label.wrap, glyphs);
    out.icon0 = {block.min.x - room, (block.min.y + block.max.y - size) * 0.5f};
  }
  out.icon1 = out.icon0 + Vec2(size, size);
  return out;
}

}  // namespace sky::render
