// The editor's edits of a design, with undo and redo. Every edit keeps the
// design valid: values stay in their ranges, snapped to a tenth.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "game/editor/level_design.h"

namespace skyhop::editor {

enum class Field { Size, Rise, Speed, Stars, Watch };

class DesignHistory {
 public:
  static constexpr std::size_t kMaxUndo = 200;

  DesignHistory() = default;
  explicit DesignHistory(LevelDesign d) : design_(std::move(d)) {}

  const LevelDesign& design() const { return design_; }
  // Starts over with another design (nothing to undo).
  void reset(LevelDesign d);

  // Each returns false (and changes nothing) when the edit is impossible.
  bool insert(std::size_t at, Piece p);
  bool remove(std::size_t i);
  bool duplicate(std::size_t i);  // the copy goes right after it
  bool move(std::size_t from, std::size_t to);  // to: the index it ends at
  bool adjust(std::size_t i, Field f, float delta);
  // The text is cleaned (cleanSignText); empty takes the sign away.
  bool setSign(std::size_t i, std::string_view text);
  bool setTheme(const std::string& theme);
  bool setTimeLimit(int seconds);
  // Records the bot's proof or the player's best (no undo step).
  void setProof(Proof p) { design_.proof = std::move(p); }
  void setBestTime(float t) { design_.bestTime = t; }
  void setName(std::string n) { design_.name = std::move(n); }

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  bool undo();
  bool redo();

 private:
  void push();
  LevelDesign design_;
  std::vector<LevelDesign> undo_, redo_;
};

// Clamps into the field's range and snaps to a tenth.
float snapTenth(float v, Range r);
// A value that must keep at least `least` from zero, stepped by delta.
float skipNearZero(float v, float delta, float least, Range r);
int checkpointCount(const LevelDesign& d);

}  // namespace skyhop::editor
