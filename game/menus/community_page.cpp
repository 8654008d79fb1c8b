/*
 * Runs the browser for shared levels: fetch asks the server for one page of a sorted list, the
 * reply fills levels_, and showRows paints it into reusable rows; opening a row shows that level's
 * page and board. Sort, page and open level live in a static Kept, because playing a level
 * replaces this scene. playEnded stores the result there and loads the scene again, where the new
 * page's onStart queues a won run and tells the player how it ended. Callbacks for server replies
 * hold a Ref to the page and stop if it is gone.
 */
#include "game/menus/community_page.h"

#include <algorithm>
#include <cmath>

#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "game/editor/session.h"
#include "game/menus/leaderboard_panel.h"
#include "game/online/online_client.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/run_recording.h"
#include "platform/scene_loader.h"
#include "platform/text.h"
#include "platform/user_files.h"
#include "platform/user_level.h"

namespace skyhop {

namespace community = online::community;
using sky::TextArg;

namespace {

constexpr const char* kScene = "Community";
constexpr const char* kFolder = "community";  // the scenes of shared levels being played
constexpr std::size_t kMaxShownName = 40;

// What the page keeps while a shared level plays and the page is gone.
struct Kept {
  // An index into community::kSorts, kept within 0 to 2 by sort().
  int sort = 0;
  int page = 0;
  community::SharedLevel open;  // the level's page that was open
  bool ended = false, won = false;
  std::int32_t ms = 0;
};

// The static outlives the scene, so a new CommunityPage finds the state the previous one left.
Kept& kept() {
  static Kept k;
  return k;
}

// The level reports its end: back to its page.
void playEnded(bool won, float seconds) {
  // Runs while the level's scene is up, so it touches no page: it leaves the result in Kept for
  // the next onStart to read.
  Kept& k = kept();
  k.ended = true;
  k.won = won;
  // Rounded to the nearest millisecond: 12.3456 s becomes 12346.
  k.ms = static_cast<std::int32_t>(std::lround(static_cast<double>(seconds) * 1000.0));
  sky::sceneLoader().load(kScene);
}

TextArg timeOrNone(std::int32_t ms) { return ms > 0 ? TextArg::runTime(ms) : TextArg::text("none yet"); }

void setPlain(sky::TextLabel* t, const std::string& text) {
  if (!t) return;
  // A name is shown as its author wrote it, even if it happens to match a translatable text.
  t->translate = false;
  t->text = text;
}

}  // namespace

// Walks the name one UTF-8 sequence at a time and counts sequences, not bytes, so the cut cannot
// split a character: forty three-byte characters give 120 bytes. Each '?' counts as one character
// too.
std::string shownName(const std::string& name) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size() && chars < kMaxShownName; ++chars) {
    const auto b = static_cast<unsigned char>(name[i]);
    // The lead byte gives the length: 0xe2 masked with 0xf0 is 0xe0, so 3. A stray continuation
    // byte such as 0x80 fits no pattern and gets 0, which marks it as malformed.
    const std::size_t len = b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
    // The length test comes first, so the loop below never reads past the end of a name cut off in
    // mid-sequence.
    bool ok = len > 0 && i + len <= name.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(name[i + k]) & 0xc0) == 0x80;
    // C0 and C1 controls, DEL, and the line and direction marks.
    const auto at = [&](std::size_t k) {
      return k < len && i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0u;
    };
    // Matched on raw bytes. U+202E, which reverses the text after it, is e2 80 ae and falls in the
    // second range of the 0x80 group; the first range also takes the zero-width space and joiners.
    // The last case is the byte order mark, ef bb bf.
    const bool control = b < 0x20 || b == 0x7f || (len == 2 && b == 0xc2 && at(1) < 0xa0) ||
                         (len == 3 && b == 0xe2 && at(1) == 0x80 &&
                          ((at(2) >= 0x8b && at(2) <= 0x8f) || (at(2) >= 0xa8 && at(2) <= 0xae))) ||
                         (len == 3 && b == 0xe2 && at(1) == 0x81 && at(2) >= 0xa6 && at(2) <= 0xa9) ||
                         (len == 3 && b == 0xef && at(1) == 0xbb && at(2) == 0xbf);
    if (!ok || control) {
      out += '?';
      // A control is skipped whole, but a malformed sequence by one byte, so that a good character
      // right after it survives: the bytes e2 41 give "?A".
      i += ok ? len : 1;
      continue;
    }
    out.append(name, i, len);
    i += len;
  }
  return out;
}

