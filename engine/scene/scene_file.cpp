#include "engine/scene/scene_file.h"

#include <algorithm>
#include <set>

#include "engine/core/scene.h"
#include "engine/scene/assets.h"
#include "engine/scene/data_assets.h"
#include "engine/scene/data_asset_access.h"
#include "engine/scene/roster.h"
#include "platform/reflect.h"

namespace sky {
namespace {

using nlohmann::json;

struct FieldFailure {
  std::string path;
  std::string message;
};

std::string describe(const json& v) {
  std::string kind;
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: kind = "a true/false value"; break;
    case json::value_t::string: kind = "a text"; break;
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: kind = "a number"; break;
  }
  std::string text = v.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return kind + " " + text;
}

std::string pathJoin(const std::string& base, std::string_view key) { return base + "/" + std::string(key); }
std::string pathJoin(const std::string& base, std::size_t i) { return base + "/" + std::to_string(i); }

// Finds the object at a path below `roots`; counts matches so that an
// ambiguous path (two siblings of the same name) is reported.
void findAll(std::span<SceneObject* const> roots, std::string_view path, SceneObject*& first, int& count) {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* r : roots) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) {
      if (!first) first = r;
      ++count;
    } else {
      findAll(r->children(), path.substr(slash + 1), first, count);
    }
  }
}

class Builder {
 public:
  Builder(Scene& scene, SceneFileCache& cache, std::vector<LoadError>& errors)
      : scene_(scene), cache_(cache), errors_(errors) {}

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

class JsonReader final : public FieldReader {
 public:
  JsonReader(Builder* b, const Builder::Pending* p, const json& value, std::string path)
      : builder_(b), pending_(p) {
    stack_.push_back({&value, std::move(path)});
  }

  const json& cur() const { return *stack_.back().node; }
  const std::string& path() const { return stack_.back().path; }

  [[noreturn]] void fail(std::string_view expected) override {
    throw FieldFailure{path(), "expected " + std::string(expected) + ", got " + describe(cur())};
  }
  [[noreturn]] void failWith(std::string message) { throw FieldFailure{path(), std::move(message)}; }

