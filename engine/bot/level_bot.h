// A reactive bot that plays a level from a plan of position cues, at the
// input stage of each frame, and records what it did as an input script.
//
// A plan: {"cues": [{"x": 12.5, "do": "jump", "land": 15.2}, {"x": 15, "do": "double"},
// {"x": 20, "do": "wait", "object": "Level/Mover1", "axis": "x", "min": 18.5, "max": 19.5, "fresh": 0.3},
// {"x": 30, "do": "pause", "frames": 40}], "stars": [...]}. "cues" is the
// main route; "stars", where a plan has it, also takes the optional routes
// and should collect every star. "jump" fires on the first frame on ground
// at or past x, "double" on the first frame in the air at or past x (and
// falling when "falling" is true), "wait" stops until the named object's x
// (or y, with "axis": "y"; or its turn about the up axis in degrees folded
// into [0, 180), with "axis": "yaw", for a spinner's arm) lies in [min, max] (with "fresh", also having
// come to rest there, arriving, at most that many seconds ago; with
// "still", having stood still at least that many seconds, so that a replay a
// frame off leaves a platform at rest as the bot did), "pause"
// stops for a number of frames. Other fields ("hazard", "pace") are notes
// for the tools and tests that read plans. Jumps and double jumps wait for the
// character to settle on ground or in the air (kSettleFrames). A cue with "land" names the edge its jump
// is for: the bot measures how far past it the character came down.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "platform/user_level.h"

namespace sky {

class SceneObject;

struct BotCue {
  float x = 0.0f;
  std::string action;
  std::string object;
  float min = 0.0f, max = 0.0f;
  int frames = 0;
  bool falling = false;
  bool alongY = false;
  bool yaw = false;
  float fresh = 0.0f;
  float still = 0.0f;
  bool hasLand = false;
  float land = 0.0f;
};

// Parses a plan document's route ("cues" for the main route, "stars" for
// the one that takes every star). False with "<file>: <field>: reason".
bool parseBotPlan(const std::string& file, const std::string& text, std::vector<BotCue>& cues, std::string* error,
                  const std::string& route = "cues");

class LevelBot final : public RuntimeSystem {
 public:
  // A jump waits until the character has stood this many frames, a double
  // jump until it has been in the air as long, so that the script still
  // presses on ground (or in the air) when a replay at another frame rate
  // lands a moment later.
  static constexpr int kSettleFrames = 4;

  // `traceEvery`: frames between position lines on standard error; 0 for none.
  LevelBot(std::vector<BotCue> cues, BotRules rules, int traceEvery = 0)
      : cues_(std::move(cues)), rules_(std::move(rules)), traceEvery_(traceEvery) {}

  void pollInput(Runtime& rt) override;

  std::string script() const { return out_.str(); }
  float playerX() const { return lastX_; }
  // The furthest x the character has stood on ground at.
  float furthestX() const { return furthestX_; }
  std::size_t cuesDone() const { return next_; }
  std::size_t cueCount() const { return cues_.size(); }
  int starsTotal() const { return starsTotal_; }
  int starsTaken() const { return starsTotal_ < 0 ? 0 : starsTotal_ - starsLeft_; }
  // Times the character was put back at a checkpoint, and where it was
  // before the first time.
  int falls() const { return falls_; }
  float firstFallX() const { return firstFall_; }
  // Smallest landing margin seen; NaN when no measured jump landed.
  float minMargin() const { return std::isfinite(minMargin_) ? minMargin_ : std::nanf(""); }

 private:
  SceneObject* findPlayer(Runtime& rt);
  void countStars(Runtime& rt);
  bool isFresh(const BotCue& c, float at);
  void watchLanding(const BotCue& c);
  void pressJump();
  void emit(const std::string& line);

  std::vector<BotCue> cues_;
  BotRules rules_;
  int traceEvery_ = 0;
  std::size_t next_ = 0;
  int pauseLeft_ = 0;
  long frame_ = 0;
  long lastEmit_ = 0;
  float axis_ = 0.0f;
  bool releaseJump_ = false;
  float lastY_ = 0.0f, lastX_ = 0.0f;
  float furthestX_ = -1e9f;
  bool hasLast_ = false;
  float lastPX_ = 0.0f;
  int starsTotal_ = -1, starsLeft_ = 0;
  int falls_ = 0;
  float firstFall_ = 0.0f;
  bool pendingLand_ = false, airborne_ = false;
  float landAt_ = 0.0f;
  float minMargin_ = INFINITY;
  std::size_t waitCue_ = static_cast<std::size_t>(-1);
  float waitLast_ = 0.0f;
  long sinceMove_ = 0;
  bool arriving_ = false;
  int groundRun_ = 0, airRun_ = 0;
  std::ostringstream out_;
};

}  // namespace sky
