// Playing scene files the player made, and the level bot's check of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class UserLevelHost {
 public:
  virtual ~UserLevelHost() = default;
  // Checks the scene file and, when it builds, opens it at the end of the
  // frame. While it plays the progress store is a scratch store holding
  // only the `carried` keys' values, so nothing a user level does reaches
  // the player's progress or wallet; the real store is back once a scene of
  // the game's own opens. A `replay` input script (hold, down, up lines, as
  // the level bot writes them) plays along, to watch a recorded run. False
  // with the file's first error.
  virtual bool play(const std::string& sceneFile, const std::vector<std::string>& carried, const std::string& replay,
                    std::string* error) = 0;
  // A user scene is the active scene.
  virtual bool playing() const = 0;
  virtual const std::string& playingFile() const = 0;
  // How a user level's run ended: the level reports it, and whoever started
  // the play (the editor) hears it and decides what follows. Without a
  // listener a report does nothing.
  using EndListener = std::function<void(bool won, float seconds)>;
  virtual void setEndListener(EndListener listener) = 0;
  virtual void reportEnd(bool won, float seconds) = 0;
};

UserLevelHost& userLevelHost();

// What the level bot must know about the game it plays. The game gives
// every field; the bot refuses to run with any of them empty.
struct BotRules {
  std::string playerTag;  // the character's tag
  std::string feetChild;  // the character's child whose spot tests for ground
  std::uint32_t groundMask = 0;  // the physics layers that count as ground
  std::string starTag;  // the stars the level counts
  bool complete() const { return !playerTag.empty() && !feetChild.empty() && groundMask != 0 && !starTag.empty(); }
};

// Runs the level bot on a scene file in the background.
class LevelChecker {
 public:
  enum class State { Idle, Running, Won, Lost, Cancelled, Failed };
  struct Status {
    State state = State::Idle;
    float progress = 0.0f;  // 0..1 of the time budget
    float seconds = 0.0f;  // level time played
    float furthestX = 0.0f;  // furthest x the bot stood on
    std::string script;  // Won: the input that beats the level
    std::string error;  // Failed: why
  };
  struct Request {
    std::string sceneFile;
    std::string planText;  // the bot's cues
    BotRules rules;
    std::string winScene, loseScene;
    int seconds = 300;  // level time before the bot gives up
  };
  virtual ~LevelChecker() = default;
  // Starts a check (cancelling one that runs). False with the reason when
  // this build cannot check levels.
  virtual bool start(const Request& request, std::string* error) = 0;
  // Advances the check; call once a frame.
  virtual Status poll() = 0;
  virtual void cancel() = 0;
};

LevelChecker& levelChecker();

}  // namespace sky