  std::int32_t readInt() override {
    const json& v = cur();
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() <= 2147483647ull) return static_cast<std::int32_t>(v.get<std::uint64_t>());
      } else {
        const auto x = v.get<std::int64_t>();
        if (x >= -2147483648ll && x <= 2147483647ll) return static_cast<std::int32_t>(x);
      }
    }
    fail("a 32-bit whole number");
  }
  float readFloat() override {
    if (!cur().is_number()) fail("a number");
    return cur().get<float>();
  }
  bool readBool() override {
    if (!cur().is_boolean()) fail("true or false");
    return cur().get<bool>();
  }
  std::string readString() override {
    if (!cur().is_string()) fail("a text");
    return cur().get<std::string>();
  }
  Vec2 readVec2() override {
    const json& v = cur();
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) fail("[x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
  }
  Vec3 readVec3() override {
    const json& v = cur();
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      fail("[x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  Color readColor() override {
    const json& v = cur();
    if (v.is_string()) {
      if (auto c = parseColor(v.get<std::string>())) return *c;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      float ch[4] = {1, 1, 1, 1};
      bool ok = true;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) ok = false;
        else ch[i] = v[i].get<float>();
      }
      if (ok) return {ch[0], ch[1], ch[2], ch[3]};
    }
    fail("a colour (red, green, yellow, white, black, clear, \"#rrggbb[aa]\" or [r, g, b(, a)])");
  }

  SceneObject* readObject() override {
    const json& v = cur();
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail("an object path");
    needScene();
    const std::string p = v.get<std::string>();
    SceneObject* first = nullptr;
    int count = 0;
    if (pending_->localRoot) {
      if (p == ".") return pending_->localRoot;
      findAll(pending_->localRoot->children(), p, first, count);
    } else {
      findAll(builder_->scene_.roots(), p, first, count);
    }
    if (count == 0)
      failWith("no object at path '" + p + "'" + (pending_->localRoot ? " inside the template" : ""));
    if (count > 1) failWith("path '" + p + "' names " + std::to_string(count) + " objects");
    return first;
  }

  Component* readComponent(std::type_index type, bool (*accepts)(const Component*)) override {
    SceneObject* o = readObject();
    if (!o) return nullptr;
    for (const auto& c : o->components())
      if (accepts(c.get())) return c.get();
    const TypeInfo* t = typeRegistry().find(type);
    failWith("object '" + cur().get<std::string>() + "' has no " + (t ? t->name : std::string("matching")) +
             " component");
  }

  const Template* readTemplate() override {
    if (!cur().is_string()) fail("a template name");
    needScene();
    const std::string n = cur().get<std::string>();
    const Template* t = pending_->file->findTemplate(n);
    if (!t) failWith("no template named '" + n + "' in this file or the files it uses");
    return t;
  }

  const DataAsset* readDataAsset(std::type_index type) override {
    if (!cur().is_string()) fail("a data asset path");
    std::string why;
    const DataAsset* a = loadDataAsset(cur().get<std::string>(), type, &why);
    if (!a) failWith(why);
    return a;
  }

  OpBinding readOp() override {
    const json& v = cur();
    if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("op"))
      fail("{\"target\": path, \"component\": type, \"op\": operation[, \"arg\": number]}");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg") {
        stack_.push_back({&it.value(), pathJoin(path(), it.key())});
        failWith("unknown key '" + it.key() + "' in an operation binding");
      }
    stack_.push_back({&v["target"], pathJoin(path(), "target")});
    SceneObject* target = readObject();
    if (!target) failWith("an operation needs a target object");
    stack_.pop_back();
    if (!v["component"].is_string() || !v["op"].is_string()) fail("component and op as texts");
    const std::string typeName = v["component"].get<std::string>();
    const TypeInfo* t = typeRegistry().find(typeName);
    if (!t || t->dataAsset) failWith("unknown component type '" + typeName + "'");
    Component* comp = nullptr;
    for (const auto& c : target->components())
      if (std::string_view(c->typeName()) == typeName) {
        comp = c.get();
        break;
      }
    if (!comp) failWith("object '" + target->path() + "' has no " + typeName + " component");
    const std::string opName = v["op"].get<std::string>();
    const OpInfo* op = t->op(opName);
    if (!op) failWith(typeName + " has no operation '" + opName + "'");
    OpBinding b;
    b.target = comp;
    b.op = op;
    if (op->takesInt) {
      if (!v.contains("arg")) failWith(typeName + "." + opName + " takes a whole-number argument \"arg\"");
      stack_.push_back({&v["arg"], pathJoin(path(), "arg")});
      b.arg = readInt();
      stack_.pop_back();
    } else if (v.contains("arg")) {
      failWith(typeName + "." + opName + " takes no argument");
    }
    return b;
  }

  std::string readAssetPath(std::string_view kind) override {
    if (!cur().is_string()) fail(std::string("a path to a ") + std::string(kind) + " file under assets/");
    std::string why;
    if (!resolveAssetPath(cur().get<std::string>(), &why)) failWith("expected " + why);
    return cur().get<std::string>();
  }

  std::uint32_t readLayerMask() override {
    const json& v = cur();
    if (v.is_number_unsigned()) return static_cast<std::uint32_t>(v.get<std::uint64_t>() & 0xffffffffull);
    if (!v.is_array()) fail("a layer mask (a number, or a list of layer names and numbers)");
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      enterElement(i);
      const json& e = cur();
      int layer = -1;
      if (e.is_number_integer()) layer = e.get<int>();
      else if (e.is_string() && builder_ && builder_->cache_.roster())
        layer = builder_->cache_.roster()->layer(e.get<std::string>()).value_or(-1);
      if (layer < 0 || layer > 31) fail("a layer number 0..31 or a layer name from the roster");
      bits |= 1u << layer;
      leaveElement();
    }
    return bits;
  }
  std::size_t listSize() override {
    if (!cur().is_array()) fail("a list");
    return cur().size();
  }
  void enterElement(std::size_t i) override { stack_.push_back({&cur()[i], pathJoin(path(), i)}); }
  void leaveElement() override { stack_.pop_back(); }

 private:
  struct Frame {
    const json* node;
    std::string path;
  };
  void needScene() {
    if (!builder_) failWith("a data asset cannot refer to scene objects or templates");
  }
  Builder* builder_;
  const Builder::Pending* pending_;
  std::vector<Frame> stack_;
};

