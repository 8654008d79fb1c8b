// The language catalogues: every language holds every English text, keeps
// each value a text puts in, draws in the UI font, and no text is left
// over; numbers and times in each language's style; the language a locale
// names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/run_context.h"
#include "engine/render/font.h"
#include "engine/scene/assets.h"
#include "engine/scene/language.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;

// Loads the translation catalogues and compares them with the English one, with the glyphs of both
// UI font faces, and with the texts found in scene files, data files and the game's source. The
// helpers feed the tests: catalogue() turns a failed load into a test failure plus an empty
// catalogue so the loops can go on, shownTexts() gathers texts out of parsed JSON, placeholders()
// and codepoints() break a text into what is compared. The later tests drive the current language,
// which is shared state: composeText() and labels read whatever setLanguage() chose last.
const sky::Catalogue& catalogue(const char* code) {
  std::string why;
  const sky::Catalogue* c = sky::loadCatalogue(code, &why);
  if (!c) ADD_FAILURE() << why;
  static const sky::Catalogue none;
  return c ? *c : none;
}

// A multiset, so a translation may put its values in another order but may not drop or repeat one:
// "{0} / {1}" equals "{1} / {0}" but not "{0} / {0}".
std::multiset<std::string> placeholders(const std::string& s) {
  std::multiset<std::string> out;
  // Every "{N}": scanned by hand, since std::regex trips a false warning in
  // the sanitizer build.
  for (std::size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
    std::size_t end = at + 1;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    // At least one digit must stand between the braces, so "{}" and "{x}" are plain text. For
    // "{12}" at 0, end stops at 3 and the four characters from 0 are kept.
    if (end > at + 1 && end < s.size() && s[end] == '}') out.insert(s.substr(at, end - at + 1));
  }
  return out;
}

// Decodes UTF-8 without validating it: the text must be well formed, since a stray continuation
// byte would be taken for the start of a four-byte character.
std::vector<std::uint32_t> codepoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 110 means two bytes, 1110 three. For "é",
    // bytes C3 A9, n is 2, the first byte leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    // The second bound keeps a character cut off at the end of the text from reading past it.
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3f);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// Leaves out texts such as "12" or "+", which need no translation. Any byte above 0x7F counts as a
// letter, so accented and non-Latin texts pass. The cast is needed because isalpha is undefined
// for negative values.
bool hasLetters(const std::string& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c & 0x80; });
}

// Every text a scene or a data record shows: labels' texts, signs' texts,
// runners' names and jobs.
void shownTexts(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    const std::string type = j.value("type", "");
    for (const char* field : {"text", "keyboard", "gamepad", "touch", "name", "Job"}) {
      // The type decides which fields count, so the "name" of an ordinary scene object is not
      // taken for a shown text. A new component that shows text needs its type and fields added
      // here.
      const bool shown = (type == "TextLabel" && std::string(field) == "text") ||
                         (type == "Sign" && std::string(field) != "text" && std::string(field) != "name" &&
                          std::string(field) != "Job") ||
                         (type == "PlayerS" && (std::string(field) == "name" || std::string(field) == "Job"));
      if (shown && j.contains(field) && j[field].is_string() && hasLetters(j[field].get<std::string>()))
        out.insert(j[field].get<std::string>());
    }
    // Goes down into every member whatever the type, since components sit nested inside objects;
    // strings and numbers end the descent.
    for (const auto& [k, v] : j.items()) shownTexts(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) shownTexts(v, out);
  }
}

std::string readAll(const fs::path& p) {
  std::string s;
  EXPECT_TRUE(sky::readWholeFile(p.string(), s)) << p;
  return s;
}

