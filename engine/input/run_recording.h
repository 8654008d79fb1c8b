// The recording of one scene's run and the system that makes it.
//
// The text is an input script (frame-count waits, as --record writes) with
// comment lines before it that hold what the script alone cannot: the
// clock the scene opened at and the scaled delta of every frame, so that a
// window's varying frames replay exactly:
//
//   # skyhop run 1
//   # scene Level01 1
//   # clock FRAMES SCALED UNSCALED        (seconds as hexadecimal floats)
//   # dt 16667 16666*3 0*40 0x1.111112p-6*120 ...
//   scene Level01
//   +12 hold Horizontal 1
//
// A delta is whole microseconds when that is exact, else a hexadecimal
// float; "*N" repeats it N times.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "platform/run_recording.h"

namespace sky {

class InputRecorder;

struct RunRecording {
  std::string scene;
  int buildIndex = -1;
  std::int64_t startFrame = 0;
  double startScaled = 0.0;
  double startUnscaled = 0.0;
  std::vector<float> deltas;
  std::string script;  // the whole text: the header lines are comments
};

inline constexpr std::size_t kMaxRecordingBytes = 4u << 20;
// The scene name a player-made level's run is recorded under (index -1).
inline constexpr const char* kUserLevelScene = "user-level";
inline constexpr std::size_t kMaxRecordedFrames = 1u << 20;

bool isRunRecording(std::string_view text);
// nullopt with "<file>: <reason>" (the line and what is wrong).
std::optional<RunRecording> parseRunRecording(std::string_view text, const std::string& file, std::string* error);

// Records the active scene's run; when a scene is left its recording
// becomes lastSceneRun().
class RunRecorder final : public RuntimeSystem {
 public:
  RunRecorder();
  ~RunRecorder() override;

  void sceneActivated(Runtime& rt, Scene& s) override;
  void afterLateFrame(Runtime& rt) override;

  // The active scene's recording so far.
  std::string current() const;

 private:
  void flushDelta();
  void finishScene();

  std::unique_ptr<InputRecorder> input_;
  std::string scene_;
  int buildIndex_ = -1;
  std::string header_;
  std::string deltas_;
  int deltaTokens_ = 0;
  float last_ = 0.0f;
  std::int64_t repeat_ = 0;
  std::size_t frames_ = 0;
  bool recording_ = false;
  bool tooLong_ = false;
};

// Plays a recording's deltas as the run's frame times; the run ends after
// the last recorded frame.
class RecordedFrames final : public RuntimeSystem, public FrameTimer {
 public:
  explicit RecordedFrames(std::vector<float> deltas) : deltas_(std::move(deltas)) {}
  float nextFrameDelta() override;
  bool deltasScaled() const override { return true; }
  void afterLateFrame(Runtime& rt) override;

 private:
  std::vector<float> deltas_;
  std::size_t next_ = 0;
};

}  // namespace sky
