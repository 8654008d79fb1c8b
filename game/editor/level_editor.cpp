/*
 * Turns buttons, keys and drags into edits of a level design, and draws that design as a row of
 * coloured blocks over a grid and sky. An edit goes to the design's history first and then to
 * edited(), which drops the red mark, scrolls to the selection and has refresh() redraw the screen
 * from the design. Selection, scroll, zoom, message and blocked piece are kept in the session, not
 * in the editor component. Work that spans frames is started by one call and carried on by
 * onFrame(): the bot's check, an import, and a name or sign being typed. Blocks and the view call
 * back through LevelEditor::instance.
 */
#include "game/editor/level_editor.h"

#include <algorithm>
#include <cmath>

#include "game/editor/level_build.h"
#include "game/editor/scene_button.h"
#include "game/editor/session.h"
#include "game/editor/user_levels.h"
#include "game/state/scenes.h"
#include "game/state/bot_rules.h"
#include "game/state/tags.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/scene_loader.h"
#include "platform/text_entry.h"
#include "platform/user_files.h"
#include "platform/user_level.h"
#include "platform/text.h"
#include "platform/color.h"

namespace skyhop::editor {

sky::Ref<LevelEditor> LevelEditor::instance;

namespace {

// Canvas units per world unit: a view 1240 wide shows about 207 world units at zoom 6 and about 21
// at zoom 60.
constexpr float kMinZoom = 6.0f, kMaxZoom = 60.0f;
constexpr float kBottomWorld = -5.0f;  // world height at the view's bottom edge
// check() writes the built scene under the level's file stem plus this suffix. It is a temporary
// file: onFrame() removes it when the run ends, and check() itself does if the run does not start.
constexpr const char* kCheckSuffix = ".check.scene.json";

// The English text, which callers hand on for translation. The switch has no default, so a
// compiler that checks enum switches can point out a new kind without a label.
const char* kindLabel(PieceKind k) {
  switch (k) {
    case PieceKind::Ground: return "Ground";
    case PieceKind::Gap: return "Gap";
    case PieceKind::Step: return "Step";
    case PieceKind::Mover: return "Moving platform";
    case PieceKind::Vanish: return "Vanishing floor";
    case PieceKind::Spikes: return "Spikes";
    case PieceKind::Spinner: return "Spinner";
    case PieceKind::Falling: return "Falling block";
    case PieceKind::SpikeBed: return "Spike bed";
    case PieceKind::Stairs: return "Stairs";
    case PieceKind::Lift: return "Lift";
    case PieceKind::Bridge: return "Bridge";
    case PieceKind::Cascade: return "Cascade";
    case PieceKind::Gauntlet: return "Gauntlet";
    case PieceKind::Bounce: return "Bounce pad";
    case PieceKind::Belt: return "Belt";
    case PieceKind::Launch: return "Launch belt";
    case PieceKind::Slide: return "Slide";
    case PieceKind::Crumble: return "Crumbling ledges";
    case PieceKind::Collapse: return "Collapse";
    case PieceKind::Patrol: return "Patroller";
    case PieceKind::HighRoad: return "High road";
    case PieceKind::Cellar: return "Cellar";
    case PieceKind::Loft: return "Loft";
    case PieceKind::Checkpoint: return "Checkpoint";
    case PieceKind::Door: return "Timed door";
    case PieceKind::Switch: return "Switch gate";
    case PieceKind::Secret: return "Secret shelf";
    case PieceKind::Vault: return "Cracked floor";
  }
  // Reached only by a value outside the enum.
  return "";
}

// What a piece's size means, for the status line.
const char* sizeWord(PieceKind k) {
  // The words go in beside the number in describePiece(), which asks only for kinds whose size can
  // vary.
  switch (k) {
    case PieceKind::Gap:
    case PieceKind::Launch: return "width";
    case PieceKind::Mover:
    case PieceKind::Lift:
    case PieceKind::Patrol: return "travel";
    case PieceKind::Vanish: return "floors";
    case PieceKind::Stairs: return "steps";
    case PieceKind::Bridge: return "platforms";
    case PieceKind::Cascade: return "blocks";
    case PieceKind::Gauntlet: return "spinners";
    case PieceKind::Slide: return "spikes";
    case PieceKind::Crumble:
    case PieceKind::Collapse:
    case PieceKind::HighRoad: return "ledges";
    case PieceKind::Bounce: return "run-up";
    default: return "length";
  }
}

// pieceLook() takes the colour of a block's top band from here for the kinds it has no case of its
// own for, such as Spikes, Patrol or Door.
sky::Color kindColor(PieceKind k) {
  switch (k) {
    case PieceKind::Gap: return sky::Color::rgba(0.1f, 0.1f, 0.16f);
    case PieceKind::Mover:
    case PieceKind::Lift:
    case PieceKind::Bridge: return sky::Color::rgba(0.91f, 0.77f, 0.42f);
    case PieceKind::Vanish: return sky::Color::rgba(0.55f, 0.75f, 0.9f);
    case PieceKind::Spikes:
    case PieceKind::SpikeBed: return sky::Color::rgba(0.6f, 0.4f, 0.62f);
    case PieceKind::Spinner:
    case PieceKind::Gauntlet: return sky::Color::rgba(0.8f, 0.45f, 0.2f);
    case PieceKind::Falling:
    case PieceKind::Cascade: return sky::Color::rgba(0.48f, 0.42f, 0.35f);
    case PieceKind::Belt:
    case PieceKind::Launch:
    case PieceKind::Slide: return sky::Color::rgba(0.23f, 0.25f, 0.29f);
    case PieceKind::Crumble:
    case PieceKind::Collapse: return sky::Color::rgba(0.86f, 0.71f, 0.54f);
    case PieceKind::Patrol: return sky::Color::rgba(0.85f, 0.3f, 0.35f);
    case PieceKind::Bounce: return sky::Color::rgba(0.3f, 0.8f, 0.6f);
    case PieceKind::Checkpoint: return sky::Color::rgba(1.0f, 0.55f, 0.1f);
    case PieceKind::Door:
    case PieceKind::Switch: return sky::Color::rgba(0.55f, 0.6f, 0.72f);
    case PieceKind::Vault: return sky::Color::rgba(0.36f, 0.27f, 0.2f);
    default: return sky::Color::rgba(0.42f, 0.56f, 0.24f);
  }
}

// A length or a time to a tenth, in the player's language ("2.5", "3").
sky::TextArg tenths(float v) { return sky::TextArg::decimal(std::round(v * 10.0f) / 10.0f); }

// In the player's language: the editor is never open while the language changes.
std::string describePiece(const Piece& p) {
  using sky::composeText;
  using sky::TextArg;
  const TextArg size = tenths(p.size);
  std::string s;
  switch (p.kind) {
    // The first kinds have whole patterns of their own in the catalogues.
    case PieceKind::Ground: s = composeText("Ground: length {0}", std::vector{size}); break;
    case PieceKind::Gap: s = composeText("Gap: width {0}", std::vector{size}); break;
    case PieceKind::Step: s = composeText("Step: length {0}, height {1}", std::vector{size, tenths(p.rise)}); break;
    case PieceKind::Mover:
      s = composeText("Moving platform: travel {0}, speed {1}", std::vector{size, tenths(p.speed)});
      break;
    case PieceKind::Vanish: s = composeText("Vanishing floor: {0} floors", std::vector{size}); break;
    case PieceKind::Spikes: s = composeText("Spikes: length {0}", std::vector{size}); break;
    case PieceKind::Falling: s = composeText("Falling block: length {0}", std::vector{size}); break;
    case PieceKind::Spinner:
      s = composeText("Spinner: length {0}, speed {1}", std::vector{size, tenths(p.speed)});
      break;
    // Text built so far goes back in as TextArg::plain, since it is already translated; the words
    // that still need translation go in as TextArg::text.
    default: {
      // The rest are put together from their parts' translations.
      s = sky::translate(kindLabel(p.kind));
      // A kind whose size range is a single value has nothing to tell about its size, so the
      // number is left out.
      if (sizeRange(p.kind).hi > sizeRange(p.kind).lo) {
        const TextArg word = TextArg::text(sizeWord(p.kind));
        // Counts put the number first ("Stairs: 4 steps"), measures put the word first ("Lift:
        // travel 6").
        s = countedSize(p.kind) ? composeText("{0}: {1} {2}", std::vector{TextArg::plain(s), size, word})
                                : composeText("{0}: {1} {2}", std::vector{TextArg::plain(s), word, size});
      }
      // Each of these lines wraps the whole text so far as {0}, so a kind with both ends in "...,
      // height 2, speed 3".
      if (hasRise(p.kind)) s = composeText("{0}, height {1}", std::vector{TextArg::plain(s), tenths(p.rise)});
      if (hasSpeed(p.kind)) s = composeText("{0}, speed {1}", std::vector{TextArg::plain(s), tenths(p.speed)});
    }
  }
  // Stars are given even when there are none: a default ground piece reads "Ground: length 6,
  // stars 0".
  const std::vector args{TextArg::plain(s), TextArg::of(p.stars)};
  s = composeText(p.watch ? "{0}, stars {1}, watch" : "{0}, stars {1}", args);
  if (!p.sign.empty()) s = composeText("{0}, sign", std::vector{TextArg::plain(s)});
  return s;
}

// The text on the block itself. A gap shows its width and a step its rise, not its length: a step
// of length 6 and rise 1.2 is "Step 1.2".
std::string shortLabel(const Piece& p) {
  std::string s;
  switch (p.kind) {
    // Block labels are short: the editor is never open while the language changes.
    case PieceKind::Gap: s = sky::composeText("Gap {0}", std::vector{tenths(p.size)}); break;
    case PieceKind::Step: s = sky::composeText("Step {0}", std::vector{tenths(p.rise)}); break;
    case PieceKind::Mover: s = sky::translate("Platform"); break;
    case PieceKind::Vanish: s = sky::translate("Vanish"); break;
    case PieceKind::Falling: s = sky::translate("Falling"); break;
    // Ground without a watch gets no text, so callers must cope with an empty label when they
    // append to it.
    case PieceKind::Ground: s = p.watch ? sky::translate("Watch") : ""; break;
    default: s = sky::translate(kindLabel(p.kind)); break;
  }
  // A sign's own words stay out of the view: the status line names it.
  if (!p.sign.empty()) s += (s.empty() ? "" : " ") + sky::translate("Sign");
  return s;
}

// The design is reached through the session each time; the editor component holds no copy that
// could fall out of step.
DesignHistory& history() { return session().history; }

// Text that does not parse as a colour gives white instead of an error.
sky::Color hex(const std::string& text) { return sky::parseColor(text).value_or(sky::Color::white()); }

// Straight-line blend, alpha included: t = 0 gives a, and red 0.2 to 0.6 at t = 0.5 gives 0.4.
// From t = 1 up the result is exactly b, so a larger t does not overshoot.
sky::Color mixed(sky::Color a, sky::Color b, float t) {
  if (t >= 1.0f) return b;
  return sky::Color::rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// A piece drawn in its theme's materials: its body, and the band along its
// top (grass on ground, the mark of a hazard or mechanism).
struct PieceLook {
  sky::Color body, top;
  // False hides the block's "Top" child in refresh(); the top colour is then not used.
  bool hasTop = true;
};

// Theme colours come as text and are parsed on each call. A new kind without a case here falls to
// the default: soil with a band in its kindColor().
PieceLook pieceLook(PieceKind k, const ThemeLook& t) {
  const sky::Color ground = hex(t.ground), soil = hex(t.soil);
  switch (k) {
    // The theme's depth colour taken 30% of the way to black, so that a gap reads as a hole
    // between its neighbours.
    case PieceKind::Gap: return {mixed(hex(t.depth), sky::Color::black(), 0.3f), {}, false};
    case PieceKind::Mover:
    case PieceKind::Lift:
    case PieceKind::Bridge: return {hex(t.platform), {}, false};
    case PieceKind::Vanish:
    case PieceKind::Crumble:
    case PieceKind::Collapse: return {hex(t.block), sky::Color::rgba(1.0f, 0.82f, 0.25f)};
    case PieceKind::Belt:
    case PieceKind::Launch:
    case PieceKind::Slide: return {sky::Color::rgba(0.23f, 0.25f, 0.29f), sky::Color::rgba(1.0f, 0.82f, 0.25f)};
    case PieceKind::Ground:
    case PieceKind::Step:
    case PieceKind::Stairs:
    case PieceKind::HighRoad:
    case PieceKind::Cellar:
    case PieceKind::Loft:
    case PieceKind::Secret: return {soil, ground};
    default: return {soil, kindColor(k)};  // hazards and the rest: ground marked with the kind's colour
  }
}

// Anchors and pivot all sit at the bottom-left, so x and y are offsets from the parent's
// bottom-left corner and a resize grows the rectangle up and to the right.
void placeRect(sky::SceneObject& o, float x, float y, float w, float h) {
  if (auto* r = o.get<sky::UiRect>()) {
    r->anchorMin = r->anchorMax = sky::Vec2(0.0f, 0.0f);
    r->pivot = sky::Vec2(0.0f, 0.0f);
    // Sizes under 2 are raised to 2. refresh() takes 1 off a block's width, so a sliver 0.5 wide
    // at the view's edge would otherwise come out negative.
    r->sizeDelta = sky::Vec2(std::max(w, 2.0f), std::max(h, 2.0f));
    r->setAnchoredPosition(sky::Vec2(x, y));
  }
}

}  // namespace

// The strings are the registered names, spelled apart from the members: renaming a method in C++
// leaves its string as it is. select(), drop() and scrollByPixels() are not listed, as blocks and
// the view call them through instance.
void LevelEditor::describe(sky::TypeBuilder<LevelEditor>& b) {
  b.field("view", &LevelEditor::view)
      .field("blocks", &LevelEditor::blocks)
      .field("grid", &LevelEditor::grid)
      .field("blockTemplate", &LevelEditor::blockTemplate)
      .field("lineTemplate", &LevelEditor::lineTemplate)
      .field("nameText", &LevelEditor::nameText)
      .field("themeText", &LevelEditor::themeText)
      .field("timeText", &LevelEditor::timeText)
      .field("pieceText", &LevelEditor::pieceText)
      .field("messageText", &LevelEditor::messageText)
      .field("checkPanel", &LevelEditor::checkPanel)
      .field("checkProgress", &LevelEditor::checkProgress)
      .field("palettes", &LevelEditor::palettes)
      .field("skyBands", &LevelEditor::skyBands)
      .op("palettePage", &LevelEditor::palettePage)
      .op("editSign", &LevelEditor::editSign)
      .op("add", &LevelEditor::add)
      .op("deleteSelected", &LevelEditor::deleteSelected)
      .op("copySelected", &LevelEditor::copySelected)
      .op("moveSelected", &LevelEditor::moveSelected)
      .op("adjust", &LevelEditor::adjust)
      .op("undo", &LevelEditor::undo)
      .op("redo", &LevelEditor::redo)
      .op("scroll", &LevelEditor::scroll)
      .op("zoom", &LevelEditor::zoom)
      .op("cycleTheme", &LevelEditor::cycleTheme)
      .op("changeTime", &LevelEditor::changeTime)
      .op("useSuggestedTime", &LevelEditor::useSuggestedTime)
      .op("newLevel", &LevelEditor::newLevel)
      .op("openNext", &LevelEditor::openNext)
      .op("save", &LevelEditor::save)
      .op("play", &LevelEditor::play)
      .op("watch", &LevelEditor::watch)
      .op("check", &LevelEditor::check)
      .op("cancelCheck", &LevelEditor::cancelCheck)
      .op("exportLevel", &LevelEditor::exportLevel)
      .op("importLevels", &LevelEditor::importLevels)
      .op("openMyLevels", &LevelEditor::openMyLevels)
      .op("toMainMenu", &LevelEditor::toMainMenu)
      .op("rename", &LevelEditor::rename);
}

// Click listeners and drag handlers find the editor through this, so it is set before refresh()
// makes the first block.
void LevelEditor::onCreate() { instance = this; }

// A check or a name being typed outlives no editor: the answer would have
// nowhere to go.
LevelEditor::~LevelEditor() {
  if (checking_) sky::levelChecker().cancel();
  if (askingName_) sky::textEntry::close();
}

// Serves a first opening and a return from a played level alike: the session's started flag and
// its outcome tell which messages are due. They go through tell(), which only stores them; the
// refresh() at the end puts them on screen.
void LevelEditor::onStart() {
  // The banner of the grid would cover the status line and the field.
  if (auto banner = sky::adsService().lastBanner()) banner->destroy();
  Session& s = session();
  if (!s.started) {
    LevelDesign d;
    d.name = freshName();
    // Ground, gap, ground: a small level with something to jump, so the view is not empty at
    // first.
    d.pieces = {defaultPiece(PieceKind::Ground), defaultPiece(PieceKind::Gap), defaultPiece(PieceKind::Ground)};
    s.history.reset(std::move(d));
    s.started = true;
    s.tell("A new level. Add pieces from the palette; drag them to move them.");
  }
  // Set when a level played from here has ended. A loss is tested first; among wins, watched
  // separates the bot's run from the player's.
  if (s.outcome.ended) {
    if (!s.outcome.won)
      s.tell("The level was lost. Edit it and try again.");
    else if (s.outcome.watched)
      s.tell("The bot reached the finish in {0} s.", {tenths(s.outcome.seconds)});
    else
      s.tell("You reached the finish in {0} s.", {tenths(s.outcome.seconds)});
    // Cleared once told, or the next opening of the editor would report the same run again.
    s.outcome = {};
  }
  if (auto* p = checkPanel.get()) p->setActive(false);
  refresh();
}

// The order matters: the check and the import come first so that they go on while a name is typed,
// and typing returns early so that its keys do not also work as shortcuts.
void LevelEditor::onFrame() {
  // A turned screen gives the view another shape: lay the blocks out again.
  if (view && view->rectSize() != drawnFor_) refresh();
  if (checking_) {
    const auto st = sky::levelChecker().poll();
    if (auto* bar = checkProgress.get()) bar->setValue(st.progress);
    using State = sky::LevelChecker::State;
    // Whatever the end was, the clean-up is the same: flag off, temporary scene removed, panel
    // hidden. Only then does the result decide what to say.
    if (st.state != State::Running) {
      checking_ = false;
      sky::userFiles().remove(kLevelsFolder, fileStem(history().design().name) + kCheckSuffix);
      if (auto* p = checkPanel.get()) p->setActive(false);
      Session& s = session();
      if (st.state == State::Won) {
        // The proof carries the hash of pieces and theme, so changing either later makes proven()
        // false. The time limit is not hashed; proven() compares it with the bot's seconds
        // instead.
        Proof proof{st.seconds, history().design().playHash(), st.script};
        history().setProof(std::move(proof));
        // Kept for useSuggestedTime(), which applies it when the player asks.
        suggested_ = fairTimeLimit(st.seconds);
        s.blocker = -1;
        std::string err;
        // Saved at once so that the proof is stored with the level. A failure here does not undo
        // the win: its text is added to the message below.
        saveLevel(history().design(), nullptr, &err);
        const sky::TextArg took = tenths(st.seconds), limit = sky::TextArg::of(suggested_);
        // A win need not prove the level: the bot ran with the longest limit, so a win in 95 s
        // against a limit of 90 s ends here.
        if (!history().design().proven())
          say("The bot beat the level in {0} s, more than its time limit: use {1} s.", {took, limit});
        else if (err.empty())
          say("The bot beat the level in {0} s: it is finished. A fair time limit is {1} s.", {took, limit});
        else
          say("The bot beat the level in {0} s: it is finished. A fair time limit is {1} s. {2}",
              {took, limit, sky::TextArg::plain(err)});
      } else if (st.state == State::Lost) {
        // Turns the furthest x the bot reached into a piece index; a negative one means that no
        // piece can be named.
        s.blocker = blockingPiece(history().design(), st.furthestX);
        if (s.blocker >= 0) {
          s.selected = s.blocker;
          const LevelLayout l = layOut(history().design());
          // Puts the start of the blocking piece 10 world units in from the view's left edge, so
          // the run-up to it shows as well.
          s.scroll = l.spans[static_cast<std::size_t>(s.blocker)].x0 - 10.0f;
          // Indices count from 0, the player's numbers from 1: index 4 is "piece 5".
          const sky::TextArg number = sky::TextArg::of(s.blocker + 1);
          const sky::TextArg kind =
              sky::TextArg::text(kindLabel(history().design().pieces[static_cast<std::size_t>(s.blocker)].kind));
          // The bot plays with the longest limit: a level it cannot finish in
          // that time cannot be finished at all.
          if (st.seconds >= static_cast<float>(kMaxTimeLimit))
            say("The bot ran out of time ({0} s) at piece {1} ({2}), shown in red.",
                {sky::TextArg::of(kMaxTimeLimit), number, kind});
          else
            say("The bot could not pass piece {0} ({1}), shown in red.", {number, kind});
        } else {
          say("The bot could not reach the finish.");
        }
      } else if (st.state == State::Cancelled) {
        // cancelCheck() only asks the checker to stop; the answer arrives here through poll().
        say("Check cancelled.");
      } else {
        say("The check failed: {0}", {sky::TextArg::plain(st.error)});
      }
      // Needed after every ending: it redraws the name line's proof state, the selection and the
      // red block.
      refresh();
    }
  }
  // Chosen files arrive some time after askForFiles() returned, so the folder is looked at in each
  // frame until something is in it.
  if (awaitingImport_ && !sky::userFiles().list(kImportFolder).empty()) importNow();
  if (import_) stepImport();
  if (askingName_) {
    // Keys belong to the field meanwhile.
    switch (sky::textEntry::poll(typed_)) {
      case sky::textEntry::State::Open: return;
      case sky::textEntry::State::Done:
        // The flag is cleared before finishTyping(), so the closed field is not polled again in
        // the next frame.
        askingName_ = false;
        finishTyping(true);
        return;
      case sky::textEntry::State::Cancelled:
      // A field that was closed counts as cancelled: the old name or sign stays.
      case sky::textEntry::State::Closed:
        askingName_ = false;
        finishTyping(false);
        return;
    }
  }
  // While the editor reads keys itself, letters are text: without this return a Z in a name would
  // also undo an edit.
  if (naming_) {
    typeName();
    return;
  }
  using namespace sky::input;
  // Backspace deletes the selected piece here, but takes back a character in typeName(); the
  // return above keeps the two apart.
  if (keyDown("Delete") || keyDown("Backspace")) deleteSelected();
  if (keyDown("Z")) undo();
  if (keyDown("Y")) redo();
  if (keyDown("C")) copySelected();
  if (keyDown("Left")) scroll(-1);
  if (keyDown("Right")) scroll(1);
  if (keyDown("=") || keyDown("Keypad +")) zoom(1);
  if (keyDown("-") || keyDown("Keypad -")) zoom(-1);
  if (keyDown("Escape") && checking_) cancelCheck();
}

// The message is kept in the session as pattern and arguments, so refresh() can show it again at
// any time.
void LevelEditor::say(std::string_view pattern, std::vector<sky::TextArg> args) {
  Session& s = session();
  s.tell(pattern, std::move(args));
  // Reads the session's copy because args has been moved from by now.
  if (auto* t = messageText.get()) t->setText(s.messagePattern, s.messageArgs);
}

// Ends every edit. Pass what the history answered: false means that the design did not change, and
// then there is only a redraw, which also puts a dragged block back.
void LevelEditor::edited(bool changed) {
  if (changed) {
    // The index may mean another piece after an insert, move or delete, and the bot's verdict was
    // on the design before the edit.
    session().blocker = -1;
    // Callers must set the selection before edited(), as this scrolls to it.
    reveal(session().selected);
    // Say it while editing, not only when Check fails.
    const LevelDesign& d = history().design();
    // Said after the caller's own message and so replaces it: adding a gap that is too wide shows
    // this warning, not "Added Gap.".
    if (const int far = beyondReach(d); far >= 0) {
      const Piece& p = d.pieces[static_cast<std::size_t>(far)];
      // A gap is held against the span of a double jump, any other kind against its rise.
      const std::vector args{sky::TextArg::of(far + 1), sky::TextArg::plain(describePiece(p)),
                             tenths(p.kind == PieceKind::Gap ? kDoubleJumpSpan : kDoubleJumpRise)};
      say(p.kind == PieceKind::Gap ? "Piece {0} ({1}) is beyond a double jump (about {2} across)."
                                   : "Piece {0} ({1}) is beyond a double jump (about {2} up).",
          args);
    }
  }
  refresh();
}

// Scrolls so that a piece just added or moved is in view.
void LevelEditor::reveal(int index) {
  Session& s = session();
  const LevelLayout l = layOut(history().design());
  // Nothing selected (-1) ends here, so a caller that sets the scroll itself keeps it.
  if (index < 0 || static_cast<std::size_t>(index) >= l.spans.size()) return;
  const PieceSpan& p = l.spans[static_cast<std::size_t>(index)];
  // World units across the view: 1240 at zoom 20 is 62. The same 1240 stands in when there is no
  // view.
  const float visible = (view ? view->rectSize().x : 1240.0f) / s.zoom;
  // A piece with either end out of view gets its start 30% in from the left: with 62 units visible
  // and a start at 100, scroll becomes 100 - 18.6 = 81.4. A piece wholly in view does not move the
  // picture.
  if (p.x0 < s.scroll || p.x1 > s.scroll + visible) s.scroll = p.x0 - visible * 0.3f;
}

void LevelEditor::select(int index) {
  Session& s = session();
  // Any index without a piece becomes -1, the value the other methods read as no selection.
  s.selected = index >= 0 && static_cast<std::size_t>(index) < history().design().pieces.size() ? index : -1;
  refresh();
}

// The number is a position in kAllKinds, given by the palette's buttons, so it is checked before
// it is used as an index.
void LevelEditor::add(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kAllKinds))) return;
  Session& s = session();
  const std::size_t n = history().design().pieces.size();
  // After the selected piece, or at the end when none is selected: with index 2 selected the new
  // piece becomes index 3.
  const std::size_t at = s.selected >= 0 ? static_cast<std::size_t>(s.selected) + 1 : n;
  if (history().insert(at, defaultPiece(kAllKinds[kind]))) {
    s.selected = static_cast<int>(at);
    say("Added {0}.", {sky::TextArg::text(kindLabel(kAllKinds[kind]))});
    // Comes after the selection and the message, since it scrolls to the one and may replace the
    // other.
    edited(true);
  } else if (kAllKinds[kind] == PieceKind::Checkpoint && checkpointCount(history().design()) >= kMaxCheckpoints) {
    say("A level has at most four checkpoints: delete one to place it elsewhere.");
  } else {
    say("A level holds at most {0} pieces.", {sky::TextArg::of(static_cast<std::int32_t>(kMaxPieces))});
  }
}

