// The window options a player picks in the settings panel. Changes take
// effect at once where there is a window and are kept in the player's
// settings file for the next start.
#pragma once

namespace sky {

struct DisplayOptions {
  bool fullscreen = false;
  bool vsync = true;
  int maxFps = 60;  // frames per second at most; 0 = no cap
  bool operator==(const DisplayOptions&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual DisplayOptions options() const = 0;
  // Applies and saves; false (with a logged reason) if they could not be saved.
  virtual bool setOptions(const DisplayOptions& options) = 0;
};

Display& display();

}  // namespace sky
