// Scene files: parsing, linking the template files they use, and the cache
// that keeps every parsed file for the run.
#include "engine/scene/scene_file.h"

#include "engine/core/json_read.h"
#include "engine/scene/assets.h"
#include "engine/scene/json_field_reader.h"

namespace sky {

using nlohmann::json;
using scene_detail::describe;

// The file's own templates come first, so it can shadow a shared name; then the used files are
// searched depth first, in order. With uses [A, B], a name found in something A uses wins over the
// same name in B. The SceneFile holding the template keeps ownership of the result.
const Template* SceneFile::findTemplate(std::string_view name) const {
  if (auto it = templates.find(name); it != templates.end()) return it->second.get();
  for (const SceneFile* u : uses)
    if (const Template* t = u->findTemplate(name)) return t;
  return nullptr;
}

// Touches no state of the cache, so it can run on a worker thread; uses is left unresolved for
// link(). Structural errors below the object check are gathered before null is returned, so one
// attempt reports them together.
std::unique_ptr<SceneFile> SceneFileCache::parse(const std::string& path, const std::string& text,
                                                 std::vector<LoadError>& errors) {
  auto file = std::make_unique<SceneFile>();
  file->path = path;
  std::string why;
  auto doc = parseJsonLimited(text, "", &why);
  if (!doc) {
    errors.push_back({path, "", why});
    return nullptr;
  }
  // The document must be in its final place before the templates are made, because each
  // Template::node points into it. Passing on the unique_ptr later does not move the SceneFile, so
  // node and owner stay valid.
  file->doc = std::move(*doc);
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
  // contains() has to come first: operator[] on a const json is undefined for a missing key.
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

// Goes on after a bad entry so that the rest are checked too. get() starts at depth 0 and each
// nested file adds one: entries at depths 0 to 8 are followed, and one at depth 9 is reported as a
// loop, even if it is only a very long chain.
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
      // A used file enters files_ only once its own uses are linked; after a failure the next
      // request reads and parses it again.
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
  // Moving the unique_ptr keeps the SceneFile at its address. Files that list it in uses still
  // point at this old parse and go on seeing its contents.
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
    // Only errors added from here on count, since the caller's list may already hold some.
    const std::size_t before = errors.size();
    // link() appends to uses, so a file already linked as another file's template source must not
    // be linked again.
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

}  // namespace sky