TEST(Languages, EveryCatalogueTranslatesEveryTextAndKeepsItsValues) {
  const sky::Catalogue& en = catalogue("en");
  // With an empty English catalogue the loops below would check nothing and pass.
  ASSERT_FALSE(en.empty());
  EXPECT_EQ(sky::languages().size(), 8u);
  for (const char* code : sky::languages()) {
    const sky::Catalogue& c = catalogue(code);
    for (const auto& [english, shown] : en) {
      auto it = c.find(english);
      // An empty translation counts as missing. The continue also keeps the placeholder check from
      // using an end iterator.
      if (it == c.end() || it->second.empty()) {
        ADD_FAILURE() << code << ": no translation of \"" << english << "\"";
        continue;
      }
      EXPECT_EQ(placeholders(it->second), placeholders(english)) << code << ": \"" << english << "\"";
    }
    // The other direction: a key left behind after its English text was changed or removed fails
    // here.
    for (const auto& [key, text] : c) EXPECT_TRUE(en.count(key)) << code << ": \"" << key << "\" is no English text";
  }
}

TEST(Languages, TheUiFontsDrawEveryCharacterOfEveryCatalogue) {
  if (!sky::render::Font::shared()) GTEST_SKIP() << "no UI font on this machine";
  for (const sky::render::FontFace face : {sky::render::FontFace::Text, sky::render::FontFace::Display}) {
    const sky::render::Font* font = sky::render::Font::shared(face);
    ASSERT_NE(font, nullptr);
    for (const char* code : sky::languages()) {
      // A set, so a character used in many texts is reported once for each language and face.
      std::set<std::uint32_t> missing;
      for (const auto& [english, shown] : catalogue(code))
        for (std::uint32_t cp : codepoints(shown))
          if (cp != '\n' && !font->hasGlyph(cp)) missing.insert(cp);
      // The languages' own names, shown in the language row.
      for (std::uint32_t cp : codepoints(std::string(sky::languageName(code))))
        if (!font->hasGlyph(cp)) missing.insert(cp);
      for (std::uint32_t cp : missing)
        ADD_FAILURE() << code << ": U+" << std::hex << cp << " is not in " << font->file();
    }
  }
}

// Every text the scenes show is in the catalogue, and every catalogue text is
// shown by a scene or written in the game's code.
TEST(Languages, EverySceneTextIsAKeyAndNoKeyIsUnused) {
  const fs::path root = sky::assetsRoot();
  std::set<std::string> shown;
  for (const char* dir : {"scenes", "data"})
    for (const auto& e : fs::recursive_directory_iterator(root / dir))
      if (e.path().extension() == ".json") shownTexts(nlohmann::json::parse(readAll(e.path())), shown);
  const sky::Catalogue& en = catalogue("en");
  for (const std::string& t : shown) EXPECT_TRUE(en.count(t)) << "\"" << t << "\" has no catalogue entry";

  std::string code;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(SKYHOP_SOURCE_DIR) / "game"))
    if (e.path().extension() == ".cpp" || e.path().extension() == ".h") code += readAll(e.path());
  for (const auto& [english, same] : en) {
    if (shown.count(english)) continue;
    // The quotes are part of the search, so "Best" is not found inside "Best {0}". The text must
    // stand in the source as one literal; one split over two adjacent literals is not found.
    std::string literal = nlohmann::json(english).dump();  // quoted and escaped as in C++
    EXPECT_NE(code.find(literal), std::string::npos) << "\"" << english << "\" is neither shown nor used in game/";
  }
}