void LevelEditor::deleteSelected() {
  Session& s = session();
  // The selection is tested first, as -1 cast to size_t would be a huge index.
  if (s.selected < 0 || !history().remove(static_cast<std::size_t>(s.selected))) return;
  const int n = static_cast<int>(history().design().pieces.size());
  // The index stays, so the piece after the deleted one is selected. Deleting index 4 of five
  // leaves n = 4 and selects index 3; an emptied list gives -1.
  s.selected = std::min(s.selected, n - 1);
  edited(true);
}

void LevelEditor::copySelected() {
  Session& s = session();
  if (s.selected < 0) return;
  // A refusal leaves design and selection as they were; for a checkpoint the reason is told.
  if (!history().duplicate(static_cast<std::size_t>(s.selected))) {
    if (history().design().pieces[static_cast<std::size_t>(s.selected)].kind == PieceKind::Checkpoint)
      say("A level has at most four checkpoints: delete one to place it elsewhere.");
    return;
  }
  // Moves on to the copy, so pressing copy again continues the row.
  ++s.selected;
  edited(true);
}

void LevelEditor::moveSelected(int direction) {
  Session& s = session();
  if (s.selected < 0) return;
  // Only the sign of direction counts, one place at a time; 0 moves right.
  const int to = s.selected + (direction < 0 ? -1 : 1);
  // The left end is tested here, before the cast to an unsigned index; a move past the right end
  // is for the history to refuse.
  if (to < 0 || !history().move(static_cast<std::size_t>(s.selected), static_cast<std::size_t>(to))) return;
  s.selected = to;
  edited(true);
}

