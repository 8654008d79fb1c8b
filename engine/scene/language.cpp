/*
 * Finds the player's language, loads its catalogue, and writes texts, numbers and times in it.
 * Catalogues are shared by the whole process behind a mutex, while the chosen code, its catalogue
 * and the list of untranslated texts live in the run context. setLanguage changes that state;
 * translate, composeText, localNumber and localFixed read it and pass it on to helpers that take
 * the language as a parameter. The English text itself is the key, so a missing translation falls
 * back to it.
 */
#include "engine/scene/language.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/run_context.h"
#include "engine/scene/assets.h"
#include "platform/log.h"
#include "platform/text.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace sky {
namespace {

// kNames must keep the same order and length as kCodes, because indexOf returns a position in one
// that languageName uses in the other.
constexpr const char* kCodes[] = {"en", "de", "fr", "es", "pt-BR", "it", "tr", "pl"};
constexpr const char* kNames[] = {"English",  "Deutsch", "Français", "Español", "Português (Brasil)",
                                  "Italiano", "Türkçe",  "Polski"};

// The catalogues belong to loadCatalogue's cache and the `untranslated` list to the caller of
// recordUntranslated; this struct only points to both.
struct LanguageState {
  std::string code = "en";
  const Catalogue* catalogue = nullptr;  // nullptr: English
  unsigned version = 1;
  std::vector<std::string>* untranslated = nullptr;
};
LanguageState& state() { return runContext().service<LanguageState>(); }

int indexOf(std::string_view code) {
  for (std::size_t i = 0; i < std::size(kCodes); ++i)
    if (code == kCodes[i]) return static_cast<int>(i);
  return -1;
}

struct Number {
  const char* group;  // between groups of three digits, from 10 000 on
  const char* decimal;  // before the fraction
};
Number numberStyle(std::string_view code) {
  if (code == "en") return {",", "."};
  if (code == "fr" || code == "pl") return {"\u00a0", ","};  // no-break space
  return {".", ","};
}

// Takes digits without a sign. Up to four stay as they are: "1234". The first group takes what is
// left over by threes, so 7 digits start with one: "1234567" becomes "1.234.567" with ".". For a
// multiple of three the first group is 3 and not 0, else the result would begin with a separator.
std::string grouped(std::string digits, const char* sep) {
  if (digits.size() < 5) return digits;
  std::string out;
  const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, first);
  for (std::size_t i = first; i < digits.size(); i += 3) out.append(sep).append(digits, i, 3);
  return out;
}

// English keeps the plain forms the game has always shown.
std::string formatNumber(std::int32_t v, std::string_view code) {
  if (code == "en") return numberText(v);
  // Widened first because -2147483648 has no positive counterpart in 32 bits.
  const std::int64_t w = v;
  std::string digits = std::to_string(w < 0 ? -w : w);
  return (w < 0 ? "-" : "") + grouped(std::move(digits), numberStyle(code).group);
}

// Digits below 0: as numberText(float) writes it.
std::string formatFixed(float v, int digits, std::string_view code) {
  if (!std::isfinite(v)) return numberText(v);
  std::string s;
  if (digits < 0) {
    s = numberText(v);
    // A number with an exponent has no plain digits to group, so it keeps its form in every
    // language.
    if (s.find_first_of("eE") != std::string::npos) return s;
  } else {
    // Large enough for the longest float: a sign, 39 digits, the point and at most 6 decimals come
    // to 47 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::min(digits, 6), static_cast<double>(v));
    s = buf;
  }
  if (code == "en") return s;
  // The sign is taken off so that it does not count as a digit in grouped. In "de", -12345.5 with
  // one decimal goes from "-12345.5" to "12345" and "5", and comes out as "-12.345,5".
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  const std::size_t dot = s.find('.');
  std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  const Number n = numberStyle(code);
  std::string out = (neg ? "-" : "") + grouped(std::move(whole), n.group);
  if (!frac.empty()) out.append(n.decimal).append(frac);
  return out;
}

