// Draws the live particles of the pool as camera-facing quads, blended over
// the 3D scene (depth tested, not written).
#pragma once

#include "engine/render/gl_api.h"

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "platform/color.h"
#include "platform/math.h"

namespace sky::render {

class TextureCache;

class ParticlePass {
 public:
  ParticlePass() = default;
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;
  ~ParticlePass();
  bool init(std::string* error);
  // `rain` (0..1): streaks falling around the camera, anchored in the
  // world, at unscaled time `now`, in `colour`.
  void draw(const Mat4& view, const Mat4& viewProj, float now, TextureCache& textures, float rain = 0.0f,
            Color colour = Color::white());

 private:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a, look;
  };
  void addRain(const Mat4& view, float now, float amount, Color colour);
  void quad(Vec3 c, Vec3 right, Vec3 up, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const float* rgba, float look);

  GLuint prog_ = 0, vao_ = 0, vbo_ = 0;
  GLint uViewProj_ = -1, uFont_ = -1;
  std::vector<Vertex> verts_;
  std::vector<GlyphQuad> label_;  // "+1", laid out once
  bool labelTried_ = false;
};

}  // namespace sky::render
