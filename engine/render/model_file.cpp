/*
 * Reads model files from JSON, caches the outcome and builds scene objects from them.
 * Model::onCreate asks loadModel for the shared data, which on first use resolves, reads and
 * parses the file, then creates one child object per part. Parsing is strict: an unknown key or a
 * bad value rejects the whole file, so no half-built model reaches the scene. Parents must come
 * before their children in the file, and both the parser and onCreate rely on that order.
 */
#include "engine/core/json_reader.h"
#include "engine/render/model_file.h"

#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/scene/assets.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace sky {

// Names match exactly, case included; `out` is left alone when none does.
bool parseShape(std::string_view name, Shape& out) {
  static constexpr std::pair<std::string_view, Shape> names[] = {
      {"box", Shape::Box},   {"sphere", Shape::Sphere}, {"capsule", Shape::Capsule}, {"cylinder", Shape::Cylinder},
      {"cone", Shape::Cone}, {"star", Shape::Star},     {"torus", Shape::Torus}};
  for (const auto& [n, s] : names)
    if (n == name) {
      out = s;
      return true;
    }
  return false;
}

namespace render {
namespace {

using json = nlohmann::json;

// `out` may be partly overwritten on failure, so callers should use it only after true.
bool readVec3(const json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

// Returns nullptr after reporting the reason through `r`; the comma expressions do both in one
// statement.
std::unique_ptr<ModelData> parse(const std::string& text, JsonReader& r) {
  std::string parseError;
  const json doc = parseJsonLimited(text, "", &parseError).value_or(json());
  if (!parseError.empty()) return r.fail("/", parseError), nullptr;
  const json* parts = JsonReader::find(doc, "parts");
  if (!parts || !parts->is_array()) return r.fail("/parts", "expected {\"parts\": [part, ...]}"), nullptr;
  if (!r.onlyKeys(doc, "", {"parts"})) return nullptr;
  auto data = std::make_unique<ModelData>();
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const json& p = (*parts)[i];
    const std::string at = JsonReader::join("/parts", i);
    // An empty key blames the part as a whole. The nullptr result converts to parse's return type,
    // so each check can fail in one line.
    auto fail = [&](const std::string& key, const std::string& reason) {
      r.fail(key.empty() ? at : JsonReader::join(at, key), reason);
      return nullptr;
    };
    if (!p.is_object()) return fail("", "expected a part {\"shape\": ..., ...}");
    if (!r.onlyKeys(p, at, {"name", "parent", "shape", "color", "position", "rotation", "size"})) return nullptr;
    ModelPart part;
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "name") {
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().find('/') != std::string::npos)
          return fail(k, "expected a part name without '/'");
        part.name = v.get<std::string>();
      } else if (k == "parent") {
        if (!v.is_string()) return fail(k, "expected the name of an earlier part");
        // Searches only parts already stored, so a parent's index is below its child's and cycles
        // cannot form. The loop does not stop at a match: with two earlier parts named "arm" at 0
        // and 1, the parent is 1.
        for (std::size_t j = 0; j < data->parts.size(); ++j)
          if (data->parts[j].name == v.get<std::string>()) part.parent = static_cast<int>(j);
        if (part.parent < 0) return fail(k, "no earlier part is named '" + v.get<std::string>() + "'");
      } else if (k == "shape") {
        if (!v.is_string() || !parseShape(v.get<std::string>(), part.shape))
          return fail(k, "expected a shape: box, sphere, capsule, cylinder, cone, star or torus");
      } else if (k == "color") {
        std::optional<Color> c = v.is_string() ? parseColor(v.get<std::string>()) : std::nullopt;
        if (!c) return fail(k, "expected a colour (\"red\", \"#rrggbb\", ...)");
        part.color = *c;
      } else {
        // Only position, rotation and size get here, since onlyKeys has turned away other names.
        Vec3 out;
        if (!readVec3(v, out)) return fail(k, "expected [x, y, z]");
        (k == "position" ? part.position : k == "rotation" ? part.rotation : part.size) = out;
      }
    }
    // Without this check a part lacking a shape would silently become the default box.
    if (!p.contains("shape")) return fail("shape", "a part needs a shape");
    data->parts.push_back(std::move(part));
  }
  return data;
}

}  // namespace

// The returned data belongs to the cache and is shared, and entries are never removed, so the
// pointer stays good until the program's statics are destroyed. Failures are cached as well: a
// file corrected on disk is not read again in the same run.
const ModelData* loadModel(const std::string& assetPath, std::string* why) {
  struct Entry {
    std::unique_ptr<ModelData> data;
    std::string error;
  };
  static std::mutex m;
  static std::map<std::string, Entry, std::less<>> cache;
  // Held through reading and parsing, so two threads asking for one file parse it once, while
  // requests for other files wait too.
  std::lock_guard<std::mutex> lock(m);
  auto it = cache.find(assetPath);
  if (it == cache.end()) {
    Entry e;
    std::string reason;
    std::string text;
    auto full = resolveAssetPath(assetPath, &reason);
    if (!full) {
      e.error = "assets/" + assetPath + ": expected " + reason;
    } else if (!readWholeFile(*full, text)) {
      e.error = "assets/" + assetPath + ": cannot read the file";
    } else {
      JsonReader r("assets/" + assetPath);
      e.data = parse(text, r);
      if (!e.data) e.error = r.message();
    }
    it = cache.emplace(assetPath, std::move(e)).first;
  }
  // A cached failure still gives every caller its reason; on success *why is untouched.
  if (!it->second.data && why) *why = it->second.error;
  return it->second.data.get();
}

}  // namespace render

// Goes through the same cache, so a file checked here is already loaded when a model needs it.
bool checkModelFile(const std::string& assetPath, std::string* why) {
  return render::loadModel(assetPath, why) != nullptr;
}

// Without a file nothing is built; with an unreadable one the object stays, without parts, and a
// warning is logged.
void Model::onCreate() {
  if (file.empty()) return;
  std::string why;
  const render::ModelData* data = render::loadModel(file.path, &why);
  if (!data) {
    logWarning("Model on " + object().path() + ": " + why);
    return;
  }
  std::vector<SceneObject*> made;
  made.reserve(data->parts.size());
  for (std::size_t i = 0; i < data->parts.size(); ++i) {
    const render::ModelPart& p = data->parts[i];
    // made[i] is the object for parts[i], and parents come earlier, so the parent already exists
    // here. A part without one hangs directly under the model's object.
    SceneObject* parent = p.parent >= 0 ? made[static_cast<std::size_t>(p.parent)] : &object();
    // An unnamed part is named by its index: the fourth becomes "Part3".
    SceneObject& o = object().scene().createObject(p.name.empty() ? "Part" + std::to_string(i) : p.name, parent);
    o.setLocalPosition(p.position);
    o.setLocalRotation(quatFromEulerDeg(p.rotation));
    auto* r = o.add<ShapeRenderer>();
    r->shape = p.shape;
    r->color = p.color;
    r->size = p.size;
    made.push_back(&o);
  }
}

// Searches all descendants, not the model's own object, and skips objects without a ShapeRenderer.
// The stack takes the last child first: of two direct children both named "wheel", the second is
// returned.
SceneObject* Model::part(std::string_view name) const {
  std::vector<SceneObject*> stack(object().children().begin(), object().children().end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->name() == name && o->get<ShapeRenderer>()) return o;
    for (SceneObject* c : o->children()) stack.push_back(c);
  }
  return nullptr;
}

}  // namespace sky
