// How numbers and texts appear on labels.
//
// Texts are written in English, the source language; each other language
// has a catalogue (assets/lang/CODE.json) from the English text to its
// translation. A label shows its text through the player's catalogue, so
// scene files and code keep the English text, and a language switch shows
// at once. A text composed from values is a pattern ("Coins : {0}") with
// its values, formatted in the player's language when it is shown.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Plain decimal, leading minus when negative, no grouping.
std::string numberText(std::int32_t value);
// At most seven significant digits, no trailing zeros: 7.5 -> "7.5", 7.0 -> "7".
std::string numberText(float value);
// A time is truncated toward zero first: 59.99 -> "59".
std::string timeText(float seconds);

// One value of a composed text.
struct TextArg {
  enum class Kind : std::uint8_t { kNumber, kSeconds, kFixed, kRunTime, kPlain, kText };
  Kind kind = Kind::kPlain;
  std::int32_t number = 0;  // kNumber, kRunTime (ms); kFixed: the digits after the point
  float value = 0.0f;  // kSeconds, kFixed
  std::string words;  // kPlain (shown as it is), kText (translated)

  static TextArg of(std::int32_t n) { return {Kind::kNumber, n, 0.0f, {}}; }
  // Whole seconds, truncated like timeText.
  static TextArg seconds(float s) { return {Kind::kSeconds, 0, s, {}}; }
  static TextArg fixed(float v, int digits) { return {Kind::kFixed, digits, v, {}}; }
  // As numberText(float) gives it: "4.5", "5".
  static TextArg decimal(float v) { return {Kind::kFixed, -1, v, {}}; }
  // A run's time: "12.34 s" below a minute, "1:05.32" from one on
  // (hundredths, truncated).
  static TextArg runTime(std::int32_t ms) { return {Kind::kRunTime, ms, 0.0f, {}}; }
  // A name or anything else that stays as it is (a player's level name).
  static TextArg plain(std::string s) { return {Kind::kPlain, 0, 0.0f, std::move(s)}; }
  // An English text, shown translated.
  static TextArg text(std::string s) { return {Kind::kText, 0, 0.0f, std::move(s)}; }
  bool operator==(const TextArg&) const = default;
};

// The languages with a catalogue, English first: "en", "de", "fr", "es",
// "pt-BR", "it", "tr", "pl".
std::span<const char* const> languages();
// The language's own name ("Deutsch"); the code itself for an unknown one.
std::string_view languageName(std::string_view code);
// The player's language for this run ("en" until one is set).
const std::string& language();
// Unknown codes are ignored (false).
bool setLanguage(std::string_view code);
// Raised by every change of language, so shown texts know to follow.
unsigned languageVersion();

// The English text in the player's language: its catalogue entry, or the
// text itself when the catalogue has none (numbers, names).
const std::string& translate(const std::string& english);
// The pattern translated, each "{N}" replaced by args[N] formatted in the
// player's language.
std::string composeText(std::string_view pattern, std::span<const TextArg> args);
// The same in English: what a label's `text` holds.
std::string composeEnglish(std::string_view pattern, std::span<const TextArg> args);
// A number or time in the player's language: decimal comma and grouped
// thousands (from 10 000) outside English.
std::string localNumber(std::int32_t value);
std::string localFixed(float value, int digits);

}  // namespace sky