// One number holds field and direction, so that a button needs a single argument: code / 2 is the
// Field, an odd code raises it, an even one lowers it. Code 5 raises field 2. Reordering Field
// would change what the buttons do.
void LevelEditor::adjust(int code) {
  Session& s = session();
  if (s.selected < 0 || code < 0 || code > 9) return;
  const auto field = static_cast<Field>(code / 2);
  const float sign = (code % 2) ? 1.0f : -1.0f;
  const Piece& p = history().design().pieces[static_cast<std::size_t>(s.selected)];
  // Half a unit unless a line below says otherwise.
  float step = 0.5f;
  // Stars and counted sizes move in whole steps, as half a floor or half a stair makes no piece.
  if (field == Field::Stars || (field == Field::Size && countedSize(p.kind))) step = 1.0f;
  // Spinner speeds are in degrees per second and need coarser steps than speeds in units per
  // second.
  if (field == Field::Speed) step = p.kind == PieceKind::Spinner || p.kind == PieceKind::Gauntlet ? 10.0f : 0.2f;
  if (field == Field::Rise) step = 0.2f;
  edited(history().adjust(static_cast<std::size_t>(s.selected), field, sign * step));
}

void LevelEditor::undo() {
  if (history().undo()) {
    const int n = static_cast<int>(history().design().pieces.size());
    // Undoing an insert shortens the row, so a selection past the new end moves to the last piece;
    // -1 stays -1.
    session().selected = std::min(session().selected, n - 1);
    edited(true);
  }
}

