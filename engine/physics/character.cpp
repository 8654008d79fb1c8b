// The character body: a capsule moved by sweeps that slide along what they
// hit, with a step-up attempt when a low ledge blocks the way.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky::physics_detail {
namespace {

// Anything solid blocks the capsule except itself and its own object.
bool blocks(const btBroadphaseProxy* proxy, const btCollisionObject* self, const SceneObject* selfObject) {
  const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (co == self) return false;
  const SceneObject* o = PhysicsWorld::objectOf(co);
  return o && o != selfObject;
}

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self = nullptr;
  const SceneObject* selfObject = nullptr;
  btVector3 dir{0, 0, 0};
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, selfObject); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // Surfaces the capsule moves along or away from do not stop it.
    if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    point = r.m_hitPointLocal;  // in world space for convex sweeps
    return r.m_hitFraction;
  }
};

struct SurfaceRay final : btCollisionWorld::ClosestRayResultCallback {
  SurfaceRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  const btCollisionObject* self = nullptr;
  const SceneObject* selfObject = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, selfObject); }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const SceneObject* selfObject = nullptr;
  float depth = 0.0f;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, selfObject); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (-d > depth) {
      depth = -d;
      push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0.0f;
  }
};

struct Hit {
  bool hit = false;
  float dist = 0.0f;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
};

struct MoveFlags {
  bool grounded = false;
  bool blockedSide = false;
};

// Sweeps and slides for one move of one character.
class CharacterMover {
 public:
  CharacterMover(btCollisionWorld& world, ColliderEntry& e, const SceneObject& obj, const CharacterBody& body)
      : world_(world),
        entry_(e),
        obj_(obj),
        skin_(std::max(body.skinWidth, 1e-3f)),
        cosLimit_(std::cos(glm::radians(clampLoFirst(body.slopeLimit, 0.0f, 90.0f)))) {}

  Hit sweep(const btVector3& from, const btVector3& dir, float dist) const {
    Hit h;
    if (dist <= 0.0f) return h;
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(from + dir * dist);
    SweepCallback cb;
    cb.self = entry_.object.get();
    cb.selfObject = &obj_;
    cb.dir = dir;
    world_.convexSweepTest(static_cast<const btConvexShape*>(entry_.shape.get()), a, b, cb);
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.dist = cb.m_closestHitFraction * dist;
    h.normal = cb.normal;
    h.point = cb.point;
    return h;
  }

  // Whether the capsule resting on this hit stands on walkable ground, and
  // the height of that ground. On a ledge's edge the contact normal leans
  // over; the face just past the edge tells.
  bool supports(const Hit& h, const btVector3& heading, float& groundY) const {
    groundY = h.point.y();
    if (h.normal.y() >= cosLimit_) return true;
    const btVector3 probe = h.point + heading * (2.0f * skin_);
    SurfaceRay ray(probe + btVector3(0, 4.0f * skin_, 0), probe - btVector3(0, 4.0f * skin_, 0));
    ray.self = entry_.object.get();
    ray.selfObject = &obj_;
    world_.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit() || ray.m_hitNormalWorld.normalized().y() < cosLimit_) return false;
    groundY = ray.m_hitPointWorld.y();
    return true;
  }

  // Pushes the capsule out of whatever it overlaps (a platform that moved
  // into it, a placement from code).
  void depenetrate(btVector3& pos, MoveFlags& flags) const {
    btRigidBody& self = *entry_.object;
    for (int iter = 0; iter < 4; ++iter) {
      btTransform t = btTransform::getIdentity();
      t.setOrigin(pos);
      self.setWorldTransform(t);
      PenetrationCallback cb;
      cb.self = &self;
      cb.selfObject = &obj_;
      world_.contactTest(&self, cb);
      if (cb.depth <= 1e-4f || cb.push.length2() < 1e-12f) break;
      const btVector3 n = cb.push.normalized();
      pos += n * (cb.depth + skin_);
      if (n.y() >= cosLimit_) flags.grounded = true;
    }
  }

  // Moves along `motion`, sliding along the surfaces hit, in a few passes.
  void slide(btVector3& pos, btVector3 motion, MoveFlags& flags) const {
    btVector3 planes[5];
    int planeCount = 0;
    for (int iter = 0; iter < 5; ++iter) {
      const float len = motion.length();
      if (len < 1e-6f) break;
      const btVector3 dir = motion / len;
      // Look a little further than the move so that touching counts.
      const Hit h = sweep(pos, dir, len + 2.0f * skin_);
      if (!h.hit) {
        pos += motion;
        break;
      }
      const btVector3& n = h.normal;
      const float advance = std::min(h.dist, len);
      pos += dir * advance;
      const float gap = (h.dist - advance) * -dir.dot(n);
      if (gap < skin_) pos += n * (skin_ - gap);
      btVector3 left = dir * (len - advance);
      btVector3 plane = n;
      if (n.y() >= cosLimit_) {
        // Walkable: what pushed down is spent; sideways motion follows the slope.
        flags.grounded = true;
        if (left.y() < 0.0f) left.setY(0.0f);
        const float dn = left.dot(n);
        if (dn < 0.0f) left -= n * dn;
      } else if (n.y() < -1e-3f) {
        const float dn = left.dot(n);
        if (dn < 0.0f) left -= n * dn;
      } else {
        // A wall or a slope too steep: slide along it, but never up it.
        flags.blockedSide = true;
        const float dn = left.dot(n);
        btVector3 along = dn < 0.0f ? left - n * dn : left;
        if (along.y() > 1e-6f && along.y() > left.y()) {
          btVector3 flat(n.x(), 0.0f, n.z());
          if (flat.length2() > 1e-8f) {
            flat.normalize();
            plane = flat;
            const float df = left.dot(flat);
            along = df < 0.0f ? left - flat * df : left;
          }
        }
        left = along;
      }
      // Caught between two surfaces: follow their crease, or stop.
      for (int k = 0; k < planeCount; ++k) {
        if (left.dot(planes[k]) >= -1e-6f) continue;
        btVector3 crease = planes[k].cross(plane);
        if (crease.length2() < 1e-10f) {
          left.setZero();
        } else {
          crease.normalize();
          left = crease * left.dot(crease);
        }
        break;
      }
      if (planeCount < 5) planes[planeCount++] = plane;
      motion = left;
    }
  }

  float skin() const { return skin_; }
  float cosLimit() const { return cosLimit_; }

 private:
  btCollisionWorld& world_;
  ColliderEntry& entry_;
  const SceneObject& obj_;
  float skin_;
  float cosLimit_;
};

}  // namespace

