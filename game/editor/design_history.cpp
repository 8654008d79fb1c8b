/*
 * Edits a level design and keeps whole copies of it for undo and redo. Each edit first checks that
 * it is allowed, then calls push to store the present design, and only then changes it. That order
 * matters: a refused edit returns false and leaves both histories untouched. Undo and redo pass
 * the current design from one list to the other.
 */
#include "game/editor/design_history.h"

#include <algorithm>
#include <cmath>

namespace skyhop::editor {

// Rounding to the nearest tenth keeps repeated small steps from drifting: 2.26 becomes 2.3. The
// limits are applied last, so the result stays in range even when a limit is not itself a tenth.
float snapTenth(float v, Range r) {
  const float s = static_cast<float>(std::round(static_cast<double>(v) * 10.0) / 10.0);
  if (s < r.lo) return r.lo;
  if (s > r.hi) return r.hi;
  return s;
}

void DesignHistory::reset(LevelDesign d) {
  design_ = std::move(d);
  undo_.clear();
  redo_.clear();
}

// Call this before changing design_. The oldest copy goes once kMaxUndo is passed, and a new edit
// discards whatever could have been redone.
void DesignHistory::push() {
  undo_.push_back(design_);
  if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
  redo_.clear();
}

bool DesignHistory::insert(std::size_t at, Piece p) {
  if (at > design_.pieces.size() || design_.pieces.size() >= kMaxPieces) return false;
  push();
  design_.pieces.insert(design_.pieces.begin() + static_cast<std::ptrdiff_t>(at), p);
  return true;
}

bool DesignHistory::remove(std::size_t i) {
  if (i >= design_.pieces.size()) return false;
  push();
  design_.pieces.erase(design_.pieces.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

bool DesignHistory::duplicate(std::size_t i) {
  if (i >= design_.pieces.size()) return false;
  // insert takes the piece by value, so the copy exists before the vector grows and moves its
  // elements.
  return insert(i + 1, design_.pieces[i]);
}

bool DesignHistory::move(std::size_t from, std::size_t to) {
  auto& v = design_.pieces;
  if (from >= v.size() || to >= v.size() || from == to) return false;
  push();
  const Piece p = v[from];
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(from));
  // The target is the index the piece ends at, counted after its removal: moving 0 to 2 in A B C D
  // gives B C A D.
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(to), p);
  return true;
}

bool DesignHistory::adjust(std::size_t i, Field f, float delta) {
  if (i >= design_.pieces.size()) return false;
  Piece p = design_.pieces[i];
  switch (f) {
    case Field::Size:
      // Vanish pieces take whole sizes, all other kinds tenths.
      p.size = p.kind == PieceKind::Vanish ? std::clamp(std::round(p.size + delta), sizeRange(p.kind).lo, sizeRange(p.kind).hi)
                                           : snapTenth(p.size + delta, sizeRange(p.kind));
      break;
    case Field::Rise:
      if (p.kind != PieceKind::Step) return false;
      p.rise = snapTenth(p.rise + delta, riseRange());
      break;
    case Field::Speed:
      if (speedRange(p.kind).hi <= 0.0f) return false;
      p.speed = snapTenth(p.speed + delta, speedRange(p.kind));
      break;
    case Field::Stars:
      // The cast drops the fraction, so a delta of 0.9 adds no star.
      p.stars = std::clamp(p.stars + static_cast<int>(delta), 0, kMaxStars);
      break;
    case Field::Watch:
      if (p.kind != PieceKind::Ground && p.kind != PieceKind::Step) return false;
      p.watch = !p.watch;
      break;
  }
  // A step past a limit can give back the same piece; it then counts as no edit and leaves no undo
  // entry.
  if (p == design_.pieces[i]) return false;
  push();
  design_.pieces[i] = p;
  return true;
}

bool DesignHistory::setTheme(const std::string& theme) {
  if (!knownTheme(theme) || theme == design_.theme) return false;
  push();
  design_.theme = theme;
  return true;
}

bool DesignHistory::setTimeLimit(int seconds) {
  const int s = std::clamp(seconds, kMinTimeLimit, kMaxTimeLimit);
  if (s == design_.timeLimit) return false;
  push();
  design_.timeLimit = s;
  return true;
}

bool DesignHistory::undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(design_));
  design_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

// Needs no size check: push empties redo_, and each undo or redo moves one entry across, so the
// two lists together never exceed kMaxUndo.
bool DesignHistory::redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(design_));
  design_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

}  // namespace skyhop::editor