void CommunityPage::describe(sky::TypeBuilder<CommunityPage>& b) {
  b.field("list", &CommunityPage::list)
      .field("rowTemplate", &CommunityPage::rowTemplate)
      .field("messageText", &CommunityPage::messageText)
      .field("pageText", &CommunityPage::pageText)
      .field("sortText", &CommunityPage::sortText)
      .field("detail", &CommunityPage::detail)
      .field("detailName", &CommunityPage::detailName)
      .field("detailInfo", &CommunityPage::detailInfo)
      .field("detailMessage", &CommunityPage::detailMessage)
      .field("board", &CommunityPage::board)
      .optionalField("unpublishButton", &CommunityPage::unpublishButton)
      .optionalField("unpublishConfirm", &CommunityPage::unpublishConfirm)
      .op("sort", &CommunityPage::sort)
      .op("page", &CommunityPage::page)
      .op("open", &CommunityPage::open)
      .op("closeLevel", &CommunityPage::closeLevel)
      .op("play", &CommunityPage::play)
      .op("like", &CommunityPage::like)
      .op("report", &CommunityPage::report)
      .op("unpublish", &CommunityPage::unpublish)
      .op("confirmUnpublish", &CommunityPage::confirmUnpublish)
      .op("cancelUnpublish", &CommunityPage::cancelUnpublish)
      .op("back", &CommunityPage::back);
}

void CommunityPage::say(const std::string& pattern, std::vector<TextArg> args) {
  if (auto* m = messageText.get()) m->setText(pattern, std::move(args));
}

void CommunityPage::sayOnLevel(const std::string& pattern, std::vector<TextArg> args) {
  if (auto* m = detailMessage.get()) m->setText(pattern, std::move(args));
}

void CommunityPage::onStart() {
  if (auto banner = sky::adsService().lastBanner()) banner->destroy();  // it would cover the buttons
  Kept& k = kept();
  if (auto* d = detail.get()) d->setActive(false);
  if (auto* c = unpublishConfirm.get()) c->setActive(false);
  // Holds the result past the clearing of k.ended, since its message can be written only after
  // showLevel has opened the level's page.
  std::string ended;
  if (k.ended) {
    // The shared level's run, recorded whole, goes to the server like any win.
    const sky::SceneRun& run = sky::lastSceneRun();
    if (k.won && !k.open.id.empty() && run.buildIndex < 0)
      online::queueRun(community::levelKey(k.open.id), run.recording, k.ms);
    ended = k.won ? "won" : "lost";
    // Cleared at once, or the next visit to this page would queue and announce the same run again.
    k.ended = false;
  }
  fetch();
  if (!k.open.id.empty()) {
    showLevel();
    if (ended == "won")
      sayOnLevel("Finished in {0}.", {TextArg::runTime(k.ms)});
    else if (ended == "lost")
      sayOnLevel("Lost. Try again!");
  }
}

// Asks for the sort and page held in Kept, so callers change those first. When the reply is in, an
// error takes precedence over `after`, and `after` over the hint for an empty list.
void CommunityPage::fetch(std::string after) {
  Kept& k = kept();
  if (auto* s = sortText.get())
    s->setText("{0}", {TextArg::text(k.sort == 0 ? "Newest" : k.sort == 1 ? "Most liked" : "Most played")});
  // Pages count from 0 for the server and from 1 for the player.
  if (auto* p = pageText.get()) p->setText("{0}", {TextArg::of(k.page + 1)});
  say("Asking the server...");
  sky::Ref<CommunityPage> self(this);
  community::list(community::kSorts[k.sort], k.page,
                  [self, after](std::vector<community::SharedLevel> levels, bool more, std::string why) {
                    CommunityPage* me = self.get();
                    if (!me) return;  // the scene has ended
                    me->levels_ = std::move(levels);
                    me->more_ = more;
                    me->showRows();
                    if (!why.empty())
                      me->say("{0}", {TextArg::text(why)});
                    else if (!after.empty())
                      me->say(after);
                    else if (me->levels_.empty())
                      me->say("No shared levels here yet: publish one from the editor!");
                    else
                      me->say("");
                  });
}

