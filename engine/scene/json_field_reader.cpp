/*
 * Converts one JSON value into one field of a component or data asset. readField makes a
 * JsonReader for the value and hands it to the field's own read function, which calls back the
 * readX method for its type. Each method checks the JSON kind first and throws a FieldFailure with
 * the current path if it does not fit; readField catches that and returns it. Objects, templates
 * and layer names are looked up through the ReferenceScope, data assets through loadDataAsset.
 */
#include "engine/scene/json_field_reader.h"

#include <span>

#include "engine/core/scene.h"
#include "engine/scene/assets.h"
#include "engine/scene/data_assets.h"
#include "engine/scene/roster.h"
#include "engine/scene/scene_file.h"

namespace sky::scene_detail {

using nlohmann::json;

// Lists, objects and null are named without their content, which could be long. Other values are
// dumped and cut to 40 characters: a dump of 50 keeps its first 37 and gets "...".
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

namespace {

// Finds the object at a path below `roots`; counts matches so that an
// ambiguous path (two siblings of the same name) is reported.
void findAll(std::span<SceneObject* const> roots, std::string_view path, SceneObject*& first, int& count) {
  // For "A/B" the head is "A", and the search goes on for "B" below every root of that name, not
  // just the first. Two roots "A" with one "B" each therefore give a count of 2, while `first`
  // keeps the earlier match. Without a slash, substr takes the whole rest as the head.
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

// The top of stack_ is the value being read, together with its JSON path. Methods that step into a
// list element or a key push a frame and pop it afterwards, so messages name the inner value. A
// throw leaves frames behind, which does no harm because a reader serves a single field and is
// then discarded.
class JsonReader final : public FieldReader {
 public:
  JsonReader(const ReferenceScope* scope, const json& value, std::string path) : scope_(scope) {
    stack_.push_back({&value, std::move(path)});
  }

  const json& cur() const { return *stack_.back().node; }
  const std::string& path() const { return stack_.back().path; }

  [[noreturn]] void fail(std::string_view expected) override {
    throw FieldFailure{path(), "expected " + std::string(expected) + ", got " + describe(cur())};
  }
  [[noreturn]] void failWith(std::string message) { throw FieldFailure{path(), std::move(message)}; }

  // The parser stores whole numbers from 0 up as unsigned and negative ones as signed, so each
  // kind has its own range check. 3000000000 is a whole number but exceeds 2147483647 and falls
  // through to the failure; so does 2.0, which is stored as a float.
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
      // Alpha starts at 1, so a list of three numbers gives an opaque colour.
      float ch[4] = {1, 1, 1, 1};
      bool ok = true;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number())
          ok = false;
        else
          ch[i] = v[i].get<float>();
      }
      if (ok) return {ch[0], ch[1], ch[2], ch[3]};
    }
    fail("a colour (red, green, yellow, white, black, clear, \"#rrggbb[aa]\" or [r, g, b(, a)])");
  }

  // JSON null is a valid empty reference and gives nullptr. Inside a template copy, "." is its
  // root and other paths start at the root's children, so they leave out the root's own name.
  // Elsewhere a path starts at the scene's roots. It must match exactly one object; none or
  // several are failures.
  SceneObject* readObject() override {
    const json& v = cur();
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail("an object path");
    needScene();
    const std::string p = v.get<std::string>();
    SceneObject* first = nullptr;
    int count = 0;
    if (scope_->localRoot) {
      if (p == ".") return scope_->localRoot;
      findAll(scope_->localRoot->children(), p, first, count);
    } else {
      findAll(scope_->scene.roots(), p, first, count);
    }
    if (count == 0) failWith("no object at path '" + p + "'" + (scope_->localRoot ? " inside the template" : ""));
    if (count > 1) failWith("path '" + p + "' names " + std::to_string(count) + " objects");
    return first;
  }

  Component* readComponent(std::type_index type, bool (*accepts)(const Component*)) override {
    SceneObject* o = readObject();
    if (!o) return nullptr;
    // The first component that `accepts` agrees to wins, in the object's component order. Further
    // matches are not reported, unlike ambiguous object paths.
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
    const Template* t = scope_->file->findTemplate(n);
    if (!t) failWith("no template named '" + n + "' in this file or the files it uses");
    return t;
  }

  // The referenced file is loaded right here if it is not cached yet, so an error inside it shows
  // up as a failure of this field, with the loader's reason.
  const DataAsset* readDataAsset(std::type_index type) override {
    if (!cur().is_string()) fail("a data asset path");
    std::string why;
    const DataAsset* a = loadDataAsset(cur().get<std::string>(), type, &why);
    if (!a) failWith(why);
    return a;
  }

  // Resolves the target object first, then the component on it, then the operation in that
  // component's type, since each step needs the one before. "arg" must be present exactly when the
  // operation takes a number; a superfluous one is refused and not ignored.
  OpBinding readOp() override {
    const json& v = cur();
    if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("op"))
      fail("{\"target\": path, \"component\": type, \"op\": operation[, \"arg\": number]}");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg") {
        // Pushed only so that the failure carries the path of the unknown key; failWith throws, so
        // no pop follows.
        stack_.push_back({&it.value(), pathJoin(path(), it.key())});
        failWith("unknown key '" + it.key() + "' in an operation binding");
      }
    // readObject works on the top frame, so the target's value has to be there while it runs.
    stack_.push_back({&v["target"], pathJoin(path(), "target")});
    SceneObject* target = readObject();
    if (!target) failWith("an operation needs a target object");
    stack_.pop_back();
    if (!v["component"].is_string() || !v["op"].is_string()) fail("component and op as texts");
    const std::string typeName = v["component"].get<std::string>();
    const TypeInfo* t = typeRegistry().find(typeName);
    if (!t || t->dataAsset) failWith("unknown component type '" + typeName + "'");
    Component* comp = nullptr;
    // The written type name has to equal the component's own type name; readComponent asks an
    // `accepts` function instead.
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
    // A plain number is taken as the finished bit mask, not as a layer number: 8 means layer 3
    // alone, while the list [8] means layer 8.
    if (v.is_number_unsigned()) return static_cast<std::uint32_t>(v.get<std::uint64_t>() & 0xffffffffull);
    if (!v.is_array()) fail("a layer mask (a number, or a list of layer names and numbers)");
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      enterElement(i);
      const json& e = cur();
      // Stays -1 for an unknown name, a missing roster or another kind of value, so the range
      // check below reports all of these together. ["Default", "Ground"] with layers 0 and 8 gives
      // 1 + 256 = 257. An empty list gives 0.
      int layer = -1;
      if (e.is_number_integer())
        layer = e.get<int>();
      else if (e.is_string() && scope_ && scope_->cache.roster())
        layer = scope_->cache.roster()->layer(e.get<std::string>()).value_or(-1);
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
    if (!scope_) failWith("a data asset cannot refer to scene objects or templates");
  }
  const ReferenceScope* scope_;
  std::vector<Frame> stack_;
};

}  // namespace

std::optional<FieldFailure> readField(const FieldInfo& field, void* self, const json& value, std::string path,
                                      const ReferenceScope* scope) {
  // The reader keeps pointers to `value` and `scope`, so both must outlive this call. Only
  // FieldFailure is turned into a result; other exceptions pass through to the caller.
  JsonReader reader(scope, value, std::move(path));
  try {
    field.read(self, reader);
  } catch (const FieldFailure& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace sky::scene_detail