void PhysicsWorld::moveCharacter(ColliderEntry& e, CharacterBody& body, Vec3 displacement) {
  SceneObject& obj = body.object();
  if (!body.enabled() || !obj.activeInHierarchy() || obj.destroyPending()) return;
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
    logWarning("CharacterBody.move: ignored a displacement that is not a finite number on '" + obj.path() + "'");
    return;
  }
  sync();
  if (e.role != Role::Character || !world_) return;

  const CharacterMover mover(*world_, e, obj, body);
  const Vec3 startObject = obj.position();
  btVector3 start = bt(startObject + body.center);
  MoveFlags flags;
  mover.depenetrate(start, flags);

  const btVector3 motion = bt(displacement);
  btVector3 pos = start;
  mover.slide(pos, motion, flags);

  // A ledge in the way: try to step over it (up, across, down) and keep the
  // result if it got further.
  const btVector3 across(motion.x(), 0.0f, motion.z());
  const float stepOffset = std::min(body.stepOffset, body.height);
  if (stepOffset > 0.0f && flags.blockedSide && (Access::grounded(body) || flags.grounded) &&
      across.length2() > 1e-10f) {
    const btVector3 up(0, 1, 0);
    btVector3 p = start;
    const Hit hu = mover.sweep(p, up, stepOffset + 2.0f * mover.skin());
    const float climbed = hu.hit ? std::clamp(hu.dist - mover.skin(), 0.0f, stepOffset) : stepOffset;
    p += up * climbed;
    MoveFlags stepFlags;
    mover.slide(p, across, stepFlags);
    const float down = climbed + std::max(0.0f, -motion.y());
    const Hit hd = mover.sweep(p, -up, down + 2.0f * mover.skin());
    const btVector3 heading = across.normalized();
    const float feetY = start.y() - std::max(0.5f * body.height, body.radius);
    float groundY = 0.0f;
    if (hd.hit && mover.supports(hd, heading, groundY) && groundY <= feetY + stepOffset + mover.skin()) {
      const float advance = std::min(hd.dist, down);
      p -= up * advance;
      const float gap = (hd.dist - advance) * hd.normal.y();
      if (gap < mover.skin()) p += hd.normal * (mover.skin() - gap);
      if ((p - start).dot(heading) > (pos - start).dot(heading) + 1e-4f) {
        pos = p;
        flags.grounded = true;
        flags.blockedSide = stepFlags.blockedSide;
      }
    }
  }

  obj.setPosition(vec(pos) - body.center);
  place(e, true);
  Access::grounded(body) = flags.grounded;
  const float dt = gameClock().deltaTime();
  Access::velocity(body) = dt > 0.0f ? (obj.position() - startObject) / dt : Vec3(0.0f);
}

}  // namespace sky::physics_detail
