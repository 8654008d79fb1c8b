/*
 * Applies edits to one current level design and keeps whole copies of earlier and undone designs
 * for undo and redo. An edit first checks that it is allowed, then calls push to store the design
 * as it was, and then changes it, so a refused edit leaves both stacks alone. A new edit empties
 * the redo stack, while undo and redo pass designs from one stack to the other.
 */
#include "game/editor/design_history.h"

#include <algorithm>
#include <cmath>

namespace skyhop::editor {

// Rounds first and clamps last: 1.26 becomes 1.3, but a result past a limit becomes that limit,
// even one that is no whole tenth.
float snapTenth(float v, Range r) {
  const float s = static_cast<float>(std::round(static_cast<double>(v) * 10.0) / 10.0);
  if (s < r.lo) return r.lo;
  if (s > r.hi) return r.hi;
  return s;
}

// With a least of 0.5, stepping 0.5 down by 0.1 gives 0.4, which jumps to -0.5. If the range
// excludes -0.5, the result is 0.5 again and adjust sees no change. A least of 0 turns the rule
// off.
float skipNearZero(float v, float delta, float least, Range r) {
  if (least <= 0.0f || std::abs(v) >= least) return v;
  // Stepping across zero lands on the other side's least value.
  const float to = delta > 0.0f ? least : -least;
  return to < r.lo || to > r.hi ? (delta > 0.0f ? -least : least) : to;
}

int checkpointCount(const LevelDesign& d) {
  return static_cast<int>(
      std::count_if(d.pieces.begin(), d.pieces.end(), [](const Piece& p) { return p.kind == PieceKind::Checkpoint; }));
}

void DesignHistory::reset(LevelDesign d) {
  design_ = std::move(d);
  undo_.clear();
  redo_.clear();
}

void DesignHistory::push() {
  undo_.push_back(design_);
  if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
  redo_.clear();
}

bool DesignHistory::insert(std::size_t at, Piece p) {
  if (at > design_.pieces.size() || design_.pieces.size() >= kMaxPieces) return false;
  if (p.kind == PieceKind::Checkpoint && checkpointCount(design_) >= kMaxCheckpoints) return false;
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
  // The index counts after the removal: moving 0 to 2 in A B C gives B C A.
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(to), p);
  return true;
}

bool DesignHistory::adjust(std::size_t i, Field f, float delta) {
  if (i >= design_.pieces.size()) return false;
  Piece p = design_.pieces[i];
  switch (f) {
    case Field::Size:
      // A counted size moves by one whole unit whatever the size of delta; 0.1 turns 3 into 4.
      p.size = countedSize(p.kind) ? std::clamp(std::round(p.size + (delta > 0.0f ? 1.0f : -1.0f)),
                                                sizeRange(p.kind).lo, sizeRange(p.kind).hi)
                                   : snapTenth(p.size + delta, sizeRange(p.kind));
      break;
    case Field::Rise:
      if (!hasRise(p.kind)) return false;
      p.rise = skipNearZero(snapTenth(p.rise + delta, riseRange(p.kind)), delta, leastMagnitude(p.kind, false),
                            riseRange(p.kind));
      break;
    case Field::Speed:
      if (!hasSpeed(p.kind)) return false;
      p.speed = skipNearZero(snapTenth(p.speed + delta, speedEditRange(p.kind)), delta, leastMagnitude(p.kind, true),
                             speedEditRange(p.kind));
      break;
    // The cast drops the fraction, so a delta of 0.5 adds no star.
    case Field::Stars: p.stars = std::clamp(p.stars + static_cast<int>(delta), 0, kMaxStars); break;
    case Field::Watch:
      if (!hasWatch(p.kind)) return false;
      p.watch = !p.watch;
      break;
  }
  // A value already at its limit comes back unchanged, and must not cost an undo step.
  if (p == design_.pieces[i]) return false;
  push();
  design_.pieces[i] = p;
  return true;
}

bool DesignHistory::setSign(std::size_t i, std::string_view text) {
  if (i >= design_.pieces.size()) return false;
  // Compared after cleaning, so text that differs just in what cleaning removes is no edit.
  std::string clean = cleanSignText(text);
  if (clean == design_.pieces[i].sign) return false;
  push();
  design_.pieces[i].sign = std::move(clean);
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

bool DesignHistory::redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(design_));
  design_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

}  // namespace skyhop::editor
