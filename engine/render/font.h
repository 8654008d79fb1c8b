// The UI fonts: a readable text face (DejaVu Sans) and a rounded display
// face for titles and buttons (Comfortaa Bold), found through fontconfig,
// each baked once into a glyph atlas (one byte of coverage per pixel, with
// room around each glyph for the atlas's smaller copies), and text layout
// in a rect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace sky::render {

enum class FontFace : std::uint8_t { Text, Display };
constexpr int kFontFaceCount = 2;

struct GlyphQuad {
  Vec2 p0, p1;  // local units, y up: bottom-left and top-right
  Vec2 uv0, uv1;  // atlas coordinates for p0 and p1
};

struct TextBlock {
  Vec2 min{0, 0}, max{0, 0};
};

class Font {
 public:
  // The shared font of a face, loaded on first use. The display face falls
  // back to the text face when it cannot be read; nullptr (with one
  // warning) when no font can be read at all.
  static const Font* shared(FontFace face = FontFace::Text);
  // How many of the atlas's smaller copies keep glyphs apart: the padding
  // between glyphs covers a texel at each of them.
  static constexpr int kAtlasLevels = 3;

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<unsigned char>& atlas() const { return atlas_; }
  const std::string& file() const { return file_; }

  float lineHeight(float fontSize) const;
  // The widest line's width.
  float textWidth(const std::string& utf8, float fontSize) const;
  // Lays out the text inside the rect [rectMin, rectMax] with the given
  // alignment, wrapping at the rect's width when asked. Returns the box of
  // its lines (line height times their count, by the widest line).
  // *brokeWord (when given) tells whether a word had to be split to fit.
  TextBlock layout(const std::string& utf8, float fontSize, Vec2 rectMin, Vec2 rectMax, TextAlign align, bool wrap,
                   std::vector<GlyphQuad>& out, bool* brokeWord = nullptr) const;
  // Whether the font draws the character itself (not as '?').
  bool hasGlyph(std::uint32_t codepoint) const;

  // Widens laid-out glyph quads into the padding around each glyph, for
  // drawing: the atlas's smaller copies spread a glyph's ink a little past
  // its box, and a quad cut at the box would lose it.
  void padForDrawing(std::vector<GlyphQuad>& quads, float fontSize) const;

  struct Impl;
  ~Font();

 private:
  Font() = default;
  bool load(const std::string& file);
  std::string file_;
  int atlasW_ = 0, atlasH_ = 0;
  std::vector<unsigned char> atlas_;
  Impl* impl_ = nullptr;
};

// The face's font file: fontconfig's match, else the usual Debian path.
std::string findFontFile(FontFace face = FontFace::Text);

}  // namespace sky::render
