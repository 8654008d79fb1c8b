// Puts a smaller 3D picture over the whole frame, filtered: one triangle
// with a plain texture lookup, which a software rasteriser runs far faster
// than a scaled framebuffer blit.
#pragma once

#include "engine/render/gl_api.h"

#include <string>

namespace sky::render {

class StretchPass {
 public:
  StretchPass() = default;
  StretchPass(const StretchPass&) = delete;
  StretchPass& operator=(const StretchPass&) = delete;
  ~StretchPass();
  bool init(std::string* error);
  // Draws `picture` (a texture with linear filtering) over the bound
  // framebuffer's viewport, replacing what is there.
  void draw(GLuint picture) const;

 private:
  GLuint prog_ = 0, vao_ = 0;
  GLint picture_ = -1;
};

}  // namespace sky::render