// Rows are created on the first call and refilled on later ones. Those beyond the end of a short
// list are hidden, not destroyed, so a fuller page can use them again.
void CommunityPage::showRows() {
  for (int r = 0; r < kRowsPerPage; ++r) {
    if (static_cast<std::size_t>(r) >= rows_.size()) {
      sky::SceneObject* o =
          sky::instantiate(rowTemplate, sky::Vec3(0.0f), sky::Quat(1.0f, 0.0f, 0.0f, 0.0f), list.get());
      // rows_ has not grown at this point, so the next call tries this row again.
      if (!o) return;
      o->setName("Row" + std::to_string(r + 1));
      // The listener keeps the row number, not the level: a press opens whatever levels_ holds at
      // that place by then, so refilling a row needs no new listener.
      sky::Ref<CommunityPage> self(this);
      if (auto* b = o->find("Open"))
        if (auto* button = b->get<sky::UiButton>())
          button->addListener([self, r] {
            if (auto* m = self.get()) m->open(r);
          });
      rows_.emplace_back(o);
    }
    sky::SceneObject* row = rows_[static_cast<std::size_t>(r)].get();
    if (!row) continue;
    const bool used = static_cast<std::size_t>(r) < levels_.size();
    row->setActive(used);
    if (!used) continue;
    const community::SharedLevel& l = levels_[static_cast<std::size_t>(r)];
    if (auto* n = row->find("Name")) setPlain(n->get<sky::TextLabel>(), shownName(l.name));
    // Likes are a 64-bit count and the label takes 32 bits, so larger counts show as 2000000000,
    // just below the 32-bit limit of 2147483647.
    if (auto* i = row->find("Info"))
      if (auto* t = i->get<sky::TextLabel>())
        t->setText("by {0}   bot {1}   best {2}   {3} likes",
                   {TextArg::plain(shownName(l.author)), TextArg::runTime(l.botMs), timeOrNone(l.bestMs),
                    TextArg::of(static_cast<std::int32_t>(std::min(l.likes, 2000000000LL)))});
  }
}

void CommunityPage::sort(int which) {
  Kept& k = kept();
  k.sort = std::clamp(which, 0, 2);
  // The old page number belongs to the old list, so a new sort begins at the first page.
  k.page = 0;
  fetch();
}

void CommunityPage::page(int direction) {
  Kept& k = kept();
  // more_ comes from the last reply and starts as false, so paging forward does nothing until the
  // first list has arrived.
  if (direction > 0 && !more_) return;
  if (direction < 0 && k.page == 0) return;
  k.page += direction > 0 ? 1 : -1;
  fetch();
}

void CommunityPage::open(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= levels_.size()) return;
  // Copied, because levels_ is replaced by the next fetch and goes away with the page, while the
  // open level must last through a play.
  kept().open = levels_[static_cast<std::size_t>(row)];
  showLevel();
  sayOnLevel("");
}

// Draws the page from Kept alone, which lets onStart reopen it before the list has arrived. It
// leaves detailMessage as it is, so callers set the message themselves, after this call.
void CommunityPage::showLevel() {
  const community::SharedLevel& l = kept().open;
  if (auto* d = detail.get()) d->setActive(true);
  setPlain(detailName.get(), shownName(l.name));
  if (auto* t = detailInfo.get())
    t->setText("By {0}\nBot time {1}\nBest time {2}\nLikes {3}   Plays {4}",
               {TextArg::plain(shownName(l.author)), TextArg::runTime(l.botMs), timeOrNone(l.bestMs),
                TextArg::of(static_cast<std::int32_t>(std::min(l.likes, 2000000000LL))),
                TextArg::of(static_cast<std::int32_t>(std::min(l.plays, 2000000000LL)))});
  const std::string me = online::playerId();
  // The test for an empty id matters: a player without one would otherwise match a level whose
  // author id is empty.
  if (auto* u = unpublishButton.get()) u->setActive(!me.empty() && l.authorId == me);
  // A question left open on another level must not carry over to this one.
  if (auto* c = unpublishConfirm.get()) c->setActive(false);
  sky::Ref<CommunityPage> self(this);
  // Any line of the board races that run's ghost on this level.
  if (auto* panel = board.get())
    panel->showBoard(
        community::levelKey(l.id),
        [self] {
          if (auto* m = self.get()) m->play();
        },
        [self] {
          if (auto* m = self.get()) m->closeLevel();
        });
}

void CommunityPage::closeLevel() {
  // An empty id is what marks that no level is open; play, like, report and the unpublish steps
  // all test it.
  kept().open = {};
  if (auto* d = detail.get()) d->setActive(false);
}