void LevelEditor::redo() {
  if (history().redo()) {
    const int n = static_cast<int>(history().design().pieces.size());
    // A redone delete shortens the row just as an undone insert does.
    session().selected = std::min(session().selected, n - 1);
    edited(true);
  }
}

void LevelEditor::scroll(int direction) {
  Session& s = session();
  const float visible = (view ? view->rectSize().x : 1240.0f) / s.zoom;
  // A quarter of the visible width for each step: 15.5 world units with 62 visible.
  s.scroll += static_cast<float>(direction) * visible * 0.25f;
  refresh();
}

void LevelEditor::scrollByPixels(float dx) {
  // The picture follows the pointer: dragging 40 canvas units right at zoom 20 lowers scroll by 2.
  session().scroll -= dx / session().zoom;
  refresh();
}

void LevelEditor::zoom(int direction) {
  Session& s = session();
  // 1.25 and 0.8 undo each other, so zooming in and out returns to the same scale unless a limit
  // was hit. Scroll is left alone, so the world point at the view's left edge stays put.
  const float z = std::clamp(s.zoom * (direction > 0 ? 1.25f : 0.8f), kMinZoom, kMaxZoom);
  s.zoom = z;
  refresh();
}

void LevelEditor::cycleTheme() {
  const std::string& now = history().design().theme;
  std::size_t i = 0;
  while (i < std::size(kThemes) && now != kThemes[i]) ++i;
  // Wraps round: from "haunted", index 2, (2 + 1) % 3 gives "meadow".
  edited(history().setTheme(kThemes[(i + 1) % std::size(kThemes)]));
}

