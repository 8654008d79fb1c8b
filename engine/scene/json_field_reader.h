// Reads the fields of components and data assets from JSON. A value that
// does not fit is reported with its JSON path and what was expected.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace sky {

class Scene;
class SceneFile;
class SceneFileCache;

namespace scene_detail {

struct FieldFailure {
  std::string path;
  std::string message;
};

// "a number 3", "a text \"abc\"", "a list": what a wrong value was.
std::string describe(const nlohmann::json& v);
std::string pathJoin(const std::string& base, std::string_view key);
std::string pathJoin(const std::string& base, std::size_t i);

// What object paths, templates and layer names in a field resolve against.
struct ReferenceScope {
  Scene& scene;
  SceneFileCache& cache;
  SceneObject* localRoot;  // the root of the template copy being built, if any
  const SceneFile* file;
};

// Reads `value` (at JSON path `path`) into one field of `self`. `scope` is
// nullptr for a data asset, which cannot refer to objects or templates.
std::optional<FieldFailure> readField(const FieldInfo& field, void* self, const nlohmann::json& value, std::string path,
                                      const ReferenceScope* scope);

}  // namespace scene_detail
}  // namespace sky
