/*
 * Builds the meshes of the 3D shapes as plain vertex and index lists. buildShape picks a generator
 * by shape; the cylinder and cone are put together from side and disc, the box and the star's rim
 * from quad. These helpers append to the mesh and offset their indices by the vertices already
 * there, so parts can follow one another. Triangles run counter-clockwise seen from outside.
 * Occlusion is baked last, from the finished positions.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sky::render {
namespace {

constexpr float kShapePi = std::numbers::pi_v<float>;

// Corners go counter-clockwise as seen from the side n points to; n is stored as given, not
// derived from them. The four vertices are the face's own, so neighbouring faces keep a hard edge.
void quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

Mesh box() {
  Mesh m;
  const float h = 0.5f;
  quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return m;
}

// Rings of latitude from the top (+y) to the bottom; the upper half is
// shifted up by `stretch` and the lower half down (a capsule), so the
// middle ring pair forms the straight side.
Mesh roundShape(float radius, float stretch, int rings, int segments) {
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kShapePi * static_cast<float>(r) / static_cast<float>(rings);
    const float y = std::cos(phi), s = std::sin(phi);
    // The ring count must be even: with 12 rings, r = 6 is the equator, while an odd count would
    // put the split above it.
    const bool upper = r <= rings / 2;
    for (int k = 0; k <= segments; ++k) {
      const float th = 2.0f * kShapePi * static_cast<float>(k) / static_cast<float>(segments);
      const Vec3 n{s * std::cos(th), y, s * std::sin(th)};
      Vec3 p = n * radius;
      p.y += upper ? stretch : -stretch;
      m.vertices.push_back({p, n});
    }
    // For a capsule, repeat the equator ring on the lower side.
    if (stretch > 0.0f && r == rings / 2) {
      for (int k = 0; k <= segments; ++k) {
        // The size grows with each push, so this offset walks along the ring just written and
        // copies vertex k. The normal stays as it is and only the height changes, for the capsule
        // from +0.5 to -0.5.
        Vertex v = m.vertices[m.vertices.size() - static_cast<std::size_t>(segments) - 1];
        v.position.y -= 2.0f * stretch;
        m.vertices.push_back(v);
      }
    }
  }
  // Counted from the vertices because a capsule has one row more: rings = 12 gives 13 rows for a
  // sphere and 14 for a capsule.
  const int ringCount = static_cast<int>(m.vertices.size()) / (segments + 1);
  for (int r = 0; r + 1 < ringCount; ++r)
    for (int k = 0; k < segments; ++k) {
      const auto a = static_cast<std::uint32_t>(r * (segments + 1) + k);
      const auto b = a + static_cast<std::uint32_t>(segments + 1);
      for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
    }
  return m;
}

void disc(Mesh& m, float y, float radius, int segments, bool up) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 n{0, up ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, n});
  for (int k = 0; k <= segments; ++k) {
    const float th = 2.0f * kShapePi * static_cast<float>(k) / static_cast<float>(segments);
    m.vertices.push_back({{radius * std::cos(th), y, radius * std::sin(th)}, n});
  }
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(k);
    // Angles run from +x towards +z, which is clockwise seen from above, so the upward disc swaps
    // the two rim vertices.
    if (up) {
      for (std::uint32_t i : {centre, a + 1, a}) m.indices.push_back(i);
    } else {
      for (std::uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
    }
  }
}

// A side from radius r0 at y0 to radius r1 at y1.
void side(Mesh& m, float y0, float r0, float y1, float r1, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  // Tilts the normal by the taper: 0 for the cylinder, (0.5 - 0) / 1 = 0.5 for the cone. y1 must
  // lie above y0, as equal heights would divide by zero.
  const float slope = (r0 - r1) / (y1 - y0);
  for (int k = 0; k <= segments; ++k) {
    const float th = 2.0f * kShapePi * static_cast<float>(k) / static_cast<float>(segments);
    const float c = std::cos(th), s = std::sin(th);
    const Vec3 n = glm::normalize(Vec3{c, slope, s});
    m.vertices.push_back({{r0 * c, y0, r0 * s}, n});
    m.vertices.push_back({{r1 * c, y1, r1 * s}, n});
  }
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t a = base + 2 * static_cast<std::uint32_t>(k);
    for (std::uint32_t i : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(i);
  }
}

Mesh cylinder(int segments) {
  Mesh m;
  side(m, -0.5f, 0.5f, 0.5f, 0.5f, segments);
  disc(m, 0.5f, 0.5f, segments, true);
  disc(m, -0.5f, 0.5f, segments, false);
  return m;
}

Mesh cone(int segments) {
  Mesh m;
  // The tip is a row of vertices at one point, each with its own normal, so shading stays smooth
  // around the cone.
  side(m, -0.5f, 0.5f, 0.5f, 0.0f, segments);
  disc(m, -0.5f, 0.5f, segments, false);
  return m;
}

Mesh star() {
  Mesh m;
  const int points = 5;
  const float outer = 0.5f, inner = 0.2f, half = 0.15f;
  std::vector<Vec2> rim;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top and goes counter-clockwise in steps of 36 degrees; even points are tips,
    // odd ones inner corners.
    const float a = kShapePi / 2.0f + kShapePi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    rim.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (float z : {half, -half}) {
    const Vec3 n{0, 0, z > 0 ? 1.0f : -1.0f};
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, 0, z}, n});
    for (Vec2 p : rim) m.vertices.push_back({{p.x, p.y, z}, n});
    const auto count = static_cast<std::uint32_t>(rim.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % count;
      if (z > 0) {
        for (std::uint32_t k : {centre, a, b}) m.indices.push_back(k);
      } else {
        for (std::uint32_t k : {centre, b, a}) m.indices.push_back(k);
      }
    }
  }
  for (std::size_t i = 0; i < rim.size(); ++i) {
    const Vec2 a = rim[i], b = rim[(i + 1) % rim.size()];
    const Vec2 e = b - a;
    // The edge turned a quarter clockwise, which points outward because the rim runs
    // counter-clockwise.
    const Vec3 n = glm::normalize(Vec3{e.y, -e.x, 0});
    quad(m, {a.x, a.y, -half}, {b.x, b.y, -half}, {b.x, b.y, half}, {a.x, a.y, half}, n);
  }
  return m;
}

Mesh torus(int seg, int sides) {
  Mesh m;
  // The outer edge lies at 0.35 + 0.15 = 0.5 and the hole's at 0.35 - 0.15 = 0.2.
  const float major = 0.35f, minor = 0.15f;
  for (int i = 0; i <= seg; ++i) {
    const float u = 2.0f * kShapePi * static_cast<float>(i) / static_cast<float>(seg);
    const Vec3 dir{std::cos(u), std::sin(u), 0};
    for (int j = 0; j <= sides; ++j) {
      const float v = 2.0f * kShapePi * static_cast<float>(j) / static_cast<float>(sides);
      const Vec3 n = dir * std::cos(v) + Vec3{0, 0, std::sin(v)};
      m.vertices.push_back({dir * major + n * minor, n});
    }
  }
  for (int i = 0; i < seg; ++i)
    for (int j = 0; j < sides; ++j) {
      const auto a = static_cast<std::uint32_t>(i * (sides + 1) + j);
      const auto b = a + static_cast<std::uint32_t>(sides + 1);
      for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
    }
  return m;
}

float smooth01(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Undersides sit in the shade of what stands on the ground, so they get
// less of the sky; a star's inner corners and a torus' hole are creases.
void bakeOcclusion(Shape shape, Mesh& m) {
  const float halfHeight = shape == Shape::Capsule ? 1.0f : 0.5f;
  for (Vertex& v : m.vertices) {
    const Vec3 p = v.position;
    if (shape == Shape::Star) {
      const float r = glm::length(Vec2(p.x, p.y));
      // The centre vertex is left open, since its radius of 0 would make it the darkest; inner
      // corners get 0.72 and tips 1.
      v.ao = r < 0.01f ? 1.0f : 0.72f + 0.28f * smooth01(0.2f, 0.5f, r);
    } else if (shape == Shape::Torus) {
      v.ao = 0.7f + 0.3f * smooth01(0.2f, 0.4f, glm::length(Vec2(p.x, p.y)));
    } else {
      // For a sphere the bottom gets 0.68, y = 0 gives t = 0.5 / 0.8 = 0.625 and so about 0.90,
      // and from y = 0.3 up it is 1.
      v.ao = 0.68f + 0.32f * smooth01(-halfHeight, 0.6f * halfHeight, p.y);
    }
  }
}

}  // namespace

Mesh buildShape(Shape shape, bool coarse) {
  Mesh m;
  // rings stays even in both cases, as roundShape needs. The box and star ignore coarse.
  const int rings = coarse ? 6 : 12, around = coarse ? 10 : 18, segments = coarse ? 10 : 20;
  switch (shape) {
    case Shape::Box: m = box(); break;
    case Shape::Sphere: m = roundShape(0.5f, 0.0f, rings, around); break;
    case Shape::Capsule: m = roundShape(0.5f, 0.5f, rings, around); break;
    case Shape::Cylinder: m = cylinder(segments); break;
    case Shape::Cone: m = cone(segments); break;
    case Shape::Star: m = star(); break;
    case Shape::Torus: m = coarse ? torus(16, 8) : torus(32, 12); break;
  }
  bakeOcclusion(shape, m);
  return m;
}

}  // namespace sky::render
