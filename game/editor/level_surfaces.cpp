#include "game/editor/level_surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace skyhop::editor {
namespace {

using nlohmann::json;

constexpr float kTurfThick = 0.22f, kTurfOver = 0.12f;
constexpr float kFringeUp = 0.1f, kFringeDown = 0.26f;
constexpr float kDecalLift = 0.006f, kDecalThick = 0.004f;

struct DecalKind {
  const char* material;
  const char* colour;
  float lo, hi;
};

struct StageSurfaces {
  const char* stage;
  const char* earth;
  const char* topsoil;  // light enough that a ledge's face stands out from the drop
  const char* stone;
  DecalKind tops[3];
};

constexpr StageSurfaces kStages[] = {
    {"meadow", "dirt", "#c9a97c", "#a8a090",
     {{"moss", "#3c7422", 1.8f, 3.0f}, {"pebbles", "#c4bcac", 1.4f, 2.2f}, {"litter", "#a08a34", 1.6f, 2.4f}}},
    {"orchard", "dirt", "#c09068", "#b09c84",
     {{"litter", "#d0782a", 1.8f, 2.8f}, {"litter", "#b8402a", 1.6f, 2.4f}, {"pebbles", "#c0b098", 1.4f, 2.0f}}},
    {"haunted", "rock", "#8a7aa8", "#6e6884",
     {{"puddle", "#6a6064", 2.0f, 3.2f}, {"moss", "#4c4650", 1.6f, 2.6f}, {"pebbles", "#8c8484", 1.4f, 2.0f}}},
};

const StageSurfaces& stageOf(const std::string& name) {
  for (const StageSurfaces& s : kStages)
    if (name == s.stage) return s;
  return kStages[0];
}

// The same numbers on every build and every machine.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t s_;
};

double r3(double v) { return std::round(v * 1000.0) / 1000.0; }
json vec(double x, double y, double z) { return json::array({r3(x), r3(y), r3(z)}); }

json box(const std::string& colour, json size, const char* material) {
  return {{"type", "ShapeRenderer"}, {"shape", "box"}, {"color", colour}, {"size", std::move(size)}, {"material", material}};
}

// Moss, leaves or puddles on the grass, cracks in the earth's face and a
// stone or two at the front edge; positions from the turf's centre.
json decals(float x0, float x1, float lift, float depth, const StageSurfaces& s, Draw& d) {
  const float cx = (x0 + x1) / 2.0f, base = kTurfThick / 2.0f;
  json out = json::array();
  int n = 0;
  for (float x = x0 + d.uniform(0.8f, 2.5f); x < x1 - 1.0f; x += d.uniform(2.0f, 4.5f)) {
    const DecalKind& k = s.tops[d.below(3)];
    const float size = std::min(d.uniform(k.lo, k.hi), 2.0f * std::min(x - x0, x1 - x));
    const float z = d.uniform(-depth / 2.0f + size / 2.0f, depth / 2.0f - size / 2.0f);
    out.push_back({{"name", "Decal" + std::to_string(++n)},
                   {"position", vec(x - cx, base + kDecalLift, z)},
                   {"rotation", vec(0, 90 * d.below(4), 0)},
                   {"components", json::array({box(k.colour, vec(size, kDecalThick, size * d.uniform(0.7f, 1.0f)), k.material)})}});
  }
  for (float x = x0 + d.uniform(1.0f, 4.0f); x < x1 - 0.7f; x += d.uniform(5.0f, 9.0f)) {
    const float size = d.uniform(0.9f, 1.4f);
    out.push_back({{"name", "Decal" + std::to_string(++n)},
                   {"position", vec(x - cx, base - lift - 0.68f, depth / 2.0f + 0.006f)},
                   {"components", json::array({box(s.topsoil, vec(size, size * 0.38f, kDecalThick), "cracks")})}});
  }
  const int stones = std::array{0, 1, 1, 2}[static_cast<std::size_t>(d.below(4))];
  for (int i = 0; i < stones; ++i) {
    const float sx = d.uniform(x0 + 0.5f, x1 - 0.5f), a = d.uniform(0.22f, 0.4f), b = d.uniform(0.12f, 0.2f);
    json c = {{"type", "ShapeRenderer"}, {"shape", "sphere"}, {"color", s.stone}, {"size", vec(a, b, a * 0.8f)},
              {"material", "stone"}};
    out.push_back({{"name", "Pebble" + std::to_string(i + 1)},
                   {"position", vec(sx - cx, base, depth / 2.0f - 0.1f)},
                   {"components", json::array({std::move(c)})}});
  }
  return out;
}

json* renderer(json& o) {
  if (!o.contains("components") || !o["components"].is_array()) return nullptr;
  for (json& c : o["components"])
    if (c.value("type", std::string()) == "ShapeRenderer") return &c;
  return nullptr;
}

void give(json& o, const char* material) {
  json* c = renderer(o);
  if (c && !c->contains("material") && !(c->value("glow", 0.0) > 0.0)) (*c)["material"] = material;
}

}  // namespace

json turf(const std::string& name, float x0, float x1, float top, float depth, const SurfaceColours& c, int k) {
  const StageSurfaces& s = stageOf(c.stage);
  const float lift = 0.02f + 0.004f * static_cast<float>(k % 2);
  const float w = x1 - x0 + 2.0f * kTurfOver, d = depth + 2.0f * kTurfOver;
  json fringe = box(c.ground, vec(w, kTurfThick + kFringeUp + kFringeDown, 0.01), "fringe");
  if (c.stage == "haunted") fringe["glow"] = 0.3;  // reads against the dark drop
  json kids = json::array({{{"name", "Fringe"},
                            {"position", vec(0, (kFringeUp - kFringeDown) / 2.0f, d / 2.0f + 0.012f)},
                            {"components", json::array({std::move(fringe)})}}});
  Draw draw(static_cast<std::uint64_t>(k) * 1000003ULL + static_cast<std::uint64_t>(std::llround(x0 * 100.0f) + 100000));
  for (json& decal : decals(x0, x1, lift, depth, s, draw)) kids.push_back(std::move(decal));
  return {{"name", name},
          {"position", vec((x0 + x1) / 2.0f, top + lift - kTurfThick / 2.0f, 0)},
          {"children", std::move(kids)},
          {"components", json::array({box(c.ground, vec(w, kTurfThick, d), "grass")})}};
}

void dress(json& objects, const SurfaceColours& c) {
  const StageSurfaces& s = stageOf(c.stage);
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
    if (o.contains("children") && o["children"].is_array())
      for (json& child : o["children"])
        if (json* cr = renderer(child); cr && child.value("name", std::string()) == "Look" && materialFor(*cr))
          give(child, "wood");  // a falling block is a crate
  }
}

}  // namespace skyhop::editor
