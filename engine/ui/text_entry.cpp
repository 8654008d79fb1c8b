#include "platform/text_entry.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <array>

// clang-format off
EM_JS(int, skyhopJsAskText, (const char* prompt, const char* current, int maxLength), {
  return Module.skyhopAskText && Module.skyhopAskText(UTF8ToString(prompt), UTF8ToString(current), maxLength) ? 1 : 0;
});
// clang-format on
// clang-format off
EM_JS(void, skyhopJsCloseText, (), {
  if (Module.skyhopCloseText) Module.skyhopCloseText();
});
// clang-format on
// 0 open, 1 done (the text in `out`), 2 cancelled, 3 nothing asked.
// clang-format off
EM_JS(int, skyhopJsTextAnswer, (char* out, int size), {
  var a = Module.skyhopTextAnswer ? Module.skyhopTextAnswer() : null;
  if (!a) return 3;
  if (a.state === 1) stringToUTF8(a.text, out, size);
  return a.state;
});
// clang-format on
#endif

namespace sky::textEntry {

#if defined(__EMSCRIPTEN__)
bool open(std::string_view prompt, std::string_view current, std::size_t maxLength) {
  return skyhopJsAskText(std::string(prompt).c_str(), std::string(current).c_str(), static_cast<int>(maxLength)) != 0;
}

State poll(std::string& text) {
  std::array<char, 512> buf{};  // the page cuts the text to its length long before this
  switch (skyhopJsTextAnswer(buf.data(), static_cast<int>(buf.size()))) {
    case 0: return State::Open;
    case 1: text = buf.data(); return State::Done;
    case 2: return State::Cancelled;
    default: return State::Closed;
  }
}

void close() { skyhopJsCloseText(); }
#else
bool open(std::string_view, std::string_view, std::size_t) { return false; }
State poll(std::string&) { return State::Closed; }
void close() {}
#endif

}  // namespace sky::textEntry
