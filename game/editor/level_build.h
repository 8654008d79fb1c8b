// Makes the playable scene and the bot's plan from a design, the way the
// shipped levels are made from their segments.
#pragma once

#include <string>
#include <vector>

#include "game/editor/level_design.h"

namespace skyhop::editor {

// Where a piece lies along x and the height of the path over it.
struct PieceSpan {
  float x0 = 0.0f, x1 = 0.0f;
  float top = 0.0f;
};

struct LevelLayout {
  std::vector<PieceSpan> spans;  // one per piece
  float startX1 = 0.0f;  // right edge of the start area
  float finishX0 = 0.0f;  // left edge of the finish area
  float endX = 0.0f;
};

// Lays the pieces out without building anything (for the editor's view).
LevelLayout layOut(const LevelDesign& d);

// The shipped level whose lights, sky, music and UI a theme's levels use.
const char* baseSceneFor(const std::string& theme);

// A theme's look as colours (#rrggbb): the materials a level's pieces are
// built of, and the sky, hills and depths of its base scene (from the
// text of baseSceneFor(theme); kept at their defaults where it has none).
struct ThemeLook {
  std::string ground, soil, wall, platform, block;
  std::string skyTop = "#3f8fe0", skyHorizon = "#d6ecff", hills = "#4f8f46", depth = "#35546e";
};
ThemeLook themeLook(const std::string& theme, const std::string& baseScene);

struct BuiltLevel {
  std::string sceneJson;
  std::string planJson;
  LevelLayout layout;
};

// `baseScene` is the text of baseSceneFor(theme). False with the reason
// when the base scene lacks a part the level needs.
bool buildLevel(const LevelDesign& d, const std::string& baseScene, BuiltLevel& out, std::string* error);

// The piece the bot could not pass, from the furthest x it stood on: a gap
// right after the piece under it, else that piece if it is a hazard, else
// the next one. -1 for none.
int blockingPiece(const LevelDesign& d, float furthestX);

// A gap wider, or a step higher, than a double jump reaches (about 5 across
// and 2.4 up): the first such piece's index, or -1.
inline constexpr float kDoubleJumpSpan = 5.0f;
inline constexpr float kDoubleJumpRise = 2.4f;
int beyondReach(const LevelDesign& d);

// A time limit fair to players from the bot's winning time: 1.5 times it
// plus 10 s, rounded up to 5 s (as the shipped levels are timed).
int fairTimeLimit(float botSeconds);

}  // namespace skyhop::editor
