// The language catalogues behind platform/text.h: assets/lang/CODE.json,
// one JSON object from each English text to its translation, read once
// per process. The player's language is a part of the run.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

using Catalogue = std::map<std::string, std::string, std::less<>>;

// The catalogue of a language (English too: it holds every key); nullptr
// with "<file>: <reason>" in *error when the file is missing or broken.
const Catalogue* loadCatalogue(std::string_view code, std::string* error);

// The language a locale names: "de_DE.UTF-8" -> "de", "pt_BR" -> "pt-BR",
// "fr-CA" -> "fr"; "" for one the game has no catalogue for.
std::string languageForLocale(std::string_view locale);
// The system's language: LC_ALL, LC_MESSAGES, LANG (the browser's
// languages in a page), the first one known; "en" when none is.
std::string systemLanguage();

// While set, each text shown with letters in it and missing from the
// player's catalogue is added to *out (for checks that every text is
// translated). nullptr stops it.
void recordUntranslated(std::vector<std::string>* out);

}  // namespace sky
