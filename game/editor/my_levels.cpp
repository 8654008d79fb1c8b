/*
 * Shows the player's finished levels a page at a time and opens one to play or edit. The entries
 * are gathered once at the start; after that each page change refills the same row objects. An
 * entry holds only what a row shows and the level's stem, so playing or editing loads the design
 * again and puts it in the shared session before leaving the scene.
 */
#include "game/editor/my_levels.h"

#include <algorithm>
#include <cstdio>

#include "game/editor/session.h"
#include "game/editor/user_levels.h"
#include "game/state/scenes.h"
#include "platform/ads.h"
#include "platform/scene_loader.h"
#include "platform/text.h"

namespace skyhop::editor {
namespace {

std::string seconds(float s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f s", static_cast<double>(s));
  return b;
}

// The level becomes the editor's edit (a play from here is one too, so that
// its best time is kept with it).
void editInSession(const LevelDesign& d) {
  // Selection and blocker are cleared to -1 because they would otherwise refer to the design that
  // was here before.
  Session& s = session();
  s.history.reset(d);
  s.started = true;
  s.selected = -1;
  s.blocker = -1;
}

}  // namespace

void MyLevels::describe(sky::TypeBuilder<MyLevels>& b) {
  b.field("list", &MyLevels::list)
      .field("rowTemplate", &MyLevels::rowTemplate)
      .field("messageText", &MyLevels::messageText)
      .field("pageText", &MyLevels::pageText)
      .op("page", &MyLevels::page)
      .op("makeLevel", &MyLevels::makeLevel)
      .op("back", &MyLevels::back)
      .op("community", &MyLevels::community)
      .op("playLevel", &MyLevels::playLevel)
      .op("editLevel", &MyLevels::editLevel);
}

// Only proven levels become entries, while files that could not be read are gathered in
// `problems`, of which the first is shown.
void MyLevels::onStart() {
  if (auto banner = sky::adsService().lastBanner()) banner->destroy();  // it would cover the list's buttons
  std::vector<std::string> problems;
  for (auto& e : listLevels(&problems))
    if (e.design.proven()) entries_.push_back({e.stem, e.design.name, e.design.bestTime, e.design.proof.seconds});
  Session& s = session();
  std::string text;
  if (s.outcome.ended && s.fromMyLevels)
    text = s.outcome.won
               ? sky::composeText("Finished in {0} s.", std::vector{sky::TextArg::fixed(s.outcome.seconds, 1)})
               : sky::translate("Lost. Try again!");
  // Cleared even when it was not shown, so a result is not reported again on a later visit.
  s.outcome = {};
  // The hint for an empty list replaces a result text, whereas a read problem is added after
  // whatever is there.
  if (entries_.empty()) text = sky::translate("No finished levels yet: make one, and let the bot check it.");
  if (!problems.empty()) text += (text.empty() ? "" : " ") + std::string("Not read: ") + problems.front();
  // Put together in the player's language: nothing here changes it.
  if (auto* m = messageText.get()) m->setText("{0}", {sky::TextArg::plain(text)});
  show();
}

void MyLevels::show() {
  // Rounds up, and an empty list still has one page. If a page had 6 rows, 13 entries would give
  // (13 + 5) / 6 = 3 pages.
  const int pages = std::max(1, (static_cast<int>(entries_.size()) + kRowsPerPage - 1) / kRowsPerPage);
  page_ = std::clamp(page_, 0, pages - 1);
  if (auto* p = pageText.get()) p->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
  for (int r = 0; r < kRowsPerPage; ++r) {
    const int index = page_ * kRowsPerPage + r;
    // Rows are created the first time they are needed and reused from then on, so their listeners
    // are added just once.
    if (static_cast<std::size_t>(r) >= rows_.size()) {
      sky::SceneObject* o =
          sky::instantiate(rowTemplate, sky::Vec3(0.0f), sky::Quat(1.0f, 0.0f, 0.0f, 0.0f), list.get());
      if (!o) return;
      o->setName("Row" + std::to_string(r + 1));
      // The listeners hold a Ref and check it at the click, instead of relying on a bare `this`.
      // They capture the row, not the entry, because the same row shows another entry on each
      // page: with 6 rows, row 2 on page 1 means entry 8.
      sky::Ref<MyLevels> self(this);
      if (auto* play = o->find("Play"))
        if (auto* b = play->get<sky::UiButton>())
          b->addListener([self, r] {
            if (auto* m = self.get()) m->playLevel(m->page_ * kRowsPerPage + r);
          });
      if (auto* edit = o->find("Edit"))
        if (auto* b = edit->get<sky::UiButton>())
          b->addListener([self, r] {
            if (auto* m = self.get()) m->editLevel(m->page_ * kRowsPerPage + r);
          });
      rows_.emplace_back(o);
    }
    sky::SceneObject* row = rows_[static_cast<std::size_t>(r)].get();
    if (!row) continue;
    const bool used = static_cast<std::size_t>(index) < entries_.size();
    // Rows past the last entry are hidden, not destroyed, so an earlier page can show them again.
    row->setActive(used);
    if (!used) continue;
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    if (auto* n = row->find("Name"))
      if (auto* t = n->get<sky::TextLabel>()) t->text = e.name;
    if (auto* b = row->find("Best"))
      if (auto* t = b->get<sky::TextLabel>())
        t->text = (e.best > 0.0f ? "Best " + seconds(e.best) : std::string("Not won yet")) + "   (bot " +
                  seconds(e.bot) + ")";
  }
}

// May step past either end; show() clamps the page before using it. A direction of 0 counts as
// forward.
void MyLevels::page(int direction) {
  page_ += direction < 0 ? -1 : 1;
  show();
}

void MyLevels::makeLevel() { sky::sceneLoader().load("LevelEditor"); }

void MyLevels::back() { sky::sceneLoader().load(scenes::kLevelSelection); }

void MyLevels::community() { sky::sceneLoader().load("Community"); }

void MyLevels::playLevel(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  LevelDesign d;
  std::string err;
  // The comma expression sets the message and yields false, so a level that loads but is no longer
  // proven takes the same way out as one that fails to load.
  if (!loadLevel(entries_[static_cast<std::size_t>(index)].stem, d, &err) ||
      !(d.proven() || (err = "\"" + d.name + "\" is not finished", false))) {
    if (auto* m = messageText.get()) m->text = err;
    return;
  }
  editInSession(d);
  if (!playDesign(d, sky::sceneLoader().activeName(), true, &err))
    if (auto* m = messageText.get()) m->setText("Cannot play: {0}", {sky::TextArg::plain(err)});
}

// Unlike playLevel, this accepts a design that is no longer proven, since it can still be worked
// on in the editor.
void MyLevels::editLevel(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  LevelDesign d;
  std::string err;
  if (!loadLevel(entries_[static_cast<std::size_t>(index)].stem, d, &err)) {
    if (auto* m = messageText.get()) m->text = err;
    return;
  }
  editInSession(d);
  session().tell("Opened \"{0}\".", {sky::TextArg::plain(d.name)});
  sky::sceneLoader().load("LevelEditor");
}

}  // namespace skyhop::editor
