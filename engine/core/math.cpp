/*
 * Converts between Euler angles in degrees and quaternions, turning about Z first, then X, then Y.
 */
#include "platform/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace sky {

Quat quatFromEulerDeg(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 eulerDegFromQuat(Quat q) {
  // Inverse of quatFromEulerDeg (Y * X * Z order).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With X at 90 or -90 degrees, Y and Z turn about the same axis, so Y takes the whole turn and
    // Z is 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0.0f) deg[i] += 360.0f;
  // A tiny negative such as -0.0001 became 359.9999 above; it reads as 0.
  for (int i = 0; i < 3; ++i)
    if (deg[i] >= 359.9995f) deg[i] = 0.0f;
  return deg;
}

}  // namespace sky