// busy_ ignores further presses until the reply is in, so one level is not fetched and started
// twice. It is cleared before the errors are looked at, so a failed fetch can be tried again.
void CommunityPage::play() {
  if (busy_ || kept().open.id.empty()) return;
  busy_ = true;
  sayOnLevel("Fetching the level...");
  sky::Ref<CommunityPage> self(this);
  // Copied because the open level can change before the reply comes; the file name is built from
  // the id that was asked for.
  const std::string id = kept().open.id;
  community::fetchDesign(id, [self, id](std::string document, std::string why) {
    CommunityPage* me = self.get();
    if (!me) return;
    me->busy_ = false;
    if (!why.empty()) return me->sayOnLevel("{0}", {TextArg::text(why)});
    editor::LevelDesign d;
    // One err serves the whole chain below. Each step needs the one before it: the design names
    // the theme, the theme picks the base scene, and the built scene is written before it is
    // played. The chain stops at the first failure, so the message is about that step.
    std::string err, base;
    editor::BuiltLevel built;
    const std::string file = id + ".scene.json";
    // Checked exactly as an imported level is; it plays as the server proved it.
    if (!editor::fromJson("shared level", document, d, &err) ||
        !sky::userFiles().readAsset(editor::baseSceneFor(d.theme), base, &err) ||
        !editor::buildLevel(d, base, built, &err) || !sky::userFiles().write(kFolder, file, built.sceneJson, &err) ||
        !sky::userLevelHost().play(sky::userFiles().pathOf(kFolder, file), editor::carriedKeys(), "", &err))
      return me->sayOnLevel("Cannot play: {0}", {TextArg::plain(err)});
    // A free function, not a callback into this page, which will be gone when the level ends.
    sky::userLevelHost().setEndListener(playEnded);
  });
}

void CommunityPage::like() {
  const std::string id = kept().open.id;
  if (id.empty()) return;
  sky::Ref<CommunityPage> self(this);
  community::like(id, [self, id](long long likes, std::string why) {
    CommunityPage* me = self.get();
    if (!me) return;
    if (!why.empty()) return me->sayOnLevel("{0}", {TextArg::text(why)});
    // The open level and the list hold separate copies, and the player may have moved on since
    // pressing, so both are matched by id before taking the new count.
    if (kept().open.id == id) kept().open.likes = likes;
    for (auto& l : me->levels_)
      if (l.id == id) l.likes = likes;
    me->showLevel();
    me->sayOnLevel("You like this level.");
  });
}

void CommunityPage::report() {
  const std::string id = kept().open.id;
  if (id.empty()) return;
  sky::Ref<CommunityPage> self(this);
  community::report(id, "reported from the level's page", [self](std::string why) {
    CommunityPage* me = self.get();
    if (!me) return;
    if (!why.empty()) return me->sayOnLevel("{0}", {TextArg::text(why)});
    me->sayOnLevel("Reported. Thank you: the level will be reviewed.");
  });
}

void CommunityPage::unpublish() {
  if (kept().open.id.empty()) return;
  if (auto* c = unpublishConfirm.get()) c->setActive(true);
}

void CommunityPage::cancelUnpublish() {
  if (auto* c = unpublishConfirm.get()) c->setActive(false);
}

void CommunityPage::confirmUnpublish() {
  // The question closes before anything is sent, so another request needs the player to ask and
  // confirm again.
  cancelUnpublish();
  const std::string id = kept().open.id;
  if (id.empty()) return;
  sayOnLevel("Asking the server...");
  sky::Ref<CommunityPage> self(this);
  community::unpublish(id, [self, id](std::string why) {
    CommunityPage* me = self.get();
    if (!me) return;
    if (!why.empty()) return me->sayOnLevel("{0}", {TextArg::text(why)});
    sky::logInfo("community: unpublished " + id);
    // If another level has been opened in the meantime, its page stays.
    if (kept().open.id == id) me->closeLevel();
    // Lists again so that the level leaves the rows; the text is handed to fetch because fetch
    // overwrites the message line itself.
    me->fetch("Your level is no longer shared.");
  });
}

void CommunityPage::back() {
  // Without this the next visit would reopen the level's page. Sort and page number stay as they
  // were.
  kept().open = {};
  sky::sceneLoader().load("MyLevels");
}

}  // namespace skyhop
