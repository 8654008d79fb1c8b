// Builds scene objects and their components from parsed scene files:
// whole scenes, template copies, and scratch builds that check templates.
#include <set>

#include "engine/core/component_access.h"
#include "engine/core/scene.h"
#include "engine/scene/json_field_reader.h"
#include "engine/scene/roster.h"
#include "engine/scene/scene_file.h"
#include "platform/reflect.h"

namespace sky {
namespace {

using nlohmann::json;
using scene_detail::describe;
using scene_detail::pathJoin;
using scene_detail::readField;
using scene_detail::ReferenceScope;

// Works in two passes. buildObject creates the objects and attaches their components, noting each
// one in pending_; setFields then reads the component fields. The split is needed because a field
// may refer to an object that stands later in the file. Errors are collected and not thrown, so
// one run reports as many as it can.
class Builder {
 public:
  Builder(Scene& scene, SceneFileCache& cache, std::vector<LoadError>& errors)
      : scene_(scene), cache_(cache), errors_(errors) {}

  // What setFields needs for one component. `node` and `file` point into the parsed scene file and
  // are not copies, so that file must stay in place until setFields is done.
  struct Pending {
    Component* component;
    const TypeInfo* type;
    const json* node;
    std::string path;
    SceneObject* localRoot;
    const SceneFile* file;
  };

  void error(const SceneFile& file, std::string path, std::string message) {
    errors_.push_back({file.path, std::move(path), std::move(message)});
  }

  SceneObject* buildObject(const json& node, SceneObject* parent, const std::string& path, const SceneFile& file,
                           int depth, bool newLocalRoot, SceneObject* localRoot);
  void setFields();
  const std::vector<Component*>& created() const { return created_; }

  Scene& scene_;
  SceneFileCache& cache_;
  std::vector<LoadError>& errors_;

 private:
  bool readVec3(const SceneFile& file, const json& node, const char* key, const std::string& path, Vec3& out);
  std::vector<Pending> pending_;
  std::vector<Component*> created_;
};

const std::set<std::string, std::less<>> kObjectKeys = {"name",     "tag",   "layer",    "active",     "position",
                                                        "rotation", "scale", "instance", "components", "children"};

// False both when the key is absent and when its value is malformed, but only the second adds an
// error. `out` is written only on success, so the caller keeps the old transform in either case.
bool Builder::readVec3(const SceneFile& file, const json& node, const char* key, const std::string& path, Vec3& out) {
  if (!node.contains(key)) return false;
  const json& v = node[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    error(file, pathJoin(path, key), "expected [x, y, z], got " + describe(v));
    return false;
  }
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return true;
}

SceneObject* Builder::buildObject(const json& node, SceneObject* parent, const std::string& path, const SceneFile& file,
                                  int depth, bool newLocalRoot, SceneObject* localRoot) {
  // `depth` grows only when an instance opens its template; children pass it on unchanged. The
  // limit is thus on templates within templates and not on the height of the object tree, and a
  // template that contains itself ends here with an error.
  if (depth > 16) {
    error(file, path, "templates nest too deeply (a template that contains itself?)");
    return nullptr;
  }
  if (!node.is_object()) {
    error(file, path, "expected an object description, got " + describe(node));
    return nullptr;
  }
  // An unknown key is an error but does not stop the object, so the remaining keys are still
  // checked.
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kObjectKeys.count(it.key()))
      error(file, pathJoin(path, it.key()),
            "unknown key '" + it.key() +
                "' (expected one of name, tag, layer, "
                "active, position, rotation, scale, instance, components, children)");

