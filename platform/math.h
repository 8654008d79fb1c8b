// Maths types shared by the game and the runtime: GL conventions, y up,
// the camera looks along -z, side-view play happens in the x-y plane.
#pragma once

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

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual
// editor order), and back.
Quat quatFromEulerDeg(Vec3 degrees);
Vec3 eulerDegFromQuat(Quat q);

}  // namespace sky