// Cuts to hundredths without rounding, and shows negative times as 0. In English 9876 ms gives
// "9.87 s", and 65430 ms gives 6543 hundredths, 65 seconds and so "1:05.43".
std::string formatRunTime(std::int32_t ms, std::string_view code) {
  if (ms < 0) ms = 0;
  const std::int32_t hundredths = ms / 10;
  const std::int32_t seconds = hundredths / 100;
  const char* dec = numberStyle(code).decimal;
  char buf[48];
  if (seconds < 60)
    std::snprintf(buf, sizeof buf, "%d%s%02d s", seconds, dec, hundredths % 100);
  else
    std::snprintf(buf, sizeof buf, "%d:%02d%s%02d", seconds / 60, seconds % 60, dec, hundredths % 100);
  return buf;
}

// isalpha sees single bytes, so every byte of a multi-byte UTF-8 character counts as a letter.
// Texts of digits and ASCII signs alone need no translation and are not recorded.
bool hasLetters(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || u >= 0x80;
  });
}

// Returns a reference to the catalogue's entry or to `english` itself, so the argument must
// outlive the result. An empty translation counts as missing. Each missing text is listed once,
// and none is while English is shown, because the null catalogue returns first.
const std::string& lookUp(const std::string& english, const Catalogue* c, std::vector<std::string>* missing) {
  if (!c || english.empty()) return english;
  if (auto it = c->find(english); it != c->end() && !it->second.empty()) return it->second;
  if (missing && hasLetters(english) && std::find(missing->begin(), missing->end(), english) == missing->end())
    missing->push_back(english);
  return english;
}

std::string compose(std::string_view pattern, std::span<const TextArg> args, std::string_view code, const Catalogue* c,
                    std::vector<std::string>* missing) {
  // A named copy, because `shown` may refer to it until the end of the function.
  const std::string key(pattern);
  const std::string& shown = lookUp(key, c, missing);
  std::string out;
  out.reserve(shown.size() + 8 * args.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '{') {
      const std::size_t close = shown.find('}', i);
      // A placeholder is one or two digits in braces, "{0}" to "{99}". "{}", "{123}" and "{a}" are
      // copied as ordinary text. Since the whole pattern was translated before this loop, a
      // translation may put the placeholders in another order.
      if (close != std::string::npos && close > i + 1 && close - i <= 3 &&
          std::all_of(shown.begin() + static_cast<long>(i) + 1, shown.begin() + static_cast<long>(close),
                      [](char d) { return d >= '0' && d <= '9'; })) {
        const auto n = static_cast<std::size_t>(std::atoi(shown.c_str() + i + 1));
        if (n < args.size()) {
          const TextArg& a = args[n];
          switch (a.kind) {
            case TextArg::Kind::kNumber: out += formatNumber(a.number, code); break;
            case TextArg::Kind::kSeconds: {
              // Truncated like timeText, then grouped like any number.
              const std::string t = timeText(a.value);
              out += code == "en" ? t : formatNumber(static_cast<std::int32_t>(std::atol(t.c_str())), code);
              break;
            }
            case TextArg::Kind::kFixed: out += formatFixed(a.value, a.number, code); break;
            case TextArg::Kind::kRunTime: out += formatRunTime(a.number, code); break;
            case TextArg::Kind::kPlain: out += a.words; break;
            case TextArg::Kind::kText: out += lookUp(a.words, c, missing); break;
          }
        }
        // Skips the placeholder even when its number has no argument, so "{5}" with two arguments
        // leaves nothing behind. Inserted text goes straight to `out` and is not searched for
        // placeholders.
        i = close;
        continue;
      }
    }
    out += shown[i];
  }
  return out;
}

}  // namespace

