#include "platform/text.h"
#include "platform/ui.h"

namespace sky {

void TextLabel::setText(std::string_view pattern, std::vector<TextArg> args) {
  pattern_.assign(pattern);
  args_ = std::move(args);
  composedEnglish_ = composeEnglish(pattern_, args_);
  text = composedEnglish_;
  shownVersion_ = 0;
}

const std::string& TextLabel::shownText() const {
  // Recomposed only when the text or the language changed, so a steady
  // frame allocates nothing.
  const unsigned v = languageVersion();
  if (shownVersion_ == v && shownFor_ == text) return shown_;
  shownVersion_ = v;
  shownFor_ = text;
  const bool composed = !pattern_.empty() && text == composedEnglish_;
  shown_ = composed ? composeText(pattern_, args_) : translate ? sky::translate(text) : text;
  return shown_;
}

}  // namespace sky
