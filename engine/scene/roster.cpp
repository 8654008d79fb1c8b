#include "engine/scene/roster.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/scene/assets.h"

namespace sky {

std::optional<Roster> Roster::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Roster> {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  };
  std::string text;
  if (!readWholeFile(path, text)) return fail("cannot read the file");
  std::string why;
  auto parsed = parseJsonLimited(text, "", &why);
  if (!parsed) return fail(why);
  nlohmann::json doc = std::move(*parsed);
  if (!doc.is_object()) return fail("expected a JSON object");
  Roster r;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!doc.contains("scenes") || !doc["scenes"].is_array()) return fail("/scenes: expected an array of scenes");
  const auto& scenes = doc["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto& e = scenes[i];
    const std::string at = "/scenes/" + std::to_string(i);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string())
      return fail(at + ": expected {\"name\": text, \"file\": text}");
    const std::string name = e["name"].get<std::string>();
    if (r.indexOf(name) >= 0) return fail(at + "/name: scene '" + name + "' is listed twice");
    r.scenes_.push_back({name, (dir / e["file"].get<std::string>()).string()});
  }
  if (doc.contains("layers")) {
    const auto& layers = doc["layers"];
    if (!layers.is_object()) return fail("/layers: expected an object of layer numbers");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      if (!it.value().is_number_integer() || it.value().get<int>() < 0 || it.value().get<int>() > 31)
        return fail("/layers/" + it.key() + ": expected a layer number 0..31");
      r.layers_[it.key()] = it.value().get<int>();
    }
  }
  if (doc.contains("fallback")) {
    const auto& f = doc["fallback"];
    if (!f.is_string() || r.indexOf(f.get<std::string>()) < 0)
      return fail("/fallback: expected the name of a listed scene");
    r.fallback_ = f.get<std::string>();
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scenes" && it.key() != "layers" && it.key() != "fallback")
      return fail("/" + it.key() + ": unknown key");
  return r;
}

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
