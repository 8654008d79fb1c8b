/*
 * Limits request rates and vets incoming text before other code works on it. RateLimiter keeps a
 * token bucket per key under one mutex, while the text checks are plain functions without shared
 * state. nameProblem runs textProblem for encoding, characters and length, then deniedWord, which
 * searches a folded copy of the text; an empty optional means accepted.
 */
#include "server/guard.h"

#include <algorithm>
#include <cstdint>

namespace skyserver {

bool RateLimiter::allow(const std::string& key) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > std::chrono::seconds(60)) {
    lastSweep_ = now;
    // A bucket that would be full by now behaves like a missing one, so dropping it changes no
    // answer: at rate 1 and burst 10, 4 tokens idle for 6 seconds reach 10 and go.
    std::erase_if(buckets_, [&](const auto& kv) {
      const double idle = std::chrono::duration<double>(now - kv.second.at).count();
      return kv.second.tokens + idle * rate_ >= burst_;
    });
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double idle = std::chrono::duration<double>(now - b.at).count();
    // Refill is computed on demand: at 0.2 a second, 5 idle seconds add one token. Fractions are
    // kept, so a refused call loses no progress.
    b.tokens = std::min(burst_, b.tokens + idle * rate_);
    b.at = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

int jsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not nest; escaped keeps a quote after a backslash from ending the
    // string.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

std::optional<std::string> textProblem(std::string_view name, const std::string& field, int least, int most) {
  int count = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    std::uint32_t cp = 0;
    int len = 0;
    if (b < 0x80)
      cp = b, len = 1;
    else if ((b & 0xe0) == 0xc0)
      cp = b & 0x1f, len = 2;
    else if ((b & 0xf0) == 0xe0)
      cp = b & 0x0f, len = 3;
    else if ((b & 0xf8) == 0xf0)
      cp = b & 0x07, len = 4;
    else
      return field + ": not valid UTF-8";
    // Checked before the loop below reads the continuation bytes, so a sequence cut off at the end
    // is not read past.
    if (i + static_cast<std::size_t>(len) > name.size()) return field + ": not valid UTF-8";
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
      if ((c & 0xc0) != 0x80) return field + ": not valid UTF-8";
      // Each continuation byte adds 6 bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (c & 0x3f);
    }
    // An overlong form spells a character in more bytes than it needs: C0 AF decodes to 0x2F,
    // below the two-byte minimum of 0x80.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return field + ": not valid UTF-8";
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || cp == 0x2028 || cp == 0x2029 ||
        (cp >= 0x200b && cp <= 0x200f) || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) ||
        cp == 0xfeff)
      return field + ": control and direction characters are not allowed";
    i += static_cast<std::size_t>(len);
    ++count;
  }
  if (count < least || count > most)
    return field + ": expected " + std::to_string(least) + " to " + std::to_string(most) + " characters";
  // front and back need a non-empty text, which a least of 1 or more has ensured by now.
  if (name.front() == ' ' || name.back() == ' ') return field + ": no space at the start or the end";
  return std::nullopt;
}

std::optional<std::string> nameProblem(std::string_view name) {
  if (auto why = textProblem(name, "name", 3, 16)) return why;
  return deniedWord(name, "name");
}

namespace {

// Folds ASCII letters to lower case and reads common stand-ins as the
// letters they stand for, so that "Adm1n" is caught like "admin".
std::string folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    switch (c) {
      case '0': c = 'o'; break;
      case '1': c = 'i'; break;
      case '3': c = 'e'; break;
      case '4': c = 'a'; break;
      case '5': c = 's'; break;
      case '$': c = 's'; break;
      case '@': c = 'a'; break;
      default: break;
    }
    // Dropping the rest joins split words, so "a-d_m 1n" becomes "admin".
    if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) out += c;  // spaces, '-', '_' drop out
  }
  return out;
}

// Small on purpose: names that pass as staff, and the worst words. Review
// through reports catches the rest.
constexpr const char* kDenied[] = {"admin", "moderator", "skyhopstaff", "official", "fuck",   "shit",
                                   "cunt",  "bitch",     "nigger",      "nigga",    "faggot", "retard",
                                   "whore", "nazi",      "hitler",      "penis",    "vagina", "porn"};

}  // namespace

std::optional<std::string> deniedWord(std::string_view text, const std::string& field) {
  // The search is for substrings, so a listed word inside a longer one is refused too.
  const std::string f = folded(text);
  for (const char* w : kDenied)
    if (f.find(w) != std::string::npos) return field + ": contains a word that is not allowed";
  return std::nullopt;
}

}  // namespace skyserver
