// A kept run of a level: the character's placement sampled by run time, so
// that it plays back in step at any frame rate, with what tells whether it
// still fits the level (the level's name and layout fingerprint).
//
// File layout, little-endian, version 1:
//   "SKYRUN" magic, u16 version,
//   u64 layout fingerprint, i32 run time (ms), i32 skin (-1: the scene's own),
//   u8 name length + level name,
//   u8 state count + (u8 length + animation state name) per state,
//   u32 sample count + samples of
//     f32 time, f32 x, f32 y, f32 z, f32 facing (degrees about y),
//     u8 state, f32 time in state, f32 run speed (0..1),
//   u64 FNV-1a of every byte before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/user_files.h"

namespace skyhop::best_run {

inline constexpr std::uint16_t kVersion = 1;
// Runs are kept among the player's files in this folder.
inline constexpr const char* kFolder = "ghosts";
inline constexpr std::size_t kSampleBytes = 7 * 4 + 1;
// What fits in a player's file (about 20 minutes of running).
inline constexpr std::uint32_t kMaxSamples =
    static_cast<std::uint32_t>((sky::UserFiles::kMaxFileBytes - 4096) / kSampleBytes);

struct Sample {
  float t = 0.0f;
  sky::Vec3 position{0.0f};
  float facing = 0.0f;
  std::uint8_t state = 0;
  float stateTime = 0.0f;
  float speed = 0.0f;
};

struct Run {
  std::string level;
  std::uint64_t fingerprint = 0;
  std::int32_t timeMs = 0;
  std::int32_t skin = -1;
  std::vector<std::string> states;
  std::vector<Sample> samples;
};

std::string encode(const Run& run);
// False with a one-line reason (which field, what was wrong).
bool decode(std::string_view bytes, Run& out, std::string* why);

// The file name of a level's run in kFolder ("Level07.run").
std::string fileFor(std::string_view level);

// The placement at a run time, between the two samples around it.
struct Pose {
  sky::Vec3 position{0.0f};
  float facing = 0.0f;
  int state = 0;
  float stateTime = 0.0f;
  float speed = 0.0f;
};

// Walks a run forward in time; each step costs O(1) on average.
class Cursor {
 public:
  // A jump between two samples farther than this is a teleport (a respawn),
  // shown at once rather than slid through.
  static constexpr float kTeleport = 1.5f;

  explicit Cursor(const std::vector<Sample>& samples) : samples_(&samples) {}
  // t must not go back in time between calls.
  Pose at(float t);
  bool ended(float t) const { return samples_->empty() || t >= samples_->back().t; }

 private:
  const std::vector<Sample>* samples_;
  std::size_t i_ = 0;
};

}  // namespace skyhop::best_run
