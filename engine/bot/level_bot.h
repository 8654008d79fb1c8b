// A reactive bot that plays a level from a plan of position cues, at the
// input stage of each frame, and records what it did as an input script.
//
// A plan: {"cues": [{"x": 12.5, "do": "jump"}, {"x": 15, "do": "double"},
// {"x": 20, "do": "wait", "object": "Level/Mover1", "min": 18.5, "max": 19.5},
// {"x": 30, "do": "pause", "frames": 40}]}. "jump" fires on the first frame
// on ground at or past x, "double" on the first frame in the air at or past x
// (and falling when "falling" is true), "wait" stops until the named
// object's x lies in [min, max], "pause" stops for a number of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/runtime_system.h"

namespace sky {

class SceneObject;

struct BotCue {
  float x = 0.0f;
  std::string action;
  std::string object;
  float min = 0.0f, max = 0.0f;
  int frames = 0;
  bool falling = false;
};

// Parses a plan document. False with "<file>: <field>: reason".
bool parseBotPlan(const std::string& file, const std::string& text, std::vector<BotCue>& cues, std::string* error);

// What the bot needs to know about the game it plays.
struct BotRules {
  std::string playerTag = "Player";
  std::string feetChild = "GroundCheck";
  std::uint32_t groundMask = 1u << 8;
};

class LevelBot final : public RuntimeSystem {
 public:
  LevelBot(std::vector<BotCue> cues, BotRules rules) : cues_(std::move(cues)), rules_(std::move(rules)) {}

  void pollInput(Runtime& rt) override;

  std::string script() const { return out_.str(); }
  float playerX() const { return lastX_; }
  // The furthest x the character has stood on ground at.
  float furthestX() const { return furthestX_; }
  std::size_t cuesDone() const { return next_; }
  std::size_t cueCount() const { return cues_.size(); }

 private:
  SceneObject* findPlayer(Runtime& rt);
  void pressJump();
  void emit(const std::string& line);

  std::vector<BotCue> cues_;
  BotRules rules_;
  std::size_t next_ = 0;
  int pauseLeft_ = 0;
  long frame_ = 0;
  long lastEmit_ = 0;
  float axis_ = 0.0f;
  bool releaseJump_ = false;
  float lastY_ = 0.0f, lastX_ = 0.0f;
  float furthestX_ = -1e9f;
  bool hasLast_ = false;
  std::ostringstream out_;
};

}  // namespace sky