// Takes a difference, negative to shorten. A limit below the bot's time makes proven() false
// although the proof is kept, and raising it again restores the proof.
void LevelEditor::changeTime(int seconds) { edited(history().setTimeLimit(history().design().timeLimit + seconds)); }

void LevelEditor::useSuggestedTime() {
  // 0 stands for no suggestion: newLevel() and openNext() set it back, because a time found for
  // one level says nothing about another.
  if (suggested_ <= 0) {
    say("Check the level first: the time limit is suggested from the bot's time.");
    return;
  }
  edited(history().setTimeLimit(suggested_));
}

void LevelEditor::newLevel() {
  LevelDesign d;
  d.name = freshName();
  // Read before reset() replaces the design; a new level keeps the theme in use.
  d.theme = history().design().theme;
  d.pieces = {defaultPiece(PieceKind::Ground)};
  history().reset(std::move(d));
  session().selected = -1;
  // The start area is drawn from -6, so this leaves two world units free to its left.
  session().scroll = -8.0f;
  suggested_ = 0;
  say("A new level.");
  // Also drops the red mark, which belonged to the level before. With nothing selected, reveal()
  // leaves the scroll set above.
  edited(true);
}

// Steps through the saved levels in list order, beginning after the one that is open.
void LevelEditor::openNext() {
  std::vector<std::string> problems;
  const auto levels = listLevels(&problems);
  if (levels.empty()) {
    if (problems.empty())
      say("No saved levels yet.");
    else
      say("{0}", {sky::TextArg::plain(problems.front())});
    return;
  }
  const std::string current = fileStem(history().design().name);
  // A level that is not in the list leads to the first one. With three levels and the last one
  // open, (2 + 1) % 3 wraps to 0.
  std::size_t next = 0;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i].stem == current) next = (i + 1) % levels.size();
  history().reset(levels[next].design);
  session().selected = -1;
  session().scroll = -8.0f;
  suggested_ = 0;
  const sky::TextArg name = sky::TextArg::plain(levels[next].design.name);
  if (problems.empty())
    say("Opened \"{0}\".", {name});
  else
    say("Opened \"{0}\". Not read: {1}", {name, sky::TextArg::plain(problems.front())});
  edited(true);
}

void LevelEditor::save() {
  std::string err;
  if (saveLevel(history().design(), nullptr, &err))
    say("Saved \"{0}\".", {sky::TextArg::plain(history().design().name)});
  else
    say("Not saved: {0}", {sky::TextArg::plain(err)});
}

void LevelEditor::play() {
  // Only asks the checker to stop. If the scene changes before onFrame() sees the answer,
  // checking_ is still set and the destructor cancels as well.
  cancelCheck();
  std::string err;
  if (!playDesign(history().design(), sky::sceneLoader().activeName(), false, &err))
    say("Cannot play: {0}", {sky::TextArg::plain(err)});
}

void LevelEditor::watch() {
  const LevelDesign& d = history().design();
  // The stored input fits the pieces it was recorded on; on a changed level the same keys would
  // meet other obstacles.
  if (!d.proven()) {
    say("Check the level first: the bot's run can be watched once it has beaten the level.");
    return;
  }
  cancelCheck();
  std::string err;
  if (!playDesign(d, sky::sceneLoader().activeName(), false, &err, d.proof.script))
    say("Cannot play: {0}", {sky::TextArg::plain(err)});
}

// Saves the level, builds a scene and a plan for the bot, writes the scene to a temporary file and
// starts the checker. The result is picked up by onFrame(). A check that is already running is
// left alone.
void LevelEditor::check() {
  if (checking_) return;
  std::string err;
  LevelDesign d = history().design();
  // Saved before the copy's limit is raised below, so the stored level keeps the player's own
  // limit.
  if (!saveLevel(d, nullptr, &err)) {
    say("Not saved: {0}", {sky::TextArg::plain(err)});
    return;
  }
  // The bot plays without the level's limit: its time suggests one.
  d.timeLimit = kMaxTimeLimit;
  std::string base;
  BuiltLevel built;
  // Each step runs only if the one before it succeeded, so err holds the message of the step that
  // failed.
  if (!sky::userFiles().readAsset(baseSceneFor(d.theme), base, &err) || !buildLevel(d, base, built, &err) ||
      !sky::userFiles().write(kLevelsFolder, fileStem(d.name) + kCheckSuffix, built.sceneJson, &err)) {
    say("Cannot check: {0}", {sky::TextArg::plain(err)});
    return;
  }
  sky::LevelChecker::Request req;
  req.sceneFile = sky::userFiles().pathOf(kLevelsFolder, fileStem(d.name) + kCheckSuffix);
  req.planText = built.planJson;
  req.rules = botRules();
  req.winScene = scenes::kWinScene;
  req.loseScene = scenes::kLoseScene;
  // Ten seconds more than the level's own limit, so that the level can run out of time and be lost
  // before the checker's time is up.
  req.seconds = kMaxTimeLimit + 10;
  if (!sky::levelChecker().start(req, &err)) {
    // checking_ is not set yet, so onFrame() would not remove the file.
    sky::userFiles().remove(kLevelsFolder, fileStem(d.name) + kCheckSuffix);
    say("Cannot check: {0}", {sky::TextArg::plain(err)});
    return;
  }
  checking_ = true;
  if (auto* p = checkPanel.get()) p->setActive(true);
  if (auto* bar = checkProgress.get()) bar->setValue(0.0f);
  say("The bot is playing the level...");
}

void LevelEditor::cancelCheck() {
  // checking_ stays true on purpose: onFrame() needs it to poll the cancelled state, remove the
  // temporary scene and hide the panel.
  if (!checking_) return;
  sky::levelChecker().cancel();
}

void LevelEditor::exportLevel() {
  std::string err;
  // The namespace is needed because the member of the same name hides the free function.
  const std::string path = editor::exportLevel(history().design(), &err);
  if (path.empty()) {
    say("Not exported: {0}", {sky::TextArg::plain(err)});
    return;
  }
  // The part after the last slash. Without a slash, find_last_of() gives npos, and npos + 1 wraps
  // to 0, which keeps the whole text.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // True where the file was given to the player as a download; otherwise they need the full path
  // to find it.
  if (sky::userFiles().handOut(kExportFolder, name))
    say("Exported as the download {0}", {sky::TextArg::plain(name)});
  else
    say("Exported to {0}", {sky::TextArg::plain(path)});
}