const std::set<std::string, std::less<>> kObjectKeys = {"name",   "tag",        "layer",    "active",  "position",
                                                        "rotation", "scale",    "instance", "components", "children"};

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

SceneObject* Builder::buildObject(const json& node, SceneObject* parent, const std::string& path,
                                  const SceneFile& file, int depth, bool newLocalRoot, SceneObject* localRoot) {
  if (depth > 16) {
    error(file, path, "templates nest too deeply (a template that contains itself?)");
    return nullptr;
  }
  if (!node.is_object()) {
    error(file, path, "expected an object description, got " + describe(node));
    return nullptr;
  }
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kObjectKeys.count(it.key()))
      error(file, pathJoin(path, it.key()), "unknown key '" + it.key() + "' (expected one of name, tag, layer, "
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
    obj = buildObject(*t->node, parent, t->jsonPath, *t->owner, depth + 1, true, nullptr);
    if (!obj) return nullptr;
    if (newLocalRoot) localRoot = obj;
  } else {
    std::string name;
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
      error(file, pathJoin(path, "name"), "expected a non-empty object name");
      name = "?";
    } else {
      name = node["name"].get<std::string>();
      if (name.find('/') != std::string::npos) error(file, pathJoin(path, "name"), "an object name cannot hold '/'");
    }
    obj = &scene_.createObject(name, parent);
    if (newLocalRoot) localRoot = obj;
  }

  if (node.contains("name")) {
    if (node["name"].is_string()) obj->setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (node["tag"].is_string()) obj->setTag(node["tag"].get<std::string>());
    else error(file, pathJoin(path, "tag"), "expected a tag text, got " + describe(node["tag"]));
  }
  if (node.contains("layer")) {
    const json& l = node["layer"];
    if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31) {
      obj->setLayer(l.get<int>());
    } else if (l.is_string() && cache_.roster() && cache_.roster()->layer(l.get<std::string>())) {
      obj->setLayer(*cache_.roster()->layer(l.get<std::string>()));
    } else {
      error(file, pathJoin(path, "layer"), "expected a layer number 0..31 or a layer name from the roster, got " +
                                               describe(l));
    }
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean()) obj->setActive(node["active"].get<bool>());
    else error(file, pathJoin(path, "active"), "expected true or false, got " + describe(node["active"]));
  }
  Vec3 v;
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
        Component* comp = t->attach(*obj);
        created_.push_back(comp);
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
      for (std::size_t i = 0; i < kids.size(); ++i)
        buildObject(kids[i], obj, pathJoin(kpath, i), file, depth, false, localRoot);
    }
  }
  return obj;
}

