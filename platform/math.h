// Maths types shared by the game and the runtime: GL conventions, y up,
// the camera looks along -z, side-view play happens in the x-y plane.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Clamp testing the lower bound first: below lo gives lo, otherwise above hi
// gives hi. With lo > hi this differs from std::clamp, and callers rely on it.
inline float clampLoFirst(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

inline float clamp01(float t) { return clampLoFirst(t, 0.0f, 1.0f); }

// a + (b - a) * t with t clamped into [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  const float c = clamp01(t);
  return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
}

// An easing that closes `perFrame` of a gap in each 1/60 s, for a frame of
// `dt` seconds: 1 - (1 - perFrame)^(dt x 60), so that the motion is the same
// at every frame rate. A frame of exactly 1/60 s gives `perFrame` itself.
inline float easeFraction(float perFrame, float dt) {
  const float f = clamp01(perFrame);
  const float frames = dt * 60.0f;
  if (!(frames > 0.0f)) return 0.0f;
  if (std::fabs(frames - 1.0f) < 1e-4f) return f;
  return 1.0f - std::pow(1.0f - f, frames);
}

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual
// editor order), and back.
Quat quatFromEulerDeg(Vec3 degrees);
Vec3 eulerDegFromQuat(Quat q);

}  // namespace sky
