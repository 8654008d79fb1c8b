#include "engine/render/gl_renderer.h"

#include "engine/render/gl_api.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/gpu_resources.h"
#include "engine/render/scene_pass.h"
#include "engine/render/ui_pass.h"
#include "platform/clock.h"

namespace sky::render {

struct GlRenderer::Impl {
  TextureCache textures;
  FrameTarget target;
  FrameTarget scaled;  // the 3D passes below a render scale of 1
  float scale = 1.0f;
  ScenePass scene;
  UiPass ui;
  bool drawn = false;
  bool keep = false;
  int scenesSeen = 0;
  float fadeStart = -1e9f;
};

void GlRenderer::sceneChanged() {
  if (impl_->scenesSeen++ > 0) impl_->fadeStart = gameClock().unscaledTime();
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string* error) {
  if (!glContextUsable(error)) return false;
  return impl_->scene.init(error) && impl_->ui.init(error);
}

void GlRenderer::drawFrame(const Scene* scene, float alpha, int width, int height, const AdOverlay* overlay) {
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  // Straight into the window unless the frame must outlive the swap: the
  // copy would cost a software rasteriser a tenth of the frame.
  GLuint fbo = 0;
  if (d.keep) {
    if (d.target.ensure(width, height)) d.drawn = false;
    fbo = d.target.fbo();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  if (scene) {
    motion_.update(*scene, alpha, gameClock().deltaTime());
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * d.scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * d.scale)));
    if (sw == width && sh == height) {
      d.scene.draw(*scene, motion_, width, height, fbo, d.textures);
    } else {
      d.scaled.ensure(sw, sh);
      glBindFramebuffer(GL_FRAMEBUFFER, d.scaled.fbo());
      glViewport(0, 0, sw, sh);
      d.scene.draw(*scene, motion_, sw, sh, d.scaled.fbo(), d.textures);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, d.scaled.fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, width, height);
    }
    d.ui.draw(*scene, width, height, d.textures);
    const float fade = 1.0f - (gameClock().unscaledTime() - d.fadeStart) / kSceneFade;
    if (fade > 0.0f) d.ui.drawVeil(Color::rgba(0.04f, 0.05f, 0.09f, std::min(fade, 1.0f)), width, height);
  } else {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (overlay) d.ui.drawOverlay(*overlay, width, height, d.textures);
  if (!d.keep) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.drawn = true;
}

void GlRenderer::keepFrames(bool on) { impl_->keep = on; }

void GlRenderer::setRenderScale(float scale) { impl_->scale = scale > 0.0f ? std::min(std::max(scale, 0.25f), 1.0f) : 1.0f; }

float GlRenderer::renderScale() const { return impl_->scale; }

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
    const unsigned char* src = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::copy(src, src + row, flipped.data() + static_cast<std::size_t>(y) * row);
  }
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = path + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace sky::render
