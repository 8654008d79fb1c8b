// Shapes built in code as triangle meshes (positions and normals). Each
// unit shape is 1 unit across, centred on the origin; a capsule is 2 units
// high, a star and a torus face +z (towards the camera).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace sky::render {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  // Baked ambient occlusion: 1 open, lower in creases and on undersides.
  float ao = 1.0f;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// `coarse`: fewer facets, for shapes that cover few pixels.
Mesh buildShape(Shape shape, bool coarse = false);

}  // namespace sky::render