void LevelEditor::importLevels() {
  // Where the player cannot reach the import folder, they choose the files.
  if (sky::userFiles().askForFiles(kImportFolder)) {
    awaitingImport_ = true;
    say("Choose the level files to import.");
    return;
  }
  importNow();
}

void LevelEditor::importNow() {
  // Cleared before anything else, or onFrame() would come back here in the next frame.
  awaitingImport_ = false;
  if (import_) return;  // one import at a time
  auto run = std::make_unique<LevelImport>();
  if (run->total() == 0) {
    say("Put shared level files into {0} to import them.",
        {sky::TextArg::plain(sky::userFiles().pathOf(kImportFolder, ""))});
    return;
  }
  // Kept across frames: onFrame() calls stepImport() for as long as this is set. The first file is
  // handled at once.
  import_ = std::move(run);
  stepImport();
}

void LevelEditor::stepImport() {
  // Each file is a level built and synced to disk (two files and their
  // folder): one a frame keeps the editor responsive through an import of
  // hundreds.
  constexpr int kFilesPerFrame = 1;
  import_->step(kFilesPerFrame);
  if (!import_->done()) {
    say("Importing... {0} / {1}", {sky::TextArg::of(static_cast<std::int32_t>(import_->handled())),
                                   sky::TextArg::of(static_cast<std::int32_t>(import_->total()))});
    return;
  }
  // The message has room for a few lines: with 12, five are shown and then "(and 7 more)".
  constexpr std::size_t kShown = 5;
  // Put together in the player's language, each file's line already in it.
  const auto& lines = import_->shown;
  std::string text = sky::composeText("{0} imported.", std::vector{sky::TextArg::of(import_->imported)});
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) text += " " + lines[i];
  if (lines.size() > kShown)
    text += " " + sky::composeText("(and {0} more)",
                                   std::vector{sky::TextArg::of(static_cast<std::int32_t>(lines.size() - kShown))});
  // Only after the text is complete, since lines refers to the import's own list. Resetting also
  // ends the steps in onFrame() and lets another import begin.
  import_.reset();
  say("{0}", {sky::TextArg::plain(text)});
}

void LevelEditor::openMyLevels() {
  cancelCheck();
  sky::sceneLoader().load("MyLevels");
}

void LevelEditor::toMainMenu() {
  cancelCheck();
  sky::sceneLoader().load(scenes::kMainMenu);
}

void LevelEditor::rename() {
  // A second press while typing confirms, like Return. This also holds if a sign is being typed,
  // as finishTyping() sends the text to where it belongs.
  if (naming_) {
    finishTyping(true);
    return;
  }
  // Sends the finished text to finishRename() and not to finishSign().
  signing_ = false;
  typed_ = history().design().name;
  // The system's own field where there is one: a phone's keyboard comes with it.
  if (sky::textEntry::open("The level's name", typed_, kMaxNameLength)) {
    // From here onFrame() polls the system's field; with naming_ instead, typeName() reads the
    // keys itself.
    askingName_ = true;
    say("Type a name in the box, then OK.");
    return;
  }
  naming_ = true;
  say("Type a name, then Return (Escape keeps the old one).");
  refresh();
}

void LevelEditor::palettePage() {
  // Also keeps the modulo below from dividing by zero.
  if (palettes.empty()) return;
  page_ = (page_ + 1) % palettes.size();
  for (std::size_t i = 0; i < palettes.size(); ++i)
    if (auto* o = palettes[i].get()) o->setActive(i == page_);
}

void LevelEditor::editSign() {
  Session& s = session();
  // A press during typing finishes that text, be it a sign or a name, and does not begin a new
  // one.
  if (naming_) {
    finishTyping(true);
    return;
  }
  if (s.selected < 0) {
    say("Select a piece first: its sign stands at its start.");
    return;
  }
  signing_ = true;
  // Remembered apart from the selection, which clicks on other blocks can change while the text is
  // typed.
  signAt_ = s.selected;
  typed_ = history().design().pieces[static_cast<std::size_t>(s.selected)].sign;
  if (sky::textEntry::open("The sign's text", typed_, kMaxSignLength)) {
    askingName_ = true;
    say("Type the sign's text in the box, then OK (empty takes the sign away).");
    return;
  }
  naming_ = true;
  say("Type the sign's text, then Return (empty takes the sign away; Escape keeps it).");
  refresh();
}

void LevelEditor::finishSign(bool keep) {
  naming_ = false;
  signing_ = false;
  // The piece the sign was begun on, wherever the selection went meanwhile.
  const int at = signAt_;
  // Pieces may have been deleted while the text was typed, so the index is tested again.
  if (!keep || at < 0 || static_cast<std::size_t>(at) >= history().design().pieces.size()) {
    say("The sign stays as it was.");
    refresh();
    return;
  }
  if (history().setSign(static_cast<std::size_t>(at), typed_)) {
    // Quotes the text the design now holds, not the one that was typed.
    const std::string& now = history().design().pieces[static_cast<std::size_t>(at)].sign;
    say(now.empty() ? "The sign is gone." : "The sign says \"" + now + "\".");
    edited(true);
  } else {
    // Nothing changed, but the piece line may still show the typed text and its underscore.
    refresh();
  }
}

// Runs once a frame and adds whatever keys went down in it. The text grows in typed_; the design
// is untouched until finishTyping().
void LevelEditor::typeName() {
  using namespace sky::input;
  const bool shift = key("Left Shift") || key("Right Shift");
  const std::size_t limit = signing_ ? kMaxSignLength : kMaxNameLength;
  // Characters past the limit are dropped. Those added here are one byte each, so size() counts
  // them rightly against a limit in bytes.
  auto add = [this, limit](char c) {
    if (typed_.size() < limit) typed_ += c;
  };
  // Punctuation that a sign may hold but validLevelName() does not allow.
  if (signing_) {
    if (keyDown(".")) add(shift ? '!' : '.');
    if (keyDown(",")) add(',');
    if (keyDown("/")) add('?');
  }
  // Keys are named by their capital letter; without shift 'C' becomes 67 - 65 + 97 = 99, which is
  // 'c'.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (keyDown(std::string(1, c))) add(shift ? c : static_cast<char>(c - 'A' + 'a'));
  for (char c = '0'; c <= '9'; ++c)
    if (keyDown(std::string(1, c))) add(c);
  // A level name must not start with a space, so a leading one is not taken.
  if (keyDown("Space") && !typed_.empty()) add(' ');
  if (keyDown("-")) add(shift ? '_' : '-');
  if (keyDown("Backspace") && !typed_.empty()) typed_.pop_back();
  // The label is written only while typing goes on. Once finished, the methods called here redraw
  // it, and writing the underscore afterwards would leave it standing.
  if (keyDown("Return") || keyDown("Keypad Enter"))
    finishTyping(true);
  else if (keyDown("Escape"))
    finishTyping(false);
  else if (auto* t = signing_ ? pieceText.get() : nameText.get())
    t->text = typed_ + "_";
}

void LevelEditor::finishTyping(bool keep) {
  if (signing_)
    finishSign(keep);
  else
    finishRename(keep);
}

