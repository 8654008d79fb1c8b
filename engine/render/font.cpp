/*
 * Bakes a TrueType file into a glyph atlas at one fixed size, then measures and places text by
 * scaling the metrics taken there. Font::shared loads a face on first request, with findFontFile
 * choosing the path and load doing the baking. Measuring and layout read the Impl that a
 * successful load leaves behind, so they must not run without one. Text is decoded from UTF-8 and
 * each code point is mapped through the baked ranges to a slot in one flat array. layout produces
 * tight quads, which padForDrawing can widen afterwards.
 */
#include "engine/render/font.h"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/log.h"

namespace sky::render {

namespace {
// Baked large enough for titles; smaller text samples the atlas's
// filtered smaller copies, which keep every stroke of a glyph.
constexpr float kBakeSize = 64.0f;
// With 3 levels this is 8 texels, which halve to 4, 2 and 1, so one texel still separates glyphs
// in the smallest copy.
constexpr int kPadding = 1 << Font::kAtlasLevels;

struct FaceFiles {
  const char* pattern;  // fontconfig
  const char* fallback;  // Debian's path, which the browser build ships too
};
// Indexed by the value of FontFace, so the rows must keep the order of that enum.
constexpr FaceFiles kFaces[kFontFaceCount] = {
    {"DejaVu Sans:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Comfortaa:style=Bold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
};

struct Range {
  int first;
  int count;
};
// Latin, Latin-1, Latin Extended-A (Turkish letters), and a little
// punctuation.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {256, 128},  {0x2013, 2},
                             {0x2018, 2}, {0x201C, 2}, {0x2022, 1}, {0x2026, 1}};

// The code point starting at s[i]; moves i past it.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and pass as
  // ASCII.
  const auto c = static_cast<unsigned char>(s[i]);
  std::uint32_t cp = 0;
  int extra = 0;
  if (c < 0x80)
    cp = c;
  else if ((c >> 5) == 6)
    cp = c & 0x1f, extra = 1;
  else if ((c >> 4) == 14)
    cp = c & 0x0f, extra = 2;
  else if ((c >> 3) == 30)
    cp = c & 0x07, extra = 3;
  else
    cp = '?';
  // The lead byte is consumed before anything can fail, so a caller's loop moves on even through
  // malformed text.
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    // A missing or wrong continuation byte gives '?' and is not consumed; the next call reads it
    // as a new start.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return '?';
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é.
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
  }
  return cp;
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(nextCodePoint(s, i));
  return out;
}
}  // namespace

struct Font::Impl {
  // stb_truetype keeps pointers into these bytes, so they must live, unmoved, as long as info is
  // used.
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  std::vector<stbtt_packedchar> chars;  // all ranges, in order
  // descent is normally negative, as it lies below the baseline.
  float ascent = 0, descent = 0, gap = 0;  // at bake size

  // The slot is the size of the earlier ranges plus the offset in its own: é (233) lies in the
  // second range, so 95 + 233 - 160 = 168. load must fill chars in the same order.
  int indexOf(std::uint32_t cp) const {
    int base = 0;
    for (const Range& r : kRanges) {
      if (cp >= static_cast<std::uint32_t>(r.first) && cp < static_cast<std::uint32_t>(r.first + r.count))
        return base + static_cast<int>(cp) - r.first;
      base += r.count;
    }
    return -1;
  }
  // Unknown characters draw as '?'.
  int glyph(std::uint32_t cp) const {
    const int i = indexOf(cp);
    // '?' lies in the first range, so the result is always a valid slot.
    return i >= 0 ? i : indexOf('?');
  }
};

Font::~Font() { delete impl_; }

std::string findFontFile(FontFace face) {
  const FaceFiles& files = kFaces[static_cast<int>(face)];
  std::string found;
#if !defined(__EMSCRIPTEN__)  // the browser build ships the fallback file in its data
  if (FcInit()) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(files.pattern));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
      FcChar8* file = nullptr;
      // The string belongs to the pattern, so it is copied before the pattern is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        found = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcFini();  // nothing else here uses fontconfig; let it free its caches
  }
#endif
  // Only TrueType files can be baked; a match of another family (fontconfig
  // always answers) means the face is not installed under that name.
  auto ttf = [](const std::string& f) { return f.size() > 4 && f.compare(f.size() - 4, 4, ".ttf") == 0; };
  const std::string family(files.pattern, std::string(files.pattern).find(':'));
  // Compares the start of the file name with the family without its spaces: "DejaVu Sans" accepts
  // DejaVuSans.ttf. A path without a slash also works, since npos + 1 is 0.
  auto named = [&](const std::string& f) {
    std::string base = f.substr(f.find_last_of('/') + 1), want = family;
    std::erase(want, ' ');
    return base.compare(0, want.size(), want) == 0;
  };
  // The fallback is not checked for existence here; a missing file shows up when load fails.
  if (found.empty() || !ttf(found) || !named(found)) found = files.fallback;
  return found;
}

