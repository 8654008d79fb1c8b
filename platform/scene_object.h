// Scene graph nodes. Objects are owned by their scene; hold them through
// Ref<SceneObject> when they may be destroyed while you keep the reference.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sky {

class Scene;
class Template;

class SceneObject : public Tracked {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();

  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // Placement. World values compose the parents' placements.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  Vec3 eulerAngles() const;  // world, degrees
  void setEulerAngles(Vec3 degrees);  // world, degrees
  const Mat4& worldMatrix() const;
  Vec3 right() const;
  Vec3 up() const;
  Vec3 forward() const;

  // Rotate about the object's own axes by Euler angles in degrees.
  void rotate(Vec3 degrees);
  // Move along the object's own axes.
  void translate(Vec3 delta);

  // Bumped whenever the world placement changes (own or a parent's change).
  std::uint64_t placementVersion() const { return placementVersion_; }

  SceneObject* parent() const { return parent_; }
  // Attach to (or, with nullptr, detach from) a parent keeping the world
  // placement when keepWorld is set.
  void setParent(SceneObject* parent, bool keepWorld = true);
  std::span<SceneObject* const> children() const { return children_; }
  // Child by relative path "A/B/C", or nullptr.
  SceneObject* find(std::string_view path) const;
  // "Root/Child/Leaf" from the scene root.
  std::string path() const;

  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void getAllInChildren(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->getAllInChildren<T>(out);
  }
  std::span<const std::unique_ptr<Component>> components() const { return components_; }

  // Adds a component; its creation hook runs at once, its start hook at the
  // beginning of the next frame in which it is switched on and active.
  template <class T>
  T* add() {
    auto* c = attach(std::make_unique<T>(), hookMaskOf<T>(), "");
    createNow(*c);
    return static_cast<T*>(c);
  }

  // Deferred destroy: the object and its subtree get no more hooks from now
  // on and are freed at the end of the frame (or after `delay` scaled
  // seconds). Refs to them read as absent once freed.
  void destroy(float delay = 0.0f);
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  friend struct ObjectAccess;
  Component* attach(std::unique_ptr<Component> c, std::uint32_t hooks, const char* typeName);
  void createNow(Component& c);
  void markDestroyPending();
  void refreshActive(bool parentActive);
  void markPlacementDirty();
  void updateWorld() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool worldDirty_ = true;
  std::uint64_t placementVersion_ = 1;
};

template <class T>
T* Component::get() const {
  return object_->get<T>();
}

// A template (a scene-authored object tree kept for copies made at run time).
// Scene files name templates; components hold them in TemplateRef fields.
struct TemplateRef {
  const Template* target = nullptr;
  explicit operator bool() const { return target != nullptr; }
};

// Copies a template into the active scene at a world position and rotation.
// Returns nullptr (and logs a warning) for an unset template.
SceneObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

// A new empty object in the active scene.
SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

// Object by path from the active scene's root ("Canvas/Pause/Panel"), or nullptr.
SceneObject* findObject(std::string_view path);

// The top-level objects of the scene that `object` belongs to.
std::span<SceneObject* const> sceneRoots(const SceneObject& object);

}  // namespace sky
