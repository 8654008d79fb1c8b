/*
 * Holds the descriptions of types and finds them by name or C++ type, then uses them to put
 * components on objects and to call their operations. Lookups are linear scans that return nullptr
 * when nothing matches. Each description has its own allocation, so a reference from add stays
 * valid while the registry grows.
 */
#include "platform/reflect.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/component_access.h"
#include "platform/log.h"

namespace sky {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Name and type must both be new, or both match one entry, which is then reset in place. A match
// on just one of them aborts, as lookups would become ambiguous.
TypeInfo& TypeRegistry::add(const char* name, std::type_index type) {
  for (auto& t : types_) {
    if (t->name == name || t->type == type) {
      // Registering the same type twice (for example by two test fixtures)
      // starts its description afresh.
      if (t->name == name && t->type == type) {
        // Components made earlier keep pointing at this name's characters,
        // so the name string itself is kept as it is.
        std::string keep = std::move(t->name);
        *t = TypeInfo{};
        t->name = std::move(keep);
        t->type = type;
        return *t;
      }
      std::fprintf(stderr, "type registry: '%s' clashes with registered '%s'\n", name, t->name.c_str());
      std::abort();
    }
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  types_.push_back(std::move(info));
  return *types_.back();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  for (const auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

TypeRegistry& typeRegistry() {
  static TypeRegistry r;
  return r;
}

void OpBinding::invoke() const {
  // An unset operation or a target that is gone makes this a no-op.
  if (!op) return;
  if (Component* c = target.get()) op->call(*c, arg);
}

Component* addComponentByName(SceneObject& object, std::string_view typeName) {
  const TypeInfo* t = typeRegistry().find(typeName);
  if (!t || t->dataAsset) {
    logWarning("addComponentByName: no component type '" + std::string(typeName) + "'");
    return nullptr;
  }
  // Attached first, so that onCreate can already reach its object.
  Component* c = ObjectAccess::attach(object, *t);
  ObjectAccess::createNow(object, *c);
  return c;
}

}  // namespace sky