bool Font::load(const std::string& file) {
  file_ = file;
  auto impl = std::make_unique<Impl>();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  impl->ttf.assign(std::istreambuf_iterator<char>(in), {});
  if (impl->ttf.empty() ||
      !stbtt_InitFont(&impl->info, impl->ttf.data(), stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0)))
    return false;
  int total = 0;
  for (const Range& r : kRanges) total += r.count;
  impl->chars.resize(static_cast<std::size_t>(total));
  // Sides are multiples of the padding, so each smaller copy halves evenly.
  constexpr int kSizes[][2] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};
  // Tries the smallest atlas first and stops at the first that holds every range.
  for (const auto& size : kSizes) {
    atlasW_ = size[0];
    atlasH_ = size[1];
    // Starts from a blank picture each time, so a failed attempt leaves no glyphs behind.
    atlas_.assign(static_cast<std::size_t>(atlasW_) * static_cast<std::size_t>(atlasH_), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasW_, atlasH_, 0, kPadding, nullptr)) return false;
    std::vector<stbtt_pack_range> ranges;
    int offset = 0;
    for (const Range& r : kRanges) {
      stbtt_pack_range pr{};
      pr.font_size = kBakeSize;
      pr.first_unicode_codepoint_in_range = r.first;
      pr.num_chars = r.count;
      // Each range writes to its own slice of chars, starting at 0, 95, 191, 319 and so on, which
      // is the layout indexOf assumes.
      pr.chardata_for_range = impl->chars.data() + offset;
      offset += r.count;
      ranges.push_back(pr);
    }
    const int ok = stbtt_PackFontRanges(&pc, impl->ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (ok) break;
    if (&size == &kSizes[std::size(kSizes) - 1]) return false;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl->info, &a, &d, &g);
  const float s = stbtt_ScaleForPixelHeight(&impl->info, kBakeSize);
  impl->ascent = static_cast<float>(a) * s;
  impl->descent = static_cast<float>(d) * s;
  impl->gap = static_cast<float>(g) * s;
  // Ownership passes to the Font only on success, so after a failed load impl_ is still null and
  // the destructor has nothing to free.
  impl_ = impl.release();
  return true;
}

// Each face has its own once flag, so concurrent first callers wait for one load, and a failed
// load is not tried again.
const Font* Font::shared(FontFace face) {
  static std::once_flag once[kFontFaceCount];
  static std::unique_ptr<Font> fonts[kFontFaceCount];
  const int i = static_cast<int>(face);
  std::call_once(once[i], [face, i] {
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<Font> f(new Font());
    const std::string file = findFontFile(face);
    if (f->load(file)) {
      fonts[i] = std::move(f);
    } else if (face != FontFace::Text) {
      logWarning("text: cannot load the font " + file + "; titles and buttons use the text face");
    } else {
      logWarning("text: cannot load the font " + file + "; labels are not drawn");
    }
  });
  // Kept outside call_once; the text face never recurses, so this goes one level deep at most.
  if (!fonts[i] && face != FontFace::Text) return shared(FontFace::Text);
  return fonts[i].get();
}

// Grows position and atlas coordinates by the same number of texels, so the glyph keeps its place
// and scale. At font size 32 the 4 texels become 2 local units per side. Pass the size given to
// layout, and pad a set of quads once only, as a second call would widen them again.
void Font::padForDrawing(std::vector<GlyphQuad>& quads, float fontSize) const {
  // Half the padding: neighbours in the atlas stay apart.
  const float texels = static_cast<float>(kPadding) * 0.5f;
  const Vec2 d{texels * fontSize / kBakeSize, texels * fontSize / kBakeSize};
  const Vec2 t{texels / static_cast<float>(atlasW_), texels / static_cast<float>(atlasH_)};
  for (GlyphQuad& q : quads) {
    q.p0 -= d;
    q.p1 += d;
    // uv0 is the bottom-left corner (the atlas's lower row).
    q.uv0 = {q.uv0.x - t.x, q.uv0.y + t.y};
    q.uv1 = {q.uv1.x + t.x, q.uv1.y - t.y};
  }
}

float Font::lineHeight(float fontSize) const {
  // The bake scale makes ascent minus descent equal kBakeSize, so a line is fontSize high plus the
  // scaled gap.
  return (impl_->ascent - impl_->descent + impl_->gap) * fontSize / kBakeSize;
}

