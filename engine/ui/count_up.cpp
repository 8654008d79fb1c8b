// A label's number counting up on screen to the value its text holds.
#include <charconv>
#include <cmath>

#include "platform/ui.h"

namespace sky {

namespace {

struct NumberAt {
  std::size_t begin = 0, end = 0;
  long long value = 0;
};

// The last number in `s` (digits, with a leading minus), if any fits.
bool lastNumber(const std::string& s, NumberAt& n) {
  const std::size_t last = s.find_last_of("0123456789");
  if (last == std::string::npos) return false;
  std::size_t b = last;
  while (b > 0 && s[b - 1] >= '0' && s[b - 1] <= '9') --b;
  if (b > 0 && s[b - 1] == '-') --b;
  n.begin = b;
  n.end = last + 1;
  const auto r = std::from_chars(s.data() + b, s.data() + n.end, n.value);
  return r.ec == std::errc() && r.ptr == s.data() + n.end;
}

}  // namespace

void TextLabel::onCreate() {
  if (countUp > 0.0f) seen_ = localText();
}

const std::string& TextLabel::shownText(float now) const {
  const std::string& text = localText();
  if (!(countUp > 0.0f)) return text;
  auto at = [&](float t) {
    const float k = std::min((t - since_) / countUp, 1.0f);
    const float eased = 1.0f - (1.0f - k) * (1.0f - k);  // fast, then settling
    return from_ + std::llround(static_cast<double>(to_ - from_) * static_cast<double>(eased));
  };
  if (text != seen_) {
    NumberAt was, is;
    // Only the number may change; other changes show at once.
    const bool same = lastNumber(seen_, was) && lastNumber(text, is) &&
                      seen_.compare(0, was.begin, text, 0, is.begin) == 0 &&
                      seen_.compare(was.end, std::string::npos, text, is.end, std::string::npos) == 0;
    const long long current = counting_ ? at(now) : was.value;
    seen_ = text;
    counting_ = same && is.value != current;
    if (counting_) {
      from_ = current;
      to_ = is.value;
      since_ = now;
      shown_.reserve(text.size() + 24);
    }
  }
  if (!counting_) return text;
  if (now - since_ >= countUp) {
    counting_ = false;
    return text;
  }
  NumberAt is;
  lastNumber(text, is);
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, at(now));
  shown_.assign(text, 0, is.begin);
  shown_.append(digits, r.ptr);
  shown_.append(text, is.end, std::string::npos);
  return shown_;
}

}  // namespace sky
