// What a player chooses to make the game fit them: the language, assists,
// the touch layout and the look. Chosen in the settings panel, effective at
// once and kept in the player's settings file (never in the progress store).
#pragma once

#include <string>

namespace sky {

struct PlayerOptions {
  std::string language = "en";  // a code of languages() in platform/text.h
  // Assists: off by default; a run played with any of them is marked.
  int gameSpeed = 100;  // percent: 50 .. 100 in steps of 10
  bool extraTime = false;  // every level's time limit +50 %
  bool infiniteHearts = false;  // falls cost no heart
  // Controls.
  bool leftHanded = false;  // the on-screen controls mirrored
  int controlSize = 100;  // percent of the on-screen controls: 100 .. 150
  bool holdToRun = false;  // a tap on an arrow keeps running until the next tap
  // Look.
  bool colourSafe = false;  // hazards carry a shape and pattern tell besides their colour
  bool reducedMotion = false;  // no camera shake, no flashes, gentler transitions
  bool largeText = false;  // labels at 125 % where they fit

  bool assisted() const { return gameSpeed < 100 || extraTime || infiniteHearts; }
  bool operator==(const PlayerOptions&) const = default;
};

class PlayerSettings {
 public:
  virtual ~PlayerSettings() = default;
  virtual const PlayerOptions& options() const = 0;
  // Applies (values out of range are brought in) and saves; false, with a
  // logged reason, if they could not be saved.
  virtual bool setOptions(const PlayerOptions& options) = 0;
};

PlayerSettings& playerSettings();

}  // namespace sky