float Font::textWidth(const std::string& utf8, float fontSize) const {
  // Decoded as it goes: labels ask every frame, and a frame allocates nothing.
  float w = 0, widest = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = nextCodePoint(utf8, i);
    if (cp == '\n') {
      widest = std::max(widest, w);
      w = 0;
      continue;
    }
    w += impl_->chars[static_cast<std::size_t>(impl_->glyph(cp))].xadvance;
  }
  // The last line has no newline to record it, so it is compared here.
  return std::max(widest, w) * fontSize / kBakeSize;
}

bool Font::hasGlyph(std::uint32_t cp) const {
  // A code point inside a baked range may still be absent from the font, where the lookup returns
  // glyph 0.
  return impl_->indexOf(cp) >= 0 && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

TextBlock Font::layout(const std::string& utf8, float fontSize, Vec2 rectMin, Vec2 rectMax, TextAlign align, bool wrap,
                       std::vector<GlyphQuad>& out, bool* brokeWord) const {
  out.clear();
  if (brokeWord) *brokeWord = false;
  if (fontSize <= 0.0f) return {};
  const float k = fontSize / kBakeSize;
  const std::vector<std::uint32_t> text = decodeUtf8(utf8);
  auto adv = [&](std::uint32_t cp) { return impl_->chars[static_cast<std::size_t>(impl_->glyph(cp))].xadvance * k; };
  // Break into lines: at '\n', and at spaces when a line outgrows the rect.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  const float maxW = rectMax.x - rectMin.x;
  std::size_t start = 0;
  // The <= gives a last empty line to text that ends in '\n', and one empty line to empty text.
  while (start <= text.size()) {
    std::size_t i = start, lastSpace = std::string::npos;
    float w = 0, wAtSpace = 0;
    bool broke = false;
    for (; i < text.size() && text[i] != '\n'; ++i) {
      const float a = adv(text[i]);
      // The first character of a line is kept even if it is wider than the rect; otherwise the
      // loop would never advance.
      if (wrap && w + a > maxW && i > start) {
        if (lastSpace != std::string::npos) {
          // The space is dropped and not counted in the width. With advances of 10 and a width of
          // 40, "ab cd" overflows at d, so "ab" is stored with width 20 and the next line starts
          // at c.
          lines.push_back({start, lastSpace, wAtSpace});
          start = lastSpace + 1;
        } else {
          lines.push_back({start, i, w});
          start = i;
          if (brokeWord) *brokeWord = true;
        }
        broke = true;
        break;
      }
      if (text[i] == ' ') {
        lastSpace = i;
        wAtSpace = w;
      }
      w += a;
    }
    if (broke) continue;
    lines.push_back({start, i, w});
    if (i >= text.size()) break;
    start = i + 1;
  }
  // Relies on TextAlign running row by row in threes: value 5 gives h = 2 and v = 1, right and
  // middle.
  const auto h = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
  const auto v = static_cast<int>(align) / 3;  // 0 top, 1 middle, 2 bottom
  const float lh = lineHeight(fontSize);
  const float block = lh * static_cast<float>(lines.size());
  // y points up, so this is the block's upper edge. For a rect from 0 to 100 and a block of 40,
  // the middle case gives 70, and the text spans 70 down to 30.
  float top = v == 0 ? rectMax.y : v == 1 ? (rectMin.y + rectMax.y + block) * 0.5f : rectMin.y + block;
  const float atlasW = static_cast<float>(atlasW_), atlasH = static_cast<float>(atlasH_);
  // The x bounds start inverted so that the first line sets them; there is always at least one
  // line.
  TextBlock box{{1e30f, top - block}, {-1e30f, top}};
  for (const Line& line : lines) {
    const float baseline = top - impl_->ascent * k;
    float x = h == 0 ? rectMin.x : h == 1 ? (rectMin.x + rectMax.x - line.width) * 0.5f : rectMax.x - line.width;
    box.min.x = std::min(box.min.x, x);
    box.max.x = std::max(box.max.x, x + line.width);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const stbtt_packedchar& pc = impl_->chars[static_cast<std::size_t>(impl_->glyph(text[i]))];
      // Glyphs without ink, such as a space, get no quad but still advance x.
      if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
        GlyphQuad q;
        // The baked offsets grow downwards while y here grows upwards, so they are subtracted and
        // yoff2 gives the bottom edge.
        q.p0 = {x + pc.xoff * k, baseline - pc.yoff2 * k};
        q.p1 = {x + pc.xoff2 * k, baseline - pc.yoff * k};
        q.uv0 = {pc.x0 / atlasW, pc.y1 / atlasH};
        q.uv1 = {pc.x1 / atlasW, pc.y0 / atlasH};
        out.push_back(q);
      }
      x += pc.xadvance * k;
    }
    top -= lh;
  }
  return box;
}

}  // namespace sky::render
