/*
 * Finds a sound file's length in seconds from its headers, without decoding audio.
 * soundFileSeconds loads the whole file and picks a parser by its leading bytes: a walk over the
 * chunks for WAVE, or a check of the first page and a backward search for the last one for Ogg.
 * Failure gives nullopt, with the reason in *why when the caller passed one.
 */
#include "engine/audio/clip_length.h"

#include <cstdint>
#include <cstring>

#include "engine/scene/assets.h"

namespace sky {
namespace {

// Built byte by byte, so host byte order and alignment do not matter: 44 AC 00 00 in hex gives
// 44100.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::optional<double> wavSeconds(const std::string& d, std::string* why) {
  const auto* b = reinterpret_cast<const unsigned char*>(d.data());
  // Chunks start after the 12 bytes of "RIFF", size and "WAVE".
  std::size_t pos = 12;
  std::uint32_t rate = 0, blockAlign = 0;
  while (pos + 8 <= d.size()) {
    const std::uint32_t size = le32(b + pos + 4);
    const std::size_t body = pos + 8;
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > d.size()) break;
      rate = le32(b + body + 4);
      blockAlign = le16(b + body + 12);
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      // Data ahead of a usable format chunk cannot be measured, and a zero here would divide by
      // zero below.
      if (rate == 0 || blockAlign == 0) break;
      // A truncated file plays what it has.
      const std::size_t bytes = std::min<std::size_t>(size, d.size() - body);
      // The integer division drops a partial frame: 176402 bytes at 4 per frame and 44100 Hz give
      // 44100 frames, exactly 1 second.
      return static_cast<double>(bytes / blockAlign) / rate;
    }
    // RIFF pads odd chunks to an even length, so a body at 20 with size 5 puts the next chunk at
    // 26.
    pos = body + size + (size & 1u);
  }
  if (why) *why = "not a PCM WAVE file (no fmt and data chunks)";
  return std::nullopt;
}

std::optional<double> oggSeconds(const std::string& d, std::string* why) {
  const auto* b = reinterpret_cast<const unsigned char*>(d.data());
  // The first page holds the Vorbis identification header with the rate.
  if (d.size() < 28 + 30) {
    if (why) *why = "Ogg file too short";
    return std::nullopt;
  }
  // Byte 26 counts the segment table entries that follow it; with one entry the packet starts at
  // 28.
  const std::size_t segs = b[26];
  const std::size_t packet = 27 + segs;
  if (packet + 16 > d.size() || b[packet] != 1 || std::memcmp(b + packet + 1, "vorbis", 6) != 0) {
    if (why) *why = "not an Ogg Vorbis file";
    return std::nullopt;
  }
  const std::uint32_t rate = le32(b + packet + 12);
  // The last page's granule position is the sample count.
  for (std::size_t i = d.size() - 14; i > 0; --i) {
    // The search starts 14 bytes from the end so that the 8 granule bytes, at offsets 6 to 13,
    // stay inside the file.
    if (std::memcmp(b + i, "OggS", 4) != 0) continue;
    std::uint64_t granule = 0;
    for (int k = 7; k >= 0; --k) granule = granule << 8 | b[i + 6 + static_cast<std::size_t>(k)];
    // All ones marks a page on which no packet ends, so it carries no sample position.
    if (rate == 0 || granule == ~0ull) break;
    return static_cast<double>(granule) / rate;
  }
  if (why) *why = "Ogg file without a final page";
  return std::nullopt;
}

}  // namespace

std::optional<double> soundFileSeconds(const std::string& fullPath, std::string* why) {
  std::string d;
  if (!readWholeFile(fullPath, d)) {
    if (why) *why = "cannot read the file";
    return std::nullopt;
  }
  // The size test must come first, as compare throws when its start lies past the end of the
  // string.
  if (d.size() >= 12 && d.compare(0, 4, "RIFF") == 0 && d.compare(8, 4, "WAVE") == 0) return wavSeconds(d, why);
  if (d.size() >= 4 && d.compare(0, 4, "OggS") == 0) return oggSeconds(d, why);
  if (why) *why = "neither a WAVE nor an Ogg Vorbis file";
  return std::nullopt;
}

}  // namespace sky