void LevelEditor::finishRename(bool keep) {
  naming_ = false;
  while (!typed_.empty() && typed_.back() == ' ') typed_.pop_back();
  // A copy, not a reference: setName() below changes the design's name, and the old one is still
  // needed to remove the old file or to go back.
  const std::string old = history().design().name;
  if (!keep || typed_ == old) {
    say("The name stays \"{0}\".", {sky::TextArg::plain(old)});
  } else if (!validLevelName(typed_)) {
    say("A name is 1 to 40 letters, digits, spaces, '-' or '_'.");
  } else if (levelExists(fileStem(typed_))) {
    say("A level named \"{0}\" exists already.", {sky::TextArg::plain(typed_)});
  } else {
    // The new file is written before the old one is removed, so a failed save loses nothing: the
    // old name returns and its file is still there. The test above is on the file stem, because
    // different names can share one.
    history().setName(typed_);
    std::string err;
    if (saveLevel(history().design(), nullptr, &err)) {
      removeLevel(fileStem(old));
      say("Renamed to \"{0}\".", {sky::TextArg::plain(typed_)});
    } else {
      history().setName(old);
      say("Not renamed: {0}", {sky::TextArg::plain(err)});
    }
  }
  refresh();
}

// The reverse of toX in refresh(): from a pointer's place on the canvas to a world x.
float LevelEditor::worldXAt(float canvasX) const {
  const Session& s = session();
  if (!view) return s.scroll;
  // Pointer positions have their origin at the canvas's bottom-left.
  float canvasWidth = sky::Canvas::kReferenceWidth;
  // Goes on to the topmost parent, so with nested canvases the outermost one gives the width.
  for (const sky::SceneObject* o = &view->object(); o; o = o->parent())
    if (const auto* c = o->get<sky::Canvas>()) canvasWidth = c->size().x;
  // The view's centre is measured from the middle of the canvas. On a canvas 1280 wide, a centred
  // view of 1240 has left = 0 + 640 - 620 = 20; a pointer at 420 with zoom 20 and scroll -8 is
  // then world x -8 + 400 / 20 = 12.
  const float left = view->worldCenter().x + canvasWidth / 2.0f - view->rectSize().x / 2.0f;
  return s.scroll + (canvasX - left) / s.zoom;
}

void LevelEditor::drop(int index, float canvasX) {
  const LevelDesign& d = history().design();
  if (index < 0 || static_cast<std::size_t>(index) >= d.pieces.size()) return;
  const float x = worldXAt(canvasX);
  // Laid out before the move, with the dragged piece still in its old place, so the index found
  // below is one of the present order.
  const LevelLayout l = layOut(d);
  // Finds the first piece that ends beyond x: with ends at 6, 9 and 15, x = 10 gives index 2. Left
  // of the row gives 0, and right of it the last piece.
  std::size_t to = 0;
  while (to + 1 < l.spans.size() && x >= l.spans[to].x1) ++to;
  if (history().move(static_cast<std::size_t>(index), to)) {
    session().selected = static_cast<int>(to);
    edited(true);
  } else {
    refresh();  // back to its place
  }
}

// Blocks are made when first needed and used again by later redraws; surplus ones are hidden, not
// destroyed. Null means that the template could not be instantiated.
sky::SceneObject* LevelEditor::blockAt(std::size_t i) {
  while (blockPool_.size() <= i) {
    sky::SceneObject* o =
        sky::instantiate(blockTemplate, sky::Vec3(0.0f), sky::Quat(1.0f, 0.0f, 0.0f, 0.0f), blocks.get());
    if (!o) return nullptr;
    const int index = static_cast<int>(blockPool_.size());
    o->setName("Block" + std::to_string(index + 1));
    if (auto* b = o->get<sky::UiButton>()) {
      // The listener holds a Ref and looks the object up when clicked. It reads the piece index at
      // that moment too, since refresh() may have given the block another piece.
      sky::Ref<sky::SceneObject> self(o);
      b->addListener([self] {
        if (auto* obj = self.get())
          if (auto* p = obj->get<EditorPiece>(); p && LevelEditor::instance) LevelEditor::instance->select(p->index);
      });
    }
    blockPool_.emplace_back(o);
  }
  return blockPool_[i].get();
}

// The same kind of pool as blockAt(), for the grid's lines and the base line.
sky::SceneObject* LevelEditor::lineAt(std::size_t i) {
  while (linePool_.size() <= i) {
    sky::SceneObject* o =
        sky::instantiate(lineTemplate, sky::Vec3(0.0f), sky::Quat(1.0f, 0.0f, 0.0f, 0.0f), grid.get());
    if (!o) return nullptr;
    linePool_.emplace_back(o);
  }
  return linePool_[i].get();
}

void LevelEditor::drawGrid(float left, float width, float height) {
  const Session& s = session();
  // Wider steps when zoomed out keep the lines apart: 5 units at zoom 15 are 75 on the canvas, 10
  // units at zoom 6 are 60.
  const float stepWorld = s.zoom >= 15.0f ? 5.0f : 10.0f;
  std::size_t n = 0;
  // The first multiple of the step inside the view: scroll -8 with step 5 gives ceil(-1.6) * 5 =
  // -5.
  const float first = std::ceil((s.scroll) / stepWorld) * stepWorld;
  for (float x = first; (x - s.scroll) * s.zoom <= width && n < 120; x += stepWorld) {
    sky::SceneObject* line = lineAt(n++);
    if (!line) return;
    line->setActive(true);
    placeRect(*line, left + (x - s.scroll) * s.zoom, 0.0f, std::fmod(std::abs(x), 50.0f) < 0.01f ? 2.0f : 1.0f, height);
  }
  // The height of the start: a line across.
  if (sky::SceneObject* base = lineAt(n++)) {
    base->setActive(true);
    // World height 0 lies 5 units above the view's bottom edge, which at zoom 20 is 100 canvas
    // units up.
    placeRect(*base, left, (0.0f - kBottomWorld) * s.zoom, width, 1.0f);
  }
  // Lines left from a redraw that needed more of them.
  for (; n < linePool_.size(); ++n)
    if (auto* o = linePool_[n].get()) o->setActive(false);
}

// Holds the look of one theme, so the base scene is read when the theme changes and not at every
// scroll or zoom. The reference is to that one store: a call with another theme overwrites it.
const ThemeLook& LevelEditor::themeLookOf(const std::string& theme) {
  if (lookTheme_ != theme) {
    std::string base, err;
    // Without its base scene the sky keeps its defaults; the level's own
    // build reports a missing scene when it is played or checked.
    sky::userFiles().readAsset(baseSceneFor(theme), base, &err);
    look_ = themeLook(theme, base);
    lookTheme_ = theme;
  }
  return look_;
}

// The sky from its top down to the horizon, the hills' colour below it.
void LevelEditor::paintSky(const ThemeLook& look) {
  auto* root = skyBands.get();
  if (!root) return;
  const auto bands = root->children();
  const sky::Color top = hex(look.skyTop), horizon = hex(look.skyHorizon), hills = hex(look.hills);
  // The lowest quarter shows the hills. With 12 bands low is 3: bands 0 to 2 go from the hills'
  // colour up to halfway to the horizon's, and bands 3 to 11 from horizon to top, 0/8 to 8/8.
  const std::size_t n = bands.size(), low = n / 4;  // bands from the bottom
  for (std::size_t i = 0; i < n; ++i) {
    auto* img = bands[i]->get<sky::UiImage>();
    if (!img) continue;
    if (i < low)
      img->color = mixed(hills, horizon, static_cast<float>(i) / static_cast<float>(low + 1));
    else
      img->color = mixed(horizon, top, static_cast<float>(i - low) / static_cast<float>(n - low - 1));
  }
}

