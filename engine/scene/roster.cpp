/*
 * Reads the roster file into an ordered list of scenes, a table of layer numbers and an optional
 * fallback scene, and answers lookups in them. Loading stops at the first problem: JsonReader
 * keeps it with its JSON path, and `failed` copies it to the caller and returns an empty result. A
 * scene's position in the list is its build index.
 */
#include "engine/scene/roster.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
#include "engine/scene/assets.h"

namespace sky {

std::optional<Roster> Roster::load(const std::string& path, std::string* error) {
  JsonReader r(path);
  auto failed = [&]() -> std::optional<Roster> {
    r.report(error);
    return std::nullopt;
  };
  std::string text;
  if (!readWholeFile(path, text)) return r.fail("", "cannot read the file"), failed();
  auto doc = r.parse(text);
  if (!doc || !r.object(*doc, "", "expected a JSON object")) return failed();
  Roster out;
  // Scene files are named relative to the roster's own folder: "boot.json" beside
  // assets/scenes/roster.json becomes assets/scenes/boot.json.
  const auto dir = std::filesystem::path(path).parent_path();
  const nlohmann::json* scenes = JsonReader::find(*doc, "scenes");
  if (!scenes || !scenes->is_array()) return r.fail("/scenes", "expected an array of scenes"), failed();
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const auto& e = (*scenes)[i];
    const std::string at = JsonReader::join("/scenes", i);
    const nlohmann::json* name = JsonReader::find(e, "name");
    const nlohmann::json* file = JsonReader::find(e, "file");
    if (!name || !name->is_string() || !file || !file->is_string())
      return r.fail(at, "expected {\"name\": text, \"file\": text}"), failed();
    const std::string n = name->get<std::string>();
    // Names must be unique because indexOf returns only the first match.
    if (out.indexOf(n) >= 0) return r.fail(at + "/name", "scene '" + n + "' is listed twice"), failed();
    out.scenes_.push_back({n, (dir / file->get<std::string>()).string()});
  }
  if (const nlohmann::json* layers = JsonReader::find(*doc, "layers")) {
    if (!r.object(*layers, "/layers", "expected an object of layer numbers")) return failed();
    for (auto it = layers->begin(); it != layers->end(); ++it) {
      int n = 0;
      if (!r.readInt(*layers, "/layers", it.key().c_str(), n, 0, 31, "expected a layer number 0..31")) return failed();
      // Overwrites an entry of the same name, so the file can also renumber the built-in
      // "Default".
      out.layers_[it.key()] = n;
    }
  }
  if (!r.readText(*doc, "", "fallback", out.fallback_, "expected the name of a listed scene")) return failed();
  // Comes after the scenes were read, since indexOf searches them. An empty name means no
  // fallback.
  if (!out.fallback_.empty() && out.indexOf(out.fallback_) < 0)
    return r.fail("/fallback", "expected the name of a listed scene"), failed();
  // Refuses other keys, so a misspelt "layers" is reported and not silently ignored.
  if (!r.onlyKeys(*doc, "", {"scenes", "layers", "fallback"})) return failed();
  return out;
}

// Takes the list as it is: neither duplicate names nor an unlisted fallback are checked here, and
// the only layer is "Default".
Roster Roster::fromList(std::vector<RosterEntry> scenes, std::string fallback) {
  Roster r;
  r.scenes_ = std::move(scenes);
  r.fallback_ = std::move(fallback);
  return r;
}

const RosterEntry* Roster::at(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= size()) return nullptr;
  return &scenes_[static_cast<std::size_t>(buildIndex)];
}

int Roster::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::optional<int> Roster::layer(std::string_view name) const {
  auto it = layers_.find(name);
  if (it == layers_.end()) return std::nullopt;
  return it->second;
}

}  // namespace sky
