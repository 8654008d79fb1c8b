// Conversions between the game's maths types and Bullet's.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math.h"
#include "platform/scene_object.h"

namespace sky::physics_detail {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// World placement of an object without its scale (shapes carry the scale).
inline btTransform transformOf(const SceneObject& o) { return btTransform(bt(o.rotation()), bt(o.position())); }

}  // namespace sky::physics_detail
