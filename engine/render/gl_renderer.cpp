#include "engine/render/gl_renderer.h"

#include "engine/render/gl_api.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/gpu_resources.h"
#include "engine/render/scene_pass.h"
#include "engine/render/stretch_pass.h"
#include "engine/render/ui_pass.h"
#include "platform/clock.h"

namespace sky::render {

namespace {
// How far a paced set may drift, in pixels of its 3D picture, before it is
// drawn again.
constexpr float kPacedStepPixels = 1.0f;
}  // namespace

struct GlRenderer::Impl {
  TextureCache textures;
  FrameTarget target;
  // The 3D passes below a render scale of 1, or a 3D picture kept while it
  // stays the same; offscreenSig is the signature of what it holds.
  FrameTarget offscreen;
  bool offscreenValid = false;
  std::uint64_t offscreenSig = 0;
  // That picture stretched over the frame, kept while it stands still, so
  // a changing UI over it (a pause menu coming in) costs a copy and not a
  // stretch a frame.
  LayerTarget stretched;
  bool stretchedValid = false;
  bool stretchWarm = false;
  std::uint64_t stretchedSig = 0;
  float scale = 1.0f;
  bool software = false;
  bool warm = false;
  // The UI drawn into a layer while it stays the same.
  LayerTarget layer;
  bool layerValid = false;
  std::uint64_t layerSig = 0;
  // Signatures of the frame on screen.
  bool shown = false;
  std::uint64_t last3D = 0, lastUi = 0;
  float last3DAt = 0.0f;  // unscaled time the 3D picture on screen was drawn
  FrameStats stats;
  ScenePass scene;
  StretchPass stretch;
  UiPass ui;
  // True while target holds a complete frame.
  bool drawn = false;
  bool keep = false;
  int scenesSeen = 0;
  // So far in the past that no fade shows until sceneChanged sets a real time.
  float fadeStart = -1e9f;
};

void GlRenderer::sceneChanged() {
  // The counter is tested before it grows, so the first scene sees 0 and starts without a fade.
  if (impl_->scenesSeen++ > 0) impl_->fadeStart = gameClock().unscaledTime();
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->scene.reuseShadows(true); }
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string* error) {
  if (!glContextUsable(error)) return false;
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    const std::string n = name;
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
      if (n.find(soft) != std::string::npos) impl_->software = true;
  }
  return impl_->scene.init(error) && impl_->stretch.init(error) && impl_->ui.init(error);
}

