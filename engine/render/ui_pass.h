// The UI pass: images, text, sliders and button looks of every canvas,
// batched by texture and clip; and the platform overlay (ads) on top.
#pragma once

#include "engine/render/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/ui_tree.h"
#include "platform/math.h"

namespace sky {
class Scene;
class SceneObject;
struct AdOverlay;
}  // namespace sky

namespace sky::render {

class TextureCache;

// A rounded box in local units; edge 0 draws the quad unshaped.
struct UiBox {
  Vec2 center{0, 0}, half{0, 0};
  float radius = 0.0f, edge = 0.0f;
};

// What one frame's UI pass drew, for tests and benchmarks.
struct UiStats {
  int quads = 0;  // after culling
  int draws = 0;  // draw calls
};

// A frame's UI is built first (vertices and batches on the CPU), then
// submitted in one upload; the built frame's signature tells whether it
// differs from the one drawn before.
class UiPass {
 public:
  UiPass() = default;
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;
  ~UiPass();
  bool init(std::string* error);
  // Starts building a frame of w x h pixels.
  void start(int w, int h);
  void addScene(const Scene& scene, TextureCache& textures);
  // A colour over the whole frame (scene fades).
  void addVeil(Color c);
  // Overlay rects and texts come in drawable pixels, origin top left.
  void addOverlay(const AdOverlay& ov, TextureCache& textures);
  // Culls what later opaque quads hide; then the frame's signature.
  std::uint64_t finish();
  // Draws the built frame into the bound target.
  void submit();
  // Puts a layer that submit drew into a cleared texture of the frame's
  // size back over the bound target, only over the tiles the frame's quads
  // touch: the same picture, for a fraction of the UI's pixel work.
  void compositeLayer(GLuint layerTexture);
  // Draws nothing with every program and blend state the pass uses, into
  // the bound target: a driver that builds its code per state (software
  // rasterisers do) builds it now, not in the frame where a panel first
  // shows. `picture` and `font` stand for the textures of each kind.
  void warmUp(GLuint picture, GLuint font);
  const UiStats& stats() const { return stats_; }

 private:
  struct Shown {
    float lastSeen = -1e9f;  // real time it was last drawn
    float since = 0.0f;
  };
  std::unordered_map<const SceneObject*, Shown> shown_;
  const Scene* shownScene_ = nullptr;
  struct Vertex {
    float x, y, u, v, r, g, b, a;
    float lx, ly;  // local point relative to the box centre
    float hx, hy, rad, edge;  // box half size, corner radius, edge softness
  };
  struct State {
    int mode = -1;
    GLuint tex = 0;
    bool clip = false;
    GLint box[4] = {0, 0, 0, 0};
    Vec2 half{0, 0};  // units from the frame's centre to its edge
  };
  struct Batch {
    State state;
    std::size_t first = 0, count = 0;  // in vertices
  };
  // Where a quad lies (canvas-centred units of its batch) and whether it
  // hides what lies under it.
  struct QuadInfo {
    Vec2 min, max;
    bool opaque;
    bool culled;
  };
  // How far a panel that eases in (UiTransition) has come, 0..1: from the
  // first frame it is drawn after a while it was not.
  float transitionLevel(const SceneObject& panel, float seconds, float now);
  void closeBatch();
  void setState(int mode, GLuint tex, const ui::UiNode& n);
  void setPlain(int mode, GLuint tex);
  void quad(const ui::Affine2& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c, const UiBox& box = {},
            bool opaqueTexture = false);
  void cullHidden();

  // Flat colour (0), picture (1), text (2).
  static constexpr int kModeCount = 3;
  struct Program {
    GLuint id = 0;
    GLint half = -1, tex = -1;
    Vec2 lastHalf{-1.0f, -1.0f};  // the uniform's value, set only when it changes
  };
  Program progs_[kModeCount];
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<ui::UiNode> nodes_;
  std::vector<Vertex> verts_, kept_;
  std::vector<QuadInfo> quads_;
  std::vector<Batch> batches_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<unsigned char> tiles_;
  std::vector<Vertex> layerVerts_;
  State state_;
  std::size_t batchStart_ = 0;
  int w_ = 0, h_ = 0;
  Vec2 canvasHalf_{640, 360};
  float pixelsPerUnit_ = 1.0f;
  UiStats stats_;
};

}  // namespace sky::render