TEST(Languages, NumbersAndTimesFollowTheLanguage) {
  sky::RunContext run;
  struct Case {
    const char* code;
    const char* pattern;
    std::vector<sky::TextArg> args;
    const char* expected;
  };
  // Rows worth noting: German groups 12345 but leaves 1234 whole, and times are cut, not rounded,
  // so 59999 ms shows 59,99 and 30.9 s shows 30.
  const Case cases[] = {
      {"en", "Coins : {0}", {sky::TextArg::of(12345)}, "Coins : 12345"},
      {"de", "Coins : {0}", {sky::TextArg::of(12345)}, "Münzen: 12.345"},
      {"de", "Coins : {0}", {sky::TextArg::of(1234)}, "Münzen: 1234"},
      {"fr", "Coins : {0}", {sky::TextArg::of(-1234567)}, "Pièces : -1\u00a0234\u00a0567"},
      {"pl", "{0}", {sky::TextArg::of(10000)}, "10\u00a0000"},
      {"en", "Best {0}", {sky::TextArg::runTime(65321)}, "Best 1:05.32"},
      {"it", "Best {0}", {sky::TextArg::runTime(12345)}, "Record 12,34 s"},
      {"tr", "Time {0}", {sky::TextArg::runTime(59999)}, "Süre 59,99 s"},
      {"es", "{0}", {sky::TextArg::decimal(4.5f)}, "4,5"},
      {"pt-BR", "{0}", {sky::TextArg::fixed(2.0f, 2)}, "2,00"},
      {"de", "+{0} coins, +{1} s", {sky::TextArg::of(7), sky::TextArg::seconds(30.9f)}, "+7 Münzen, +30 s"},
      {"fr", "Stars {0} / {1}", {sky::TextArg::of(3), sky::TextArg::of(5)}, "Étoiles 3 / 5"},
      // A value may be a text in the language, or stay as it is.
      {"de", "{0}: {1}", {sky::TextArg::text("Runner"), sky::TextArg::plain("Runner")}, "Läuferin: Runner"},
      // A missing value, or a brace that is no value, shows nothing odd.
      {"en", "{1} {x} {0}", {sky::TextArg::of(1)}, " {x} 1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sky::setLanguage(c.code));
    EXPECT_EQ(sky::composeText(c.pattern, c.args), c.expected) << c.code << " " << c.pattern;
  }
  EXPECT_FALSE(sky::setLanguage("xx"));
  EXPECT_EQ(sky::language(), "en");
}

TEST(Languages, ALabelFollowsASwitchAndKeepsItsEnglishText) {
  sky::RunContext run;
  sky::TextLabel label;
  label.setText("Coins : {0}", {sky::TextArg::of(3)});
  EXPECT_EQ(label.text, "Coins : 3");
  EXPECT_EQ(label.localText(), "Coins : 3");
  sky::setLanguage("de");
  // Nothing touched the label since the switch: localText() composes again from the pattern and
  // values that setText() left in it.
  EXPECT_EQ(label.localText(), "Münzen: 3");
  // Writing the field directly must win over the earlier pattern, or the label would still show
  // the coins.
  label.text = "Settings";  // set by hand: shown as that text, translated
  EXPECT_EQ(label.localText(), "Einstellungen");
  label.text = "Skyhop team 2027";  // no catalogue entry: as it is
  EXPECT_EQ(label.localText(), "Skyhop team 2027");
  sky::setLanguage("en");
  label.text = "Settings";
  EXPECT_EQ(label.localText(), "Settings");
}

TEST(Languages, ALocaleNamesItsLanguage) {
  // Encoding, region and modifier are dropped, except that every Portuguese locale here leads to
  // "pt-BR". A locale without a catalogue gives an empty code, not English.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de"}, {"fr_CA", "fr"}, {"pt_BR.utf8", "pt-BR"}, {"pt_PT", "pt-BR"}, {"pt-BR", "pt-BR"},
      {"tr_TR@latin", "tr"}, {"pl", "pl"},    {"en-GB", "en"},         {"C", ""},          {"POSIX", ""},
      {"ja_JP", ""},         {"", ""}};
  for (const auto& [locale, code] : cases) EXPECT_EQ(sky::languageForLocale(locale), code) << locale;

  // The first variable set decides, as the C library's lookup does.
  const char* saved = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer getenv returned; afterwards
  // saved only tells whether the variable was set.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(sky::systemLanguage(), "it");
  setenv("LC_ALL", "C", 1);
  // languageForLocale() gives nothing for "C"; the fall back to English is made in
  // systemLanguage().
  EXPECT_EQ(sky::systemLanguage(), "en");
  // The environment belongs to the whole process, so it is put back for later tests, with unset
  // kept apart from set but empty.
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