void Builder::setFields() {
  for (const Pending& p : pending_) {
    const SceneFile& file = *p.file;
    void* self = p.type->componentSelf(p.component);
    for (auto it = p.node->begin(); it != p.node->end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* f = p.type->field(it.key());
      if (!f) {
        std::string known;
        for (const auto& k : p.type->fields) known += (known.empty() ? "" : ", ") + k.name;
        error(file, pathJoin(p.path, it.key()),
              "unknown field '" + it.key() + "' of " + p.type->name +
                  (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        continue;
      }
      JsonReader reader(this, &p, it.value(), pathJoin(p.path, it.key()));
      try {
        f->read(self, reader);
      } catch (const FieldFailure& e) {
        error(file, e.path, e.message);
      }
    }
    for (const auto& f : p.type->fields)
      if (f.reference && !f.optional && !p.node->contains(f.name))
        error(file, pathJoin(p.path, f.name), "missing required reference '" + f.name + "' of " + p.type->name);
  }
}

}  // namespace

const DataAsset* loadDataAsset(const std::string& relativePath, std::type_index expected, std::string* error) {
  struct Entry {
    std::unique_ptr<DataAsset> asset;
    std::type_index type;
    std::string error;
  };
  static std::map<std::string, Entry, std::less<>> cache;
  auto it = cache.find(relativePath);
  if (it == cache.end()) {
    Entry e{nullptr, std::type_index(typeid(void)), ""};
    std::string why;
    std::string text;
    auto full = resolveAssetPath(relativePath, &why);
    json doc;
    if (!full) {
      e.error = "expected " + why;
    } else if (!readWholeFile(*full, text)) {
      e.error = "cannot read assets/" + relativePath;
    } else if (doc = json::parse(text, nullptr, false); doc.is_discarded() || !doc.is_object() ||
                                                      !doc.contains("type") || !doc["type"].is_string()) {
      e.error = "assets/" + relativePath + ": expected {\"type\": name, fields...}";
    } else {
      const TypeInfo* t = typeRegistry().find(doc["type"].get<std::string>());
      if (!t || !t->dataAsset) {
        e.error = "assets/" + relativePath + ": /type: unknown data asset type '" + doc["type"].get<std::string>() + "'";
      } else {
        auto asset = t->makeAsset();
        void* self = t->assetSelf(asset.get());
        for (auto f = doc.begin(); f != doc.end() && e.error.empty(); ++f) {
          if (f.key() == "type") continue;
          const FieldInfo* fi = t->field(f.key());
          if (!fi) {
            e.error = "assets/" + relativePath + ": /" + f.key() + ": unknown field of " + t->name;
            break;
          }
          JsonReader reader(nullptr, nullptr, f.value(), "/" + f.key());
          try {
            fi->read(self, reader);
          } catch (const FieldFailure& ff) {
            e.error = "assets/" + relativePath + ": " + ff.path + ": " + ff.message;
          }
        }
        if (e.error.empty()) {
          DataAssetAccess::setPath(*asset, relativePath);
          e.asset = std::move(asset);
          e.type = t->type;
        }
      }
    }
    it = cache.emplace(relativePath, std::move(e)).first;
  }
  if (!it->second.asset) {
    if (error) *error = it->second.error;
    return nullptr;
  }
  if (it->second.type != expected) {
    const TypeInfo* want = typeRegistry().find(expected);
    if (error)
      *error = "assets/" + relativePath + " is a " + typeRegistry().find(it->second.type)->name + ", expected a " +
               (want ? want->name : std::string("different type"));
    return nullptr;
  }
  return it->second.asset.get();
}

const Template* SceneFile::findTemplate(std::string_view name) const {
  if (auto it = templates.find(name); it != templates.end()) return it->second.get();
  for (const SceneFile* u : uses)
    if (const Template* t = u->findTemplate(name)) return t;
  return nullptr;
}

std::unique_ptr<SceneFile> SceneFileCache::parse(const std::string& path, const std::string& text,
                                                 std::vector<LoadError>& errors) {
  auto file = std::make_unique<SceneFile>();
  file->path = path;
  try {
    file->doc = json::parse(text);
  } catch (const json::exception& e) {  // parse errors, and numbers out of range
    errors.push_back({path, "", std::string("not valid JSON: ") + e.what()});
    return nullptr;
  }
  const json& d = file->doc;
  if (!d.is_object()) {
    errors.push_back({path, "", "expected a scene object {\"objects\": [...]}"});
    return nullptr;
  }
  bool ok = true;
  for (auto it = d.begin(); it != d.end(); ++it)
    if (it.key() != "objects" && it.key() != "templates" && it.key() != "uses") {
      errors.push_back({path, "/" + it.key(), "unknown key (expected objects, templates, uses)"});
      ok = false;
    }
  if (d.contains("objects") && !d["objects"].is_array()) {
    errors.push_back({path, "/objects", "expected a list of objects"});
    ok = false;
  }
  if (d.contains("uses") && !d["uses"].is_array()) {
    errors.push_back({path, "/uses", "expected a list of template file paths"});
    ok = false;
  }
  if (d.contains("templates")) {
    if (!d["templates"].is_object()) {
      errors.push_back({path, "/templates", "expected an object of named templates"});
      ok = false;
    } else {
      for (auto it = d["templates"].begin(); it != d["templates"].end(); ++it) {
        auto t = std::make_unique<Template>();
        t->name = it.key();
        t->node = &it.value();
        t->file = path;
        t->jsonPath = "/templates/" + it.key();
        t->owner = file.get();
        file->templates.emplace(it.key(), std::move(t));
      }
    }
  }
  return ok ? std::move(file) : nullptr;
}

bool SceneFileCache::link(SceneFile& file, std::vector<LoadError>& errors, int depth) {
  if (!file.doc.contains("uses")) return true;
  bool ok = true;
  const json& uses = file.doc["uses"];
  for (std::size_t i = 0; i < uses.size(); ++i) {
    const std::string at = "/uses/" + std::to_string(i);
    if (!uses[i].is_string()) {
      errors.push_back({file.path, at, "expected a template file path, got " + describe(uses[i])});
      ok = false;
      continue;
    }
    std::string why;
    auto full = resolveAssetPath(uses[i].get<std::string>(), &why);
    if (!full) {
      errors.push_back({file.path, at, "expected " + why});
      ok = false;
      continue;
    }
    if (depth > 8) {
      errors.push_back({file.path, at, "template files use each other in a loop"});
      return false;
    }
    const SceneFile* u = nullptr;
    if (auto it = files_.find(*full); it != files_.end()) {
      u = it->second.get();
    } else {
      std::string text;
      if (!readWholeFile(*full, text)) {
        errors.push_back({file.path, at, "cannot read " + *full});
        ok = false;
        continue;
      }
      auto parsed = parse(*full, text, errors);
      if (!parsed || !link(*parsed, errors, depth + 1)) {
        ok = false;
        continue;
      }
      u = parsed.get();
      files_.emplace(*full, std::move(parsed));
    }
    file.uses.push_back(u);
  }
  return ok;
}

void SceneFileCache::adopt(std::unique_ptr<SceneFile> file) {
  // Never replaces a file already held: live TemplateRefs point into it.
  std::string key = file->path;
  files_.emplace(std::move(key), std::move(file));
}

void SceneFileCache::reread(const std::string& path) {
  auto it = files_.find(path);
  if (it == files_.end()) return;
  retired_.push_back(std::move(it->second));
  files_.erase(it);
}

const SceneFile* SceneFileCache::get(const std::string& path, std::vector<LoadError>& errors) {
  auto it = files_.find(path);
  SceneFile* f = nullptr;
  if (it != files_.end()) {
    f = it->second.get();
  } else {
    std::string text;
    if (!readWholeFile(path, text)) {
      errors.push_back({path, "", "cannot read the file"});
      return nullptr;
    }
    auto parsed = parse(path, text, errors);
    if (!parsed) return nullptr;
    f = parsed.get();
    files_.emplace(path, std::move(parsed));
  }
  if (!f->validated) {
    const std::size_t before = errors.size();
    if (f->uses.empty()) link(*f, errors, 0);
    if (errors.size() == before) validateTemplates(*f, *this, errors);
    for (const SceneFile* u : f->uses)
      if (!u->validated) {
        validateTemplates(*u, *this, errors);
        const_cast<SceneFile*>(u)->validated = errors.size() == before;
      }
    if (errors.size() != before) return nullptr;
    f->validated = true;
  }
  return f;
}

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
  root->setPosition(position);
  root->setRotation(rotation);
  scene.runCreateHooks(b.created());
  return root;
}

}  // namespace sky
