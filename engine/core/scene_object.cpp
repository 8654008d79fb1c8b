/*
 * Implements the scene tree's nodes: placement, active state, parenting, lookup and component
 * attachment. Local position, rotation and scale are the stored truth; the world matrix and
 * rotation are caches, which setters mark dirty down the subtree and updateWorld rebuilds on the
 * next read, parents first. Activation also flows downwards and tells the scene when waiting
 * components may start. A component is first attached, then createNow runs its creation hook and
 * queues it for its start.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "platform/log.h"

namespace sky {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An object is active when it and all its ancestors are switched on, so a child left on under a
// parent that is off becomes active again with the parent.
void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now && !activeInHierarchy_) scene_->noteActivation();
  activeInHierarchy_ = now;
  for (auto* c : children_) c->refreshActive(now);
}

void SceneObject::markPlacementDirty() {
  worldDirty_ = true;
  // Counts each change, so the walk does not stop at objects that are already dirty.
  ++placementVersion_;
  for (auto* c : children_) c->markPlacementDirty();
}

void SceneObject::updateWorld() const {
  if (!worldDirty_) return;
  Mat4 local =
      glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->worldMatrix() * local;
    // Kept apart from the matrix, whose columns also carry scale.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

const Mat4& SceneObject::worldMatrix() const {
  updateWorld();
  return world_;
}

void SceneObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markPlacementDirty();
}
void SceneObject::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  markPlacementDirty();
}
void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markPlacementDirty();
}

Vec3 SceneObject::position() const { return Vec3(worldMatrix()[3]); }

Quat SceneObject::rotation() const {
  updateWorld();
  return worldRotation_;
}

void SceneObject::setPosition(Vec3 p) {
  if (parent_) {
    // Under an unrotated, unscaled parent at (5, 0, 0), a world position of (7, 0, 0) is stored as
    // (2, 0, 0).
    localPosition_ = Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(p, 1.0f));
  } else {
    localPosition_ = p;
  }
  markPlacementDirty();
}

void SceneObject::setRotation(Quat q) {
  // Removes the parent's rotation, so that updateWorld's parent * local product gives q again.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  markPlacementDirty();
}

Vec3 SceneObject::eulerAngles() const { return eulerDegFromQuat(rotation()); }
void SceneObject::setEulerAngles(Vec3 degrees) { setRotation(quatFromEulerDeg(degrees)); }

Vec3 SceneObject::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 SceneObject::up() const { return rotation() * Vec3(0, 1, 0); }
Vec3 SceneObject::forward() const { return rotation() * Vec3(0, 0, 1); }

void SceneObject::rotate(Vec3 degrees) {
  // No turn is no change: renormalising would still nudge the last bits,
  // and a paused level would never stand still.
  if (degrees == Vec3(0.0f)) return;
  // Multiplying on the right turns about the object's own axes.
  localRotation_ = glm::normalize(localRotation_ * quatFromEulerDeg(degrees));
  markPlacementDirty();
}

// The delta follows the object's own axes but not its scale: if its rotation takes +Z to +X, (0,
// 0, 2) moves it 2 along world X.
void SceneObject::translate(Vec3 delta) { setPosition(position() + rotation() * delta); }

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // A loop in the tree would make the recursive walks and the climbs through parent_ endless.
  for (SceneObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      logWarning("setParent: '" + name_ + "' cannot become a child of its own subtree; ignored");
      return;
    }
  }
  if (newParent && &newParent->scene() != scene_) {
    logWarning("setParent: '" + name_ + "' and its new parent are in different scenes; ignored");
    return;
  }
  // Read before relinking, since a stale cache would be rebuilt through parent_.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = Vec3(glm::length(Vec3(worldMatrix()[0])), glm::length(Vec3(worldMatrix()[1])),
                               glm::length(Vec3(worldMatrix()[2])));

  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = newParent;
  (parent_ ? parent_->children_ : scene_->roots_).push_back(this);

  if (keepWorld) {
    Vec3 parentScale(1.0f);
    if (parent_) {
      const Mat4& pm = parent_->worldMatrix();
      parentScale = Vec3(glm::length(Vec3(pm[0])), glm::length(Vec3(pm[1])), glm::length(Vec3(pm[2])));
    }
    // World scale 6 under a parent of scale 2 gives local 3. A parent axis of zero scale gives 0
    // instead of a division by zero.
    for (int i = 0; i < 3; ++i) localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
    worldDirty_ = true;
    setPosition(worldPos);
    setRotation(worldRot);
  } else {
    // The local values stay as they are, so the object moves in the world along with its new
    // parent frame.
    markPlacementDirty();
  }
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Follows the first child of each matching name and does not go back to try a later namesake. An
// empty path gives the object itself.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// Takes ownership without running a hook. The returned pointer outlasts growth of components_,
// which moves the unique_ptrs and not the components.
Component* SceneObject::attach(std::unique_ptr<Component> c, std::uint32_t hooks, const char* typeName) {
  c->object_ = this;
  c->hooks_ = hooks;
  c->typeName_ = typeName;
  components_.push_back(std::move(c));
  return components_.back().get();
}

void SceneObject::createNow(Component& c) {
  if (c.created_) return;
  // Set before the hook, so a nested call for the same component returns at once. Queuing
  // afterwards keeps onStart behind onCreate.
  c.created_ = true;
  c.onCreate();
  scene_->queueStart(c);
}

void SceneObject::markDestroyPending() {
  destroyPending_ = true;
  for (auto* c : children_) c->markDestroyPending();
}

void SceneObject::destroy(float delay) {
  if (destroyPending_) return;
  scene_->scheduleDestroy(*this, delay);
}

SceneObject& createObject(std::string name, SceneObject* parent) {
  // A parent decides the scene, even when another one is active.
  Scene* s = parent ? &parent->scene() : activeScene();
  if (!s) {
    logError("createObject: no active scene");
    std::abort();
  }
  return s->createObject(std::move(name), parent);
}

std::span<SceneObject* const> sceneRoots(const SceneObject& object) { return object.scene().roots(); }

SceneObject* findObject(std::string_view path) {
  Scene* s = activeScene();
  return s ? s->find(path) : nullptr;
}

}  // namespace sky
