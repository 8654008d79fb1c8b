// Scene files: parsing, validation and building objects from JSON.
//
// A scene file:
//   {"uses": ["templates/pickups.json"],        shared template files
//    "objects": [Object, ...],
//    "templates": {"Star": Object, ...}}
// An Object:
//   {"name": "Player", "tag": "Player", "layer": "Player" | 9, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//    "instance": "Star",                         a copy of a template, overridden
//    "components": [{"type": "PlayerController", "speed": 5}, ...],
//    "children": [Object, ...]}
// References are object paths from the scene root ("Canvas/Pause/Panel");
// inside a template they are paths from the template's root object ("."
// is the root itself), so that every copy refers to its own parts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/load_error.h"
#include "platform/scene_object.h"

namespace sky {

class Scene;
class Roster;
class SceneFile;

class Template {
 public:
  std::string name;
  const nlohmann::json* node = nullptr;
  std::string file;
  std::string jsonPath;
  const SceneFile* owner = nullptr;
};

// A parsed file with its templates; kept for the whole run so that
// TemplateRefs stay valid.
class SceneFile {
 public:
  std::string path;
  nlohmann::json doc;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  std::vector<const SceneFile*> uses;
  bool validated = false;
  const Template* findTemplate(std::string_view name) const;
};

// Owns every parsed scene and template file of the run.
class SceneFileCache {
 public:
  explicit SceneFileCache(const Roster* roster) : roster_(roster) {}
  // Parses (once) and checks the file's structure; nullptr with errors.
  const SceneFile* get(const std::string& path, std::vector<LoadError>& errors);
  // Parses text already read (background loads parse off the main thread).
  static std::unique_ptr<SceneFile> parse(const std::string& path, const std::string& text,
                                          std::vector<LoadError>& errors);
  void adopt(std::unique_ptr<SceneFile> file);
  bool has(const std::string& path) const { return files_.count(path) != 0; }
  const Roster* roster() const { return roster_; }
  // The next get() of `path` reads the file again (it was edited). The old
  // parse is kept: live TemplateRefs may point into it.
  void reread(const std::string& path);

 private:
  bool link(SceneFile& file, std::vector<LoadError>& errors, int depth);
  const Roster* roster_;
  std::map<std::string, std::unique_ptr<SceneFile>, std::less<>> files_;
  std::vector<std::unique_ptr<SceneFile>> retired_;
};

// Builds a whole scene from its file into `scene`. On failure the scene may
// hold partly built objects without any hook having run; discard it.
// `created` receives the components whose creation hooks are to run, in order.
bool buildScene(Scene& scene, const SceneFile& file, SceneFileCache& cache, std::vector<Component*>& created,
                std::vector<LoadError>& errors);

// Checks every template of a file by building it into a scratch scene.
bool validateTemplates(const SceneFile& file, SceneFileCache& cache, std::vector<LoadError>& errors);

// Builds a copy of a template into `scene` under `parent` and runs its
// creation hooks. nullptr (with errors) if the template does not build.
SceneObject* buildTemplateCopy(Scene& scene, const Template& tmpl, SceneFileCache& cache, SceneObject* parent,
                               Vec3 position, Quat rotation, std::vector<LoadError>& errors);

}  // namespace sky
