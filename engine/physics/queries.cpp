// Overlap and ray queries. Trigger volumes never count: they are not in the
// Bullet world, and the 2D ray skips them.
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace sky::physics_detail {
namespace {

// Tells whether a sphere touches something solid and finds the nearest hit of a ray, in 3D or in
// the x-y plane. The 3D queries call sync first, so scene changes since the last step count, then
// give Bullet a callback that filters by layer through onLayers and collects the result. The 2D
// ray does without sync and Bullet: it walks colliders_ and reads the components directly.
// Positions that are not finite and directions of zero length give false, and out is written only
// on a hit.
bool onLayers(const btBroadphaseProxy* proxy, LayerMask mask) {
  const SceneObject* o = PhysicsWorld::objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return o && mask.contains(o->layer());
}

struct SphereTest final : btCollisionWorld::ContactResultCallback {
  LayerMask mask;
  bool hit = false;
  // One hit settles the answer, so the remaining candidates are turned away after it.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return !hit && onLayers(proxy, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet also reports points that are close but still apart: a distance of 0.01 is no hit, 0
    // or less is.
    if (cp.getDistance() <= 0.0f) hit = true;
    return 0.0f;
  }
};

struct RayTest final : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  btVector3 normal{0, 0, 0};
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return onLayers(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // The fraction starts at 1 and shrinks with each accepted hit: after one at 0.5, another at
    // 0.7 is dropped.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a compound shape Bullet puts the child's index into m_triangleIndex; colliderOf turns it
    // into the part that was hit.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool PhysicsWorld::overlapsSphere(Vec3 center, float radius, LayerMask mask) {
  sync();
  // Written as a negated comparison so that a NaN radius fails too.
  if (!world_ || !finite(center) || !(radius >= 0.0f)) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform t = btTransform::getIdentity();
  t.setOrigin(bt(center));
  probe.setWorldTransform(t);
  SphereTest test;
  test.mask = mask;
  // The probe is never added to the world, so it can live on the stack.
  world_->contactTest(&probe, test);
  return test.hit;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, physics::RayHit* out) {
  sync();
  const float dl = glm::length(direction);
  if (!world_ || !finite(origin) || !finite(direction) || !(dl > 0.0f) || !(maxDistance > 0.0f)) return false;
  const Vec3 dir = direction / dl;
  // An endless ray ends just past the farthest corner of the world, which
  // keeps the hit fraction precise.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  float reach = 0.0f;
  // The three bits of i pick the low or high side per axis: 5 is high x, low y, high z.
  for (int i = 0; i < 8; ++i) {
    const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    reach = std::max(reach, (corner - bt(origin)).length());
  }
  // With an infinite maxDistance and the farthest corner 50 away, the ray is 51 long.
  const float len = std::min(maxDistance, reach + 1.0f);
  const btVector3 from = bt(origin), to = bt(origin + dir * len);
  RayTest test;
  test.mask = mask;
  world_->rayTest(from, to, test);
  if (!test.hasHit()) return false;
  if (out) {
    out->collider = colliderOf(test.m_collisionObject, test.child);
    out->distance = test.m_closestHitFraction * len;
    out->point = origin + dir * out->distance;
    out->normal = test.normal.length2() > 0.0f ? vec(test.normal.normalized()) : -dir;
  }
  return true;
}

// Brings the ray into each box's own frame, clips it against the two pairs of sides, and keeps the
// nearest entry point.
bool PhysicsWorld::raycast2D(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask, physics::RayHit2D* out) {
  const float dl = glm::length(direction);
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
      !std::isfinite(direction.y) || !(dl > 0.0f) || !(maxDistance >= 0.0f))
    return false;
  const Vec2 d = direction / dl;
  bool found = false;
  float best = maxDistance;
  physics::RayHit2D hit;
  for (const auto& ep : colliders_) {
    const ColliderEntry& e = *ep;
    // Removed entries stay in the list until the next sync, so comp can be null here.
    if (!e.comp || e.kind != ColliderShape::Box2D) continue;
    const auto& box = static_cast<const BoxCollider2D&>(*e.comp);
    const SceneObject& o = box.object();
    if (!box.enabled() || !o.activeInHierarchy() || o.destroyPending() || box.isTrigger || !mask.contains(o.layer()))
      continue;
    // The object's placement restricted to the x-y plane: p = A * local + t.
    const Mat4& m = o.worldMatrix();
    const float a00 = m[0][0], a10 = m[0][1], a01 = m[1][0], a11 = m[1][1];
    const float det = a00 * a11 - a01 * a10;
    // A box scaled to nothing or seen edge-on in this plane has no inverse and cannot be hit.
    if (!(std::abs(det) > 1e-12f)) continue;
    const float i00 = a11 / det, i01 = -a01 / det, i10 = -a10 / det, i11 = a00 / det;
    const Vec2 rel = origin - Vec2(m[3][0], m[3][1]);
    const Vec2 ol(i00 * rel.x + i01 * rel.y, i10 * rel.x + i11 * rel.y);
    // Left unnormalized on purpose of scale: with x scaled by 2, direction (1, 0) becomes (0.5,
    // 0), so 2.5 local units to a side give t = 5, the world distance.
    const Vec2 dlocal(i00 * d.x + i01 * d.y, i10 * d.x + i11 * d.y);
    const Vec2 half = glm::abs(box.size) * 0.5f;
    const Vec2 lo = box.offset - half, hi = box.offset + half;
    // Slabs in the box's own frame; the ray parameter is the world distance.
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0.0f;
    bool miss = false;
    for (int axis = 0; axis < 2 && !miss; ++axis) {
      // A ray parallel to this pair of sides never crosses them; it is either between them all
      // along or misses.
      if (std::abs(dlocal[axis]) < 1e-12f) {
        if (ol[axis] < lo[axis] || ol[axis] > hi[axis]) miss = true;
        continue;
      }
      float t1 = (lo[axis] - ol[axis]) / dlocal[axis];
      float t2 = (hi[axis] - ol[axis]) / dlocal[axis];
      float sign = -1.0f;  // entering through the low face
      if (t1 > t2) {
        std::swap(t1, t2);
        sign = 1.0f;
      }
      if (t1 > tEnter) {
        tEnter = t1;
        enterAxis = axis;
        enterSign = sign;
      }
      tExit = std::min(tExit, t2);
    }
    // Either the ray leaves one pair of sides before it enters the other, or the whole box lies
    // behind the origin.
    if (miss || tExit < tEnter || tExit < 0.0f) continue;
    // An origin inside the box has a negative tEnter and counts as a hit at distance 0.
    const float t = std::max(tEnter, 0.0f);
    // On equal distances the collider registered first wins.
    if (t > best || (found && t == best)) continue;
    found = true;
    best = t;
    hit.collider = e.comp;
    hit.distance = t;
    hit.point = origin + d * t;
    if (tEnter > 0.0f && enterAxis >= 0) {
      // Face normal through the inverse transpose of A.
      const Vec2 nl = enterAxis == 0 ? Vec2(enterSign, 0.0f) : Vec2(0.0f, enterSign);
      const Vec2 nw(i00 * nl.x + i10 * nl.y, i01 * nl.x + i11 * nl.y);
      hit.normal = glm::length(nw) > 0.0f ? glm::normalize(nw) : -d;
    } else {
      // Starting inside or on the box crosses no face, so the normal faces back along the ray.
      hit.normal = -d;
    }
  }
  if (found && out) *out = hit;
  return found;
}

}  // namespace sky::physics_detail
