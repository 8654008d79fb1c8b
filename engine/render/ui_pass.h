// The UI pass: images, text, sliders and button looks of every canvas,
// batched by texture and clip; and the platform overlay (ads) on top.
#pragma once

#include "engine/render/gl_api.h"

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/ui_tree.h"
#include "platform/math.h"

namespace sky {
class Scene;
struct AdOverlay;
}

namespace sky::render {

class TextureCache;

// A rounded box in local units; edge 0 draws the quad unshaped.
struct UiBox {
  Vec2 center{0, 0}, half{0, 0};
  float radius = 0.0f, edge = 0.0f;
};

class UiPass {
 public:
  UiPass() = default;
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;
  ~UiPass();
  bool init(std::string* error);
  void draw(const Scene& scene, int w, int h, TextureCache& textures);
  // A colour over the whole frame (scene fades).
  void drawVeil(Color c, int w, int h);
  // Overlay rects and texts come in drawable pixels, origin top left.
  void drawOverlay(const AdOverlay& ov, int w, int h, TextureCache& textures);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
    float lx, ly;            // local point relative to the box centre
    float hx, hy, rad, edge; // box half size, corner radius, edge softness
  };
  void begin(Vec2 half);
  void flush();
  void setState(int mode, GLuint tex, const ui::UiNode& n);
  void quad(const ui::Affine2& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c, const UiBox& box = {});

  // Flat colour (0), picture (1), text (2).
  static constexpr int kModeCount = 3;
  struct Program {
    GLuint id = 0;
    GLint half = -1, tex = -1;
  };
  Program progs_[kModeCount];
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<ui::UiNode> nodes_;
  std::vector<Vertex> verts_;
  std::vector<GlyphQuad> glyphs_;
  int mode_ = 0;
  GLuint tex_ = 0;
  bool scissorOn_ = false;
  GLint scissor_[4] = {0, 0, 0, 0};
  Vec2 canvasHalf_{640, 360};
  float pixelsPerUnit_ = 1.0f;
};

}  // namespace sky::render