  SceneObject* obj = nullptr;
  if (node.contains("instance")) {
    const json& inst = node["instance"];
    const Template* t = inst.is_string() ? file.findTemplate(inst.get<std::string>()) : nullptr;
    if (!t) {
      error(file, pathJoin(path, "instance"),
            inst.is_string() ? "no template named '" + inst.get<std::string>() + "' in this file or the files it uses"
                             : "expected a template name, got " + describe(inst));
      return nullptr;
    }
    // The template is built completely first, with its own file and JSON path, so that its errors
    // point to where it was written and its names resolve there. It becomes its own local root.
    // The keys of the instance node are applied afterwards and so override the template's.
    obj = buildObject(*t->node, parent, t->jsonPath, *t->owner, depth + 1, true, nullptr);
    if (!obj) return nullptr;
    // A template whose root is itself an instance: components and children added at this level
    // resolve against the same object.
    if (newLocalRoot) localRoot = obj;
  } else {
    std::string name;
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
      error(file, pathJoin(path, "name"), "expected a non-empty object name");
      // A placeholder name lets the build go on and find further errors; the recorded error still
      // makes the whole build fail.
      name = "?";
    } else {
      name = node["name"].get<std::string>();
      // '/' separates the names in an object path, so an object with one in its name could not be
      // found by path.
      if (name.find('/') != std::string::npos) error(file, pathJoin(path, "name"), "an object name cannot hold '/'");
    }
    obj = &scene_.createObject(name, parent);
    if (newLocalRoot) localRoot = obj;
  }

  // Gives an instance its own name in place of the template's. For a plain object it sets the same
  // name again.
  if (node.contains("name")) {
    if (node["name"].is_string()) obj->setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (node["tag"].is_string())
      obj->setTag(node["tag"].get<std::string>());
    else
      error(file, pathJoin(path, "tag"), "expected a tag text, got " + describe(node["tag"]));
  }
  if (node.contains("layer")) {
    const json& l = node["layer"];
    if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31) {
      obj->setLayer(l.get<int>());
    } else if (l.is_string() && cache_.roster() && cache_.roster()->layer(l.get<std::string>())) {
      obj->setLayer(*cache_.roster()->layer(l.get<std::string>()));
    } else {
      error(file, pathJoin(path, "layer"),
            "expected a layer number 0..31 or a layer name from the roster, got " + describe(l));
    }
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean())
      obj->setActive(node["active"].get<bool>());
    else
      error(file, pathJoin(path, "active"), "expected true or false, got " + describe(node["active"]));
  }
  Vec3 v;
  // Only keys that are present change the object, so an instance with just "position" keeps the
  // template's rotation and scale. Rotation is written as Euler angles in degrees.
  if (readVec3(file, node, "position", path, v)) obj->setLocalPosition(v);
  if (readVec3(file, node, "rotation", path, v)) obj->setLocalRotation(quatFromEulerDeg(v));
  if (readVec3(file, node, "scale", path, v)) obj->setLocalScale(v);

  if (node.contains("components")) {
    const json& comps = node["components"];
    const std::string cpath = pathJoin(path, "components");
    if (!comps.is_array()) {
      error(file, cpath, "expected a list of components, got " + describe(comps));
    } else {
      for (std::size_t i = 0; i < comps.size(); ++i) {
        const json& c = comps[i];
        const std::string p = pathJoin(cpath, i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          error(file, p, "expected a component {\"type\": name, fields...}, got " + describe(c));
          continue;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* t = typeRegistry().find(typeName);
        if (!t || t->dataAsset) {
          error(file, pathJoin(p, "type"), "unknown component type '" + typeName + "'");
          continue;
        }
        Component* comp = ObjectAccess::attach(*obj, *t);
        created_.push_back(comp);
        // Fields wait for setFields. The local root and the file are stored for each component,
        // because a scene can mix its own components with those of several templates.
        pending_.push_back({comp, t, &c, p, localRoot, &file});
      }
    }
  }
  if (node.contains("children")) {
    const json& kids = node["children"];
    const std::string kpath = pathJoin(path, "children");
    if (!kids.is_array()) {
      error(file, kpath, "expected a list of objects, got " + describe(kids));
    } else {
      // Children are added to the ones a template has already made. They share the local root of
      // this object, and one that fails does not keep its siblings from being built.
      for (std::size_t i = 0; i < kids.size(); ++i)
        buildObject(kids[i], obj, pathJoin(kpath, i), file, depth, false, localRoot);
    }
  }
  return obj;
}

