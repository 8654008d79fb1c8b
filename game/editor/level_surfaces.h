// The materials of a built level, as the shipped levels are dressed: turf
// over every stretch of ground with a fringe along its front and decals
// over it, earth below, wood, metal and stone for the pieces. Nothing here
// adds a collider or moves a solid.
#pragma once

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace skyhop::editor {

// Numbers as a built scene writes them: three decimals.
inline double r3(double v) { return std::round(v * 1000.0) / 1000.0; }
inline nlohmann::json vec(double x, double y, double z) { return nlohmann::json::array({r3(x), r3(y), r3(z)}); }

struct SurfaceColours {
  std::string stage;  // meadow, orchard or haunted
  std::string ground, soil, wall, platform, block;
};

// A slab of grass over the ground from x0 to x1 with its top at `top`, a
// little wider and deeper so it overhangs every edge; `k` numbers the slabs
// of a level (neighbours sit a hair apart in height, and it seeds where the
// decals lie, the same on every run).
nlohmann::json turf(const std::string& name, float x0, float x1, float top, float depth, const SurfaceColours& c,
                    int k);

// Gives the level's pieces their materials, by what each piece is.
void dress(nlohmann::json& objects, const SurfaceColours& c);

}  // namespace skyhop::editor