// The lock is held during the read, so two threads cannot load the same file at once. Only
// successes are cached: after a failure the next call tries the file again. Entries stay until the
// process ends, which keeps the returned pointers valid.
const Catalogue* loadCatalogue(std::string_view code, std::string* error) {
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<Catalogue>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(m);
  if (auto it = cache.find(code); it != cache.end()) return it->second.get();
  const std::string file = assetsRoot() + "/lang/" + std::string(code) + ".json";
  auto fail = [&](const std::string& why) -> const Catalogue* {
    if (error) *error = file + ": " + why;
    return nullptr;
  };
  if (indexOf(code) < 0) return fail("no such language");
  std::string text;
  if (!readWholeFile(file, text)) return fail("cannot read the file");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) return fail("expected an object from English texts to their translations");
  auto c = std::make_unique<Catalogue>();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // One bad entry rejects the whole file; the half-filled catalogue is dropped with `c`.
    if (!it.value().is_string()) return fail("/" + it.key() + ": expected a string");
    c->emplace(it.key(), it.value().get<std::string>());
  }
  return cache.emplace(std::string(code), std::move(c)).first->second.get();
}

// "pt_PT.UTF-8" is cut to "pt_PT", becomes "pt-pt" and then the base "pt", which gives "pt-BR".
// Lower case is needed because indexOf compares exactly.
std::string languageForLocale(std::string_view locale) {
  std::string l(locale.substr(0, locale.find_first_of(".@")));
  std::replace(l.begin(), l.end(), '_', '-');
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const std::string base = l.substr(0, l.find('-'));
  // The one Portuguese catalogue is Brazil's.
  if (base == "pt") return "pt-BR";
  if (base != "pt-br" && indexOf(base) >= 0) return base;
  return "";
}

std::string systemLanguage() {
#if defined(__EMSCRIPTEN__)
  const char* list = emscripten_run_script_string(
      "typeof navigator === 'undefined' ? '' :"  // headless under node
      "(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || '']).join(',')");
  std::string_view all = list ? list : "";
  // The browser lists its languages by preference; those without a catalogue are passed over until
  // one fits.
  while (!all.empty()) {
    const std::size_t comma = all.find(',');
    if (std::string l = languageForLocale(all.substr(0, comma)); !l.empty()) return l;
    if (comma == std::string_view::npos) break;
    all.remove_prefix(comma + 1);
  }
#else
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    // The first set variable decides, as the C library's does; "C" is English.
    const std::string l = languageForLocale(v);
    // With LC_ALL set to "ja_JP" this gives "en" even if LANG names a known language.
    return l.empty() ? "en" : l;
  }
#endif
  return "en";
}

// Keeps the pointer, so the vector must live until another call replaces it.
void recordUntranslated(std::vector<std::string>* out) { state().untranslated = out; }

std::span<const char* const> languages() { return kCodes; }

std::string_view languageName(std::string_view code) {
  const int i = indexOf(code);
  return i >= 0 ? std::string_view(kNames[i]) : code;
}

const std::string& language() { return state().code; }

// False only for a code outside kCodes. If the catalogue does not load, the language is still
// switched and true returned: the texts stay English, but numbers follow the new language's style.
// Choosing the current language again leaves the version alone.
bool setLanguage(std::string_view code) {
  if (indexOf(code) < 0) return false;
  LanguageState& s = state();
  if (s.code == code) return true;
  const Catalogue* c = nullptr;
  if (code != "en") {
    std::string why;
    c = loadCatalogue(code, &why);
    if (!c) {
      logWarning("language: " + why + "; the texts stay in English");
    }
  }
  s.code = std::string(code);
  s.catalogue = c;
  ++s.version;
  return true;
}

// Goes up with every change of language, so a caller can compare it with an earlier value to see
// whether its texts are out of date.
unsigned languageVersion() { return state().version; }

const std::string& translate(const std::string& english) {
  LanguageState& s = state();
  return lookUp(english, s.catalogue, s.untranslated);
}

std::string composeText(std::string_view pattern, std::span<const TextArg> args) {
  LanguageState& s = state();
  return compose(pattern, args, s.code, s.catalogue, s.untranslated);
}

// The null catalogue keeps text arguments in English as well and records nothing, whatever the
// player's language is.
std::string composeEnglish(std::string_view pattern, std::span<const TextArg> args) {
  return compose(pattern, args, "en", nullptr, nullptr);
}

std::string localNumber(std::int32_t value) { return formatNumber(value, state().code); }
std::string localFixed(float value, int digits) { return formatFixed(value, digits, state().code); }

}  // namespace sky
