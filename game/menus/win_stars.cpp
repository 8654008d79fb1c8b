/*
 * Reads the star total and the stars taken from the progress store once at start and fills the
 * label, or blanks and hides it when the total is not above zero.
 */
#include "game/menus/win_stars.h"

#include <algorithm>

#include "game/state/last_win.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {

// std::clamp needs its upper bound no lower than its lower one, hence the max with 0; text(9, 8)
// gives "Stars 8 / 8".
std::string WinStars::text(std::int32_t taken, std::int32_t total) {
  return kPrefix + std::to_string(std::clamp(taken, 0, std::max(total, 0))) + " / " + std::to_string(total);
}

void WinStars::onStart() {
  const std::int32_t total = sky::progressStore().getInt(last_win::kStarTotal);
  const bool known = total > 0;
  if (auto* line = Line.get()) line->setActive(known);
  if (auto* label = StarsText.get()) {
    if (known)
      label->setText("Stars {0} / {1}",
                     {sky::TextArg::of(std::clamp(sky::progressStore().getInt(last_win::kStars), 0, total)),
                      sky::TextArg::of(total)});
    else
      label->text = "";
    // Without a Line, the label's own object is switched instead.
    if (!Line.get()) label->object().setActive(known);
  }
}

void WinStars::describe(sky::TypeBuilder<WinStars>& b) {
  b.field("StarsText", &WinStars::StarsText).optionalField("Line", &WinStars::Line);
}

}  // namespace skyhop