// Must run after the last buildObject call of a build, when every object and component that a path
// can name exists. Fields the JSON leaves out are not touched.
void Builder::setFields() {
  for (const Pending& p : pending_) {
    const SceneFile& file = *p.file;
    void* self = p.type->componentSelf(p.component);
    for (auto it = p.node->begin(); it != p.node->end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* f = p.type->field(it.key());
      if (!f) {
        // Collects the names of the type's fields, such as "speed, target", for the message only.
        std::string known;
        for (const auto& k : p.type->fields) known += (known.empty() ? "" : ", ") + k.name;
        error(file, pathJoin(p.path, it.key()),
              "unknown field '" + it.key() + "' of " + p.type->name +
                  (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        continue;
      }
      // Template names resolve in the file where the component was written, which for a template's
      // component can differ from the scene's file.
      const ReferenceScope scope{scene_, cache_, p.localRoot, p.file};
      if (auto e = readField(*f, self, it.value(), pathJoin(p.path, it.key()), &scope))
        error(file, e->path, e->message);
    }
    // Other fields may be left out without a word, but a reference that is not optional has to be
    // written down.
    for (const auto& f : p.type->fields)
      if (f.reference && !f.optional && !p.node->contains(f.name))
        error(file, pathJoin(p.path, f.name), "missing required reference '" + f.name + "' of " + p.type->name);
  }
}

}  // namespace

// Builds every template once in a scratch scene of its own, so mistakes show up before anything
// uses the template, and objects of one cannot be found from another. The create hooks are not
// run. `errors` may already hold entries, so success means that its size has not grown.
bool validateTemplates(const SceneFile& file, SceneFileCache& cache, std::vector<LoadError>& errors) {
  const std::size_t before = errors.size();
  for (const auto& [name, t] : file.templates) {
    Scene scratch("template check", -1);
    Builder b(scratch, cache, errors);
    b.buildObject(*t->node, nullptr, t->jsonPath, file, 0, true, nullptr);
    b.setFields();
  }
  return errors.size() == before;
}

// Objects are built without a local root, so their paths start at the scene's roots. The create
// hooks are not run here: the new components go to the caller in `created`, in the order they were
// attached. This also happens on failure, and the objects already built then stay in the scene.
bool buildScene(Scene& scene, const SceneFile& file, SceneFileCache& cache, std::vector<Component*>& created,
                std::vector<LoadError>& errors) {
  const std::size_t before = errors.size();
  Builder b(scene, cache, errors);
  if (file.doc.contains("objects")) {
    const json& objs = file.doc["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i)
      b.buildObject(objs[i], nullptr, "/objects/" + std::to_string(i), file, 0, false, nullptr);
  }
  b.setFields();
  created = b.created();
  return errors.size() == before;
}

// Unlike buildScene, this leaves nothing half done: after any new error the root is destroyed and
// nullptr returned, before a create hook has run.
SceneObject* buildTemplateCopy(Scene& scene, const Template& tmpl, SceneFileCache& cache, SceneObject* parent,
                               Vec3 position, Quat rotation, std::vector<LoadError>& errors) {
  const std::size_t before = errors.size();
  Builder b(scene, cache, errors);
  SceneObject* root = b.buildObject(*tmpl.node, parent, tmpl.jsonPath, *tmpl.owner, 0, true, nullptr);
  b.setFields();
  if (!root || errors.size() != before) {
    if (root) root->destroy();
    return nullptr;
  }
  // Set after the build so that they replace the template's own position and rotation, and before
  // the hooks so that these already see the final place. The scale stays as the template has it.
  root->setPosition(position);
  root->setRotation(rotation);
  scene.runCreateHooks(b.created());
  return root;
}

}  // namespace sky