bool GlRenderer::drawFrame(const Scene* scene, float alpha, int width, int height, const AdOverlay* overlay) {
  Impl& d = *impl_;
  FrameStats& st = d.stats;
  st = FrameStats{};
  if (width <= 0 || height <= 0) return false;
  // What the frame will show, worked out before anything is drawn.
  int sw = width, sh = height;
  std::uint64_t sig3d = 0;
  if (scene) {
    motion_.update(*scene, alpha, gameClock().deltaTime());
    sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * d.scale)));
    sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * d.scale)));
    sig3d = d.scene.prepare(*scene, motion_, sw, sh);
  }
  d.ui.start(width, height);
  if (scene) {
    d.ui.addScene(*scene, d.textures);
    const float fade = 1.0f - (gameClock().unscaledTime() - d.fadeStart) / kSceneFade;
    if (fade > 0.0f) d.ui.addVeil(Color::rgba(0.04f, 0.05f, 0.09f, std::min(fade, 1.0f)));
  }
  if (overlay) d.ui.addOverlay(*overlay, d.textures);
  const std::uint64_t sigUi = d.ui.finish();

  // A 3D picture like the last frame's (a paused level, a menu standing
  // still) is kept in the offscreen target and reused; a whole frame like
  // the one on screen is not drawn again at all. Kept frames (screenshots)
  // are always drawn in full.
  bool still = scene && !d.keep && d.shown && sig3d == d.last3D;
  // A set behind a menu with a redraw rate keeps its picture until its
  // next turn, whatever moved, and after that for as long as nothing on it
  // has moved by a pixel of its picture (a slow drift redraws less often).
  const float rate = scene ? d.scene.redrawRate() : 0.0f;
  const bool paced = scene && !d.keep && rate > 0.0f;
  const float now = gameClock().unscaledTime();
  if (paced && !still && d.shown && d.offscreenValid && d.offscreenSig == d.last3D && now >= d.last3DAt &&
      (now - d.last3DAt < 1.0f / rate || d.scene.pixelsMoved() < kPacedStepPixels)) {
    still = true;
    sig3d = d.last3D;
  }
  if (still && sigUi == d.lastUi) return false;
  // A UI like the last frame's over a 3D picture that moves (a menu over
  // its live set) is drawn once into a layer and put back over each new
  // picture only where it covers.
  const bool uiStill = scene && !d.keep && d.shown && sigUi == d.lastUi;
  if (sig3d != d.last3D || !d.shown) d.last3DAt = now;
  d.last3D = sig3d;
  d.lastUi = sigUi;
  d.shown = scene != nullptr;

  // Straight into the window unless the frame must outlive the swap: the
  // copy would cost a software rasteriser a tenth of the frame.
  GLuint fbo = 0;
  if (d.keep) {
    if (d.target.ensure(width, height)) d.drawn = false;
    fbo = d.target.fbo();
  }
  if (scene) {
    if (!still && !paced && sw == width && sh == height) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, width, height);
      d.scene.render(fbo, d.textures);
      d.offscreenValid = false;
      st.scene3D = true;
    } else {
      if (d.offscreen.ensure(sw, sh) || !d.offscreenValid || d.offscreenSig != sig3d) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.offscreen.fbo());
        glViewport(0, 0, sw, sh);
        d.scene.render(d.offscreen.fbo(), d.textures);
        d.offscreenValid = true;
        d.offscreenSig = sig3d;
        st.scene3D = true;
      }
      if (sw == width && sh == height) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.offscreen.fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      } else if (!still) {
        if (!d.stretchWarm) {
          // The first kept stretch and its copy build the software
          // rasteriser's code for them now, under a frame that is drawn
          // anyway, and not when a pause menu first comes in.
          d.stretchWarm = true;
          d.stretched.ensure(width, height);
          glBindFramebuffer(GL_FRAMEBUFFER, d.stretched.fbo());
          glViewport(0, 0, width, height);
          d.stretch.draw(d.offscreen.texture());
          glBindFramebuffer(GL_READ_FRAMEBUFFER, d.stretched.fbo());
          glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
          glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        d.stretch.draw(d.offscreen.texture());
        d.stretchedValid = false;
      } else {
        if (d.stretched.ensure(width, height) || !d.stretchedValid || d.stretchedSig != sig3d) {
          glBindFramebuffer(GL_FRAMEBUFFER, d.stretched.fbo());
          glViewport(0, 0, width, height);
          d.stretch.draw(d.offscreen.texture());
          d.stretchedValid = true;
          d.stretchedSig = sig3d;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.stretched.fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  if (!d.warm) {
    d.warm = true;
    d.layer.ensure(width, height);
    d.ui.warmUp(d.layer.texture(), d.textures.font());
  }
  if (!scene) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (uiStill) {
    if (d.layer.ensure(width, height) || !d.layerValid || d.layerSig != sigUi) {
      glBindFramebuffer(GL_FRAMEBUFFER, d.layer.fbo());
      glViewport(0, 0, width, height);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      d.ui.submit();
      d.layerValid = true;
      d.layerSig = sigUi;
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, width, height);
    }
    d.ui.compositeLayer(d.layer.texture());
    st.uiLayer = true;
  } else {
    d.ui.submit();
  }
  st.drawn = true;
  st.uiQuads = d.ui.stats().quads;
  st.uiDraws = d.ui.stats().draws;
  if (!d.keep) return true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.drawn = true;
  return true;
}

const FrameStats& GlRenderer::lastFrame() const { return impl_->stats; }

void GlRenderer::keepFrames(bool on) {
  impl_->keep = on;
  impl_->scene.reuseShadows(!on);
}

void GlRenderer::setRenderScale(float scale) {
  impl_->scale = scale > 0.0f ? std::min(std::max(scale, 0.25f), 1.0f) : 1.0f;
}

float GlRenderer::renderScale() const { return impl_->scale; }

bool GlRenderer::softwareRasterizer() const { return impl_->software; }

bool GlRenderer::hasFrame() const { return impl_->drawn; }

bool GlRenderer::writePng(const std::string& path, std::string* error) const {
  const Impl& d = *impl_;
  if (!d.drawn) {
    if (error) *error = d.keep ? "no frame was drawn" : "frames are not kept (keepFrames)";
    return false;
  }
  const int w = d.target.width(), h = d.target.height();
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.target.fbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Opaque picture, top row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < h; ++y) {
    // OpenGL returns the bottom row first, so output row 0 comes from row h - 1.
    const unsigned char* src = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::copy(src, src + row, flipped.data() + static_cast<std::size_t>(y) * row);
  }
  // Blending may leave alpha below 255 in the target, which would show as transparency in the
  // file.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = path + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace sky::render
