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
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

Mesh buildShape(Shape shape);

}  // namespace sky::render
