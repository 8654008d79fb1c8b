// GPU-side resources shared by the passes: uploaded meshes, pictures loaded
// from assets (once each), the font atlas and the offscreen frame target.
#pragma once

#include "engine/render/gl_api.h"

#include <map>
#include <string>

#include "engine/render/font.h"
#include "engine/render/shapes.h"

namespace sky::render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

GpuMesh uploadMesh(const Mesh& m);
void destroyMesh(GpuMesh& g);

struct Texture {
  GLuint id = 0;
  int w = 0, h = 0;
  bool opaque = false;  // every pixel fully opaque: it hides what lies under it
};

// Pictures by asset path; one that cannot be read is logged once and then
// drawn as a plain rectangle.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();
  const Texture* get(const std::string& path);
  // A face's atlas (single channel, with its smaller copies), or 0
  // without a font.
  GLuint font(FontFace face = FontFace::Text);

 private:
  std::map<std::string, Texture> textures_;
  GLuint fontTex_[kFontFaceCount] = {};
  bool fontTried_[kFontFaceCount] = {};
};

// The offscreen colour and depth buffers a frame is drawn into.
class FrameTarget {
 public:
  FrameTarget() = default;
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;
  ~FrameTarget();
  // True when the size changed (the old contents are gone).
  bool ensure(int w, int h);
  GLuint fbo() const { return fbo_; }
  // The colour, as a texture with linear filtering.
  GLuint texture() const { return color_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};

// A colour texture to draw into and read back from (no depth).
class LayerTarget {
 public:
  LayerTarget() = default;
  LayerTarget(const LayerTarget&) = delete;
  LayerTarget& operator=(const LayerTarget&) = delete;
  ~LayerTarget();
  // True when the size changed (the old contents are gone); the target is
  // then left bound, its texture on unit 0.
  bool ensure(int w, int h);
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return tex_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  GLuint fbo_ = 0, tex_ = 0;
  int w_ = 0, h_ = 0;
};

}  // namespace sky::render
