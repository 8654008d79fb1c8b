#include "platform/text.h"
#include "platform/ui.h"

namespace sky {

void TextLabel::setText(std::string_view pattern, std::vector<TextArg> args) {
  pattern_.assign(pattern);
  args_ = std::move(args);
  composedEnglish_ = composeEnglish(pattern_, args_);
  text = composedEnglish_;
  localVersion_ = 0;
}

const std::string& TextLabel::localText() const {
  // Recomposed only when the text or the language changed, so a steady
  // frame allocates nothing.
  const unsigned v = languageVersion();
  if (localVersion_ == v && localFor_ == text) return local_;
  localVersion_ = v;
  localFor_ = text;
  const bool composed = !pattern_.empty() && text == composedEnglish_;
  local_ = composed ? composeText(pattern_, args_) : translate ? sky::translate(text) : text;
  return local_;
}

}  // namespace sky