// Draws everything anew from the design and the session and changes neither, so it may be called
// after any change. The text labels come first and are updated even when there is no view to draw
// blocks in.
void LevelEditor::refresh() {
  Session& s = session();
  const LevelDesign& d = history().design();
  using sky::TextArg;
  if (auto* t = nameText.get()) {
    if (d.proven())
      t->setText("{0}  (finished, bot {1} s)", {TextArg::plain(d.name), TextArg::fixed(d.proof.seconds, 1)});
    else
      t->setText("{0}  (not checked)", {TextArg::plain(d.name)});
  }
  if (auto* t = themeText.get()) t->setText("Theme: {0}", {TextArg::text(d.theme)});
  if (auto* t = timeText.get()) t->setText("Time {0} s", {TextArg::of(d.timeLimit)});
  if (auto* t = pieceText.get()) {
    if (s.selected >= 0 && static_cast<std::size_t>(s.selected) < d.pieces.size())
      t->setText("Piece {0}: {1}", {TextArg::of(s.selected + 1),
                                    TextArg::plain(describePiece(d.pieces[static_cast<std::size_t>(s.selected)]))});
    else
      t->setText("No piece selected ({0} pieces)", {TextArg::of(static_cast<std::int32_t>(d.pieces.size()))});
  }
  if (auto* t = messageText.get()) t->setText(s.messagePattern, s.messageArgs);
  if (!view || !blocks) return;

  // onFrame() compares the view with this size and redraws when they differ.
  drawnFor_ = view->rectSize();
  const float width = view->rectSize().x, height = view->rectSize().y;
  const ThemeLook& look = themeLookOf(d.theme);
  paintSky(look);
  drawGrid(0.0f, width, height);
  const LevelLayout l = layOut(d);
  // World x to the view's own x; worldXAt() must stay its reverse, or dropped pieces land in the
  // wrong place.
  auto toX = [&](float x) { return (x - s.scroll) * s.zoom; };
  // Heights are held inside the view, 4 short of its top, so a high piece still shows its upper
  // edge.
  auto toY = [&](float y) { return std::clamp((y - kBottomWorld) * s.zoom, 0.0f, height - 4.0f); };
  // Blocks: the start area, each piece, then the finish.
  struct Item {
    float x0, x1, y0, y1;
    PieceLook look;
    std::string label;
    int piece;
  };
  std::vector<Item> items;
  const PieceLook plain = pieceLook(PieceKind::Ground, look);
  // The start and the finish carry -1: they are drawn like pieces but cannot be selected or moved.
  items.push_back({-6.0f, l.startX1, kBottomWorld, 0.0f, plain, sky::translate("Start"), -1});
  for (std::size_t i = 0; i < d.pieces.size(); ++i) {
    const Piece& p = d.pieces[i];
    const PieceSpan& sp = l.spans[i];
    // A block reaches from the view's bottom up to the piece's top, unless one of the cases below
    // changes that.
    float y0 = kBottomWorld, y1 = sp.top;
    // A gap is a low strip at the bottom, so that it can still be clicked and dragged.
    if (p.kind == PieceKind::Gap) y1 = kBottomWorld + 0.6f;
    // What the runner crosses over a drop is drawn as a slab.
    const bool slab = p.kind == PieceKind::Mover || p.kind == PieceKind::Vanish || p.kind == PieceKind::Lift ||
                      p.kind == PieceKind::Bridge || p.kind == PieceKind::Crumble || p.kind == PieceKind::Collapse;
    if (slab) {
      y0 = sp.top - 0.5f;
      y1 = sp.top;
    }
    PieceLook c = pieceLook(p.kind, look);
    // Mixed with yellow by 55% rather than replaced, so the kind's colour can still be made out.
    if (static_cast<int>(i) == s.selected) c.body = mixed(c.body, sky::Color::rgba(1.0f, 0.95f, 0.4f), 0.55f);
    // The piece the bot could not pass stays red, selected or not.
    if (static_cast<int>(i) == s.blocker) c.body = sky::Color::rgba(0.9f, 0.1f, 0.1f);
    std::string label = shortLabel(p);
    // One asterisk for each star: a gap of 2.5 with three stars reads "Gap 2.5 ***".
    if (p.stars) label += (label.empty() ? "" : " ") + std::string(static_cast<std::size_t>(p.stars), '*');
    items.push_back({sp.x0, sp.x1, y0, y1, c, label, static_cast<int>(i)});
  }
  PieceLook finish = plain;
  finish.top = sky::Color::rgba(0.95f, 0.95f, 0.95f);
  // The finish stands level with the last piece's top, or at height 0 when there are no pieces.
  items.push_back({l.finishX0, l.endX, kBottomWorld, l.spans.empty() ? 0.0f : l.spans.back().top, finish,
                   sky::translate("Finish"), -1});

  std::size_t n = 0;
  for (const Item& it : items) {
    // Items out of view use up a block too, so the start is block 0 and piece i is block i + 1 at
    // any scroll.
    sky::SceneObject* o = blockAt(n++);
    if (!o) break;
    float x0 = toX(it.x0), x1 = toX(it.x1);
    const bool visible = x1 > 0.0f && x0 < width;
    o->setActive(visible);
    if (!visible) continue;
    // Cut to the view's sides, since a long piece may begin or end outside it.
    x0 = std::max(x0, 0.0f);
    x1 = std::min(x1, width);
    // At least 6 high, so a thin slab does not shrink to nothing at a low zoom.
    const float y0 = toY(it.y0), y1 = std::max(toY(it.y1), y0 + 6.0f);
    // One unit narrower than its span, which leaves a line between neighbours of the same colour.
    placeRect(*o, x0, y0, x1 - x0 - 1.0f, y1 - y0);
    if (auto* img = o->get<sky::UiImage>()) img->color = it.look.body;
    if (sky::SceneObject* top = o->find("Top")) {
      top->setActive(it.look.hasTop);
      // Placed from the block's bottom-left, which stays put as it resizes.
      const float band = std::min(8.0f, (y1 - y0) * 0.4f);
      // The band is 8 high, or 40% of a low block: a block 10 high gets a band of 4.
      placeRect(*top, 0.0f, y1 - y0 - band, x1 - x0 - 1.0f, band);
      if (auto* img = top->get<sky::UiImage>()) img->color = it.look.top;
    }
    // Clicks and drags read this index, so it must be renewed with each redraw.
    if (auto* p = o->get<EditorPiece>()) p->index = it.piece;
    if (auto* b = o->get<sky::UiButton>()) b->setInteractable(it.piece >= 0);
    // Already in the player's language.
    if (auto* label = o->getInChildren<sky::TextLabel>()) label->setText("{0}", {sky::TextArg::plain(it.label)});
  }
  // Hides the blocks of pieces that are gone since the row was longer.
  for (; n < blockPool_.size(); ++n)
    if (auto* o = blockPool_[n].get()) o->setActive(false);
}

void EditorPiece::onDragBegin(const sky::PointerEvent&) {
  if (index >= 0 && LevelEditor::instance) LevelEditor::instance->select(index);
}

void EditorPiece::onDragMove(const sky::PointerEvent& e) {
  // The start and the finish cannot be moved, so dragging them scrolls the view as dragging the
  // background does.
  if (index < 0) {
    if (LevelEditor::instance) LevelEditor::instance->scrollByPixels(e.delta.x);
    return;
  }
  // Only the picture moves. The design changes in onDragEnd(), through drop(), whose redraw sets
  // the block in its proper place.
  object().translate(sky::Vec3(e.delta.x, 0.0f, 0.0f));
}

void EditorPiece::onDragEnd(const sky::PointerEvent& e) {
  // The pointer's position decides the new place, not the edge of the dragged block.
  if (index >= 0 && LevelEditor::instance) LevelEditor::instance->drop(index, e.position.x);
}

void EditorView::onDragMove(const sky::PointerEvent& e) {
  // Dragging the view itself scrolls the level.
  if (LevelEditor::instance) LevelEditor::instance->scrollByPixels(e.delta.x);
}

}  // namespace skyhop::editor
