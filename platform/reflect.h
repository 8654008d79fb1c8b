// Reflected component and data types: one list of fields per type, used by
// the scene loader to set fields from scene files and to word its errors,
// and a list of operations that buttons in scene files can be bound to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/data_asset.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace sky {

struct TypeInfo;
struct OpInfo;

// A component operation bound in a scene file, with an optional argument.
struct OpBinding {
  Ref<Component> target;
  const OpInfo* op = nullptr;
  int arg = 0;
  // Calls the operation if its target still exists.
  void invoke() const;
};

// Reads one field value from a scene or data file. Every read either
// returns a value of the asked type or fails with what was expected.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual std::int32_t readInt() = 0;
  virtual float readFloat() = 0;
  virtual bool readBool() = 0;
  virtual std::string readString() = 0;
  virtual Vec2 readVec2() = 0;
  virtual Vec3 readVec3() = 0;
  virtual Color readColor() = 0;
  // Object path; nullptr for JSON null.
  virtual SceneObject* readObject() = 0;
  // Object path whose object carries a component of the given type.
  virtual Component* readComponent(std::type_index type, bool (*accepts)(const Component*)) = 0;
  virtual const Template* readTemplate() = 0;
  virtual const DataAsset* readDataAsset(std::type_index type) = 0;
  virtual OpBinding readOp() = 0;
  // A path to a file under assets/ of the given kind ("sound", "music",
  // "picture", "model", ...); checked to exist and to stay inside assets/.
  virtual std::string readAssetPath(std::string_view kind) = 0;
  // A set of physics layers: a bit mask number, or a list of layer names
  // (from the roster) and numbers.
  virtual std::uint32_t readLayerMask() = 0;
  virtual std::size_t listSize() = 0;
  virtual void enterElement(std::size_t index) = 0;
  virtual void leaveElement() = 0;
  [[noreturn]] virtual void fail(std::string_view expected) = 0;
};

// How a field type is read. Specialise for new value types.
template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<std::int32_t> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, std::int32_t& v) { v = r.readInt(); }
};
template <>
struct FieldTraits<float> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, float& v) { v = r.readFloat(); }
};
template <>
struct FieldTraits<bool> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, bool& v) { v = r.readBool(); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, std::string& v) { v = r.readString(); }
};
template <>
struct FieldTraits<Vec2> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Vec2& v) { v = r.readVec2(); }
};
template <>
struct FieldTraits<Vec3> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Vec3& v) { v = r.readVec3(); }
};
template <>
struct FieldTraits<Color> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Color& v) { v = r.readColor(); }
};
// A set of layers, as physics queries take it.
struct LayerMask {
  std::uint32_t bits = 0;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};
template <>
struct FieldTraits<LayerMask> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, LayerMask& v) { v.bits = r.readLayerMask(); }
};
template <>
struct FieldTraits<Ref<SceneObject>> {
  static constexpr bool reference = true;
  static void read(FieldReader& r, Ref<SceneObject>& v) { v = r.readObject(); }
};
template <>
struct FieldTraits<TemplateRef> {
  static constexpr bool reference = true;
  static void read(FieldReader& r, TemplateRef& v) { v.target = r.readTemplate(); }
};
template <>
struct FieldTraits<OpBinding> {
  static constexpr bool reference = true;
  static void read(FieldReader& r, OpBinding& v) { v = r.readOp(); }
};
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr bool reference = true;
  static bool accepts(const Component* c) { return dynamic_cast<const C*>(c) != nullptr; }
  static void read(FieldReader& r, Ref<C>& v) {
    v = static_cast<C*>(r.readComponent(std::type_index(typeid(C)), &accepts));
  }
};
template <class D>
struct FieldTraits<DataRef<D>> {
  static constexpr bool reference = true;
  static void read(FieldReader& r, DataRef<D>& v) {
    v.target = static_cast<const D*>(r.readDataAsset(std::type_index(typeid(D))));
  }
};
template <class U>
struct FieldTraits<std::vector<U>> {
  static constexpr bool reference = FieldTraits<U>::reference;
  static void read(FieldReader& r, std::vector<U>& v) {
    const std::size_t n = r.listSize();
    v.clear();
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      r.enterElement(i);
      FieldTraits<U>::read(r, v[i]);
      r.leaveElement();
    }
  }
};

struct FieldInfo {
  std::string name;
  bool reference = false;  // references must be present unless optional
  bool optional = false;
  std::function<void(void* self, FieldReader&)> read;
};

struct OpInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  bool dataAsset = false;
  std::uint32_t hooks = 0;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Components: a new one, not yet on any object; and, if set, what runs
  // once a loader (not code) has put one on its object.
  std::function<std::unique_ptr<Component>()> make;
  std::function<void(Component&)> attached;
  std::function<void*(Component*)> componentSelf;
  // Data assets.
  std::function<std::unique_ptr<DataAsset>()> makeAsset;
  std::function<void*(DataAsset*)> assetSelf;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  template <class M>
  TypeBuilder& field(const char* name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.reference = FieldTraits<M>::reference;
    f.read = [member](void* self, FieldReader& r) { FieldTraits<M>::read(r, static_cast<T*>(self)->*member); };
    info_->fields.push_back(std::move(f));
    return *this;
  }
  // A reference field that the component's rules allow to stay unset.
  template <class M>
  TypeBuilder& optionalField(const char* name, M T::*member) {
    field(name, member);
    info_->fields.back().optional = true;
    return *this;
  }
  TypeBuilder& op(const char* name, void (T::*fn)()) {
    info_->ops.push_back({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(const char* name, void (T::*fn)(int)) {
    info_->ops.push_back({name, true, [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); }});
    return *this;
  }

 private:
  TypeInfo* info_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> component(const char* name) {
    TypeInfo& info = add(name, std::type_index(typeid(T)));
    info.hooks = hookMaskOf<T>();
    info.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.componentSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
    return TypeBuilder<T>(info);
  }
  template <class T>
  TypeBuilder<T> dataAsset(const char* name) {
    TypeInfo& info = add(name, std::type_index(typeid(T)));
    info.dataAsset = true;
    info.makeAsset = [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); };
    info.assetSelf = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
    return TypeBuilder<T>(info);
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

 private:
  TypeInfo& add(const char* name, std::type_index type);
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

TypeRegistry& typeRegistry();

// Registers T under `name`; a T with `static void describe(TypeBuilder<T>&)`
// adds its fields and operations there.
template <class T>
void registerComponent(TypeRegistry& r, const char* name) {
  auto b = r.component<T>(name);
  if constexpr (requires { T::describe(b); }) T::describe(b);
}
template <class T>
void registerDataAsset(TypeRegistry& r, const char* name) {
  auto b = r.dataAsset<T>(name);
  if constexpr (requires { T::describe(b); }) T::describe(b);
}

// Adds a registered component by type name at run time (as a scene would).
Component* addComponentByName(SceneObject& object, std::string_view typeName);

}  // namespace sky
