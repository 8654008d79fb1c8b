/*
 * Dresses a slab of turf with child boxes and spheres when its object is created. onCreate looks
 * up the stage's colours and decal kinds, measures the slab from its ShapeRenderer, then places
 * the fringe, top decals, cracks and stones through piece. All the random choices come from one
 * Draw in a fixed order, so adding, removing or swapping a draw changes everything placed after
 * it.
 */
#include "game/level/ground_detail.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/color.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace skyhop {
namespace {

constexpr float kFringeUp = 0.1f, kFringeDown = 0.26f;  // the fringe past the turf's top and bottom
// The lift is to a decal's centre: its underside sits 0.004 above the turf, which keeps the two
// surfaces from coinciding.
constexpr float kDecalLift = 0.006f, kDecalThick = 0.004f;

struct DecalKind {
  sky::Material material;
  const char* colour;
  float lo, hi;  // size range
};

struct StageDetail {
  const char* stage;
  const char* topsoil;  // the ground's face, which cracks are drawn in
  const char* stone;
  // onCreate picks an index from 0 to 2, so a new stage needs all three filled; an omitted one
  // would have a null colour.
  DecalKind tops[3];
};

using M = sky::Material;
constexpr StageDetail kStages[] = {
    {"meadow",
     "#c9a97c",
     "#a8a090",
     {{M::Moss, "#3c7422", 1.8f, 3.0f}, {M::Pebbles, "#c4bcac", 1.4f, 2.2f}, {M::Litter, "#a08a34", 1.6f, 2.4f}}},
    {"orchard",
     "#c09068",
     "#b09c84",
     {{M::Litter, "#d0782a", 1.8f, 2.8f}, {M::Litter, "#b8402a", 1.6f, 2.4f}, {M::Pebbles, "#c0b098", 1.4f, 2.0f}}},
    {"haunted",
     "#8a7aa8",
     "#6e6884",
     {{M::Puddle, "#6a6064", 2.0f, 3.2f}, {M::Moss, "#4c4650", 1.6f, 2.6f}, {M::Pebbles, "#8c8484", 1.4f, 2.0f}}},
};

// The same numbers on every run and every machine.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}
  // The top 24 bits divided by 2^24 give a fraction from 0 to just under 1, which a float holds
  // exactly.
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

sky::Color colour(const char* hex) { return sky::parseColor(hex).value_or(sky::Color::white()); }

void piece(sky::SceneObject& parent, std::string name, sky::Vec3 at, sky::Shape shape, sky::Color c, sky::Vec3 size,
           sky::Material m, float turn = 0.0f, float glow = 0.0f) {
  sky::SceneObject& o = sky::createObject(std::move(name), &parent);
  o.setLocalPosition(at);
  if (turn != 0.0f) o.setLocalRotation(sky::quatFromEulerDeg({0.0f, turn, 0.0f}));
  auto* r = o.add<sky::ShapeRenderer>();
  r->shape = shape;
  r->color = c;
  r->size = size;
  r->material = m;
  r->glow = glow;
}

}  // namespace

void GroundDetail::describe(sky::TypeBuilder<GroundDetail>& b) {
  b.field("stage", &GroundDetail::stage).field("seed", &GroundDetail::seed);
}

void GroundDetail::onCreate() {
  const StageDetail* s = nullptr;
  for (const StageDetail& k : kStages)
    if (stage == k.stage) s = &k;
  const auto* turf = get<sky::ShapeRenderer>();
  // Without a known stage or a renderer to measure, only the warning is made and the slab stays
  // plain.
  if (!s || !turf) {
    sky::logWarning("GroundDetail on " + object().path() + ": " +
                    (s ? "expected a ShapeRenderer (the turf) on the object"
                       : "stage \"" + stage + "\" is none of meadow, orchard, haunted"));
    return;
  }
  sky::SceneObject& o = object();
  const float w = turf->size.x, thick = turf->size.y, d = turf->size.z;
  // These bounds are the ground under the turf, not the turf: a slab 10 wide gives x0 = -4.88 and
  // x1 = 4.88.
  const float x0 = -w / 2.0f + kOverhang, x1 = w / 2.0f - kOverhang, depth = d - 2.0f * kOverhang;
  const float top = thick / 2.0f;
  const bool haunted = stage == std::string("haunted");
  // The centre shifts down by 0.08 because the fringe reaches farther below than above: turf 0.4
  // thick gets a fringe 0.76 high, from 0.30 down to -0.46.
  piece(o, "Fringe", {0.0f, (kFringeUp - kFringeDown) / 2.0f, d / 2.0f + 0.012f}, sky::Shape::Box, turf->color,
        {w, thick + kFringeUp + kFringeDown, 0.01f}, M::Fringe, 0.0f,
        haunted ? 0.3f : 0.0f);  // lit against the dark drop

  Draw draw(static_cast<std::uint64_t>(seed) + 1u);
  int n = 0;
  // On the grass: one every 2.5 to 5 units, away from the ends.
  for (float x = x0 + draw.uniform(0.8f, 2.5f); x < x1 - 1.0f; x += draw.uniform(2.5f, 5.0f)) {
    const DecalKind& k = s->tops[draw.below(3)];
    // Capped at twice the distance to the nearer end, so no decal hangs over it: a 3.0 patch 0.9
    // from x0 shrinks to 1.8.
    const float size = std::min(draw.uniform(k.lo, k.hi), 2.0f * std::min(x - x0, x1 - x));
    const float z = draw.uniform(-depth / 2.0f + size / 2.0f, depth / 2.0f - size / 2.0f);
    const float across = size * draw.uniform(0.7f, 1.0f);
    // Quarter turns may swap size and across; across is never the larger, so the limits worked out
    // from size hold either way.
    piece(o, "Decal" + std::to_string(++n), {x, top + kDecalLift, z}, sky::Shape::Box, colour(k.colour),
          {size, kDecalThick, across}, k.material, 90.0f * static_cast<float>(draw.below(4)));
  }
  // Cracks in the earth's face below the lip, one every 5 to 9 units.
  for (float x = x0 + draw.uniform(1.0f, 4.0f); x < x1 - 0.7f; x += draw.uniform(5.0f, 9.0f)) {
    // Half the largest crack is 0.7, the margin the loop leaves at the right end, so no cap is
    // needed here.
    const float size = draw.uniform(0.9f, 1.4f);
    piece(o, "Decal" + std::to_string(++n), {x, top - 0.7f, depth / 2.0f + 0.006f}, sky::Shape::Box, colour(s->topsoil),
          {size, size * 0.38f, kDecalThick}, M::Cracks);
  }
  // A stone or two half sunk at the front edge.
  const int stones = std::array{0, 1, 1, 2}[static_cast<std::size_t>(draw.below(4))];
  // The width check keeps the range for sx from turning inside out on a narrow slab.
  for (int i = 0; i < stones && x1 - x0 > 1.0f; ++i) {
    const float sx = draw.uniform(x0 + 0.5f, x1 - 0.5f), a = draw.uniform(0.22f, 0.4f), b = draw.uniform(0.12f, 0.2f);
    piece(o, "Pebble" + std::to_string(i + 1), {sx, top, depth / 2.0f - 0.1f}, sky::Shape::Sphere, colour(s->stone),
          {a, b, a * 0.8f}, M::Stone);
  }
}

}  // namespace skyhop
