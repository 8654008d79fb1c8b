/*
 * Builds the grass slabs of a level as JSON and gives the pieces of a finished object list their
 * materials, editing that list in place. A piece is recognised by the start of its name first, and
 * otherwise by its colour, compared as an exact string with the level's own colours. A material
 * that is already set is kept.
 */
#include "game/editor/level_surfaces.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skyhop::editor {
namespace {

using nlohmann::json;

constexpr float kTurfThick = 0.22f, kTurfOver = 0.12f;

struct StageSurfaces {
  const char* stage;
  const char* earth;
  const char* topsoil;  // light enough that a ledge's face stands out from the drop
};

constexpr StageSurfaces kStages[] = {
    {"meadow", "dirt", "#c9a97c"}, {"orchard", "dirt", "#c09068"}, {"haunted", "rock", "#8a7aa8"}};

// An unknown stage name falls back to the first row, meadow.
const StageSurfaces& stageOf(const std::string& name) {
  for (const StageSurfaces& s : kStages)
    if (name == s.stage) return s;
  return kStages[0];
}

json box(const std::string& colour, json size, const char* material) {
  return {{"type", "ShapeRenderer"},
          {"shape", "box"},
          {"color", colour},
          {"size", std::move(size)},
          {"material", material}};
}

// The result points into `o`, so it must not be kept across a change to the components array.
json* renderer(json& o) {
  if (!o.contains("components") || !o["components"].is_array()) return nullptr;
  for (json& c : o["components"])
    if (c.value("type", std::string()) == "ShapeRenderer") return &c;
  return nullptr;
}

// A renderer that glows is left without a material.
void give(json& o, const char* material) {
  json* c = renderer(o);
  if (c && !c->contains("material") && !(c->value("glow", 0.0) > 0.0)) (*c)["material"] = material;
}

}  // namespace

json turf(const std::string& name, float x0, float x1, float top, float depth, const SurfaceColours& c, int k) {
  // Neighbouring slabs overlap by their overhang; odd and even `k` differ by 0.004 in height so
  // that their tops don't coincide. With top 1 and k 1 the centre lies at 1 + 0.024 - 0.11 =
  // 0.914.
  const float lift = 0.02f + 0.004f * static_cast<float>(k % 2);
  const float w = x1 - x0 + 2.0f * kTurfOver, d = depth + 2.0f * kTurfOver;
  // The game adds the fringe, decals and stones when the level loads.
  return {{"name", name},
          {"position", vec((x0 + x1) / 2.0f, top + lift - kTurfThick / 2.0f, 0)},
          {"components", json::array({box(c.ground, vec(w, kTurfThick, d), "grass"),
                                      {{"type", "GroundDetail"}, {"stage", stageOf(c.stage).stage}, {"seed", k}}})}};
}

void dress(json& objects, const SurfaceColours& c) {
  const StageSurfaces& s = stageOf(c.stage);
  // The first match wins, so where soil and ground share a colour the piece gets the earth
  // material.
  const std::pair<const std::string*, const char*> byColour[] = {
      {&c.soil, s.earth}, {&c.wall, "wood"}, {&c.platform, "wood"}, {&c.block, "stone"}, {&c.ground, "grass"}};
  auto materialFor = [&](const json& r) -> const char* {
    const std::string colour = r.value("color", std::string());
    for (const auto& [col, m] : byColour)
      if (*col == colour) return m;
    return nullptr;
  };
  for (json& o : objects) {
    const std::string name = o.value("name", std::string());
    json* r = renderer(o);
    if (name.rfind("Ground", 0) == 0 && r && !r->contains("material")) {
      // The ground's own box is the earth under the turf.
      (*r)["color"] = s.topsoil;
      (*r)["material"] = s.earth;
    } else if (name.rfind("Platform", 0) == 0 || name.rfind("Belt", 0) == 0) {
      give(o, "metal");
    } else if (r) {
      if (const char* m = materialFor(*r)) give(o, m);
    }
    // Here a colour match only decides whether the child is dressed; the material is wood
    // whichever colour matched.
    if (o.contains("children") && o["children"].is_array())
      for (json& child : o["children"])
        if (json* cr = renderer(child); cr && child.value("name", std::string()) == "Look" && materialFor(*cr))
          give(child, "wood");  // a falling block is a crate
  }
}

}  // namespace skyhop::editor
