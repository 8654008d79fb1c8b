// Puts a picture drawn smaller than the window (the 3D scene below a render
// scale of 1) over the whole viewport, filtered. One triangle with a plain
// texture lookup: a software rasteriser takes a fast path for it that a
// framebuffer blit does not get.
#pragma once

#include <string>

#include "engine/render/gl_api.h"

namespace sky::render {

class StretchPass {
 public:
  StretchPass() = default;
  StretchPass(const StretchPass&) = delete;
  StretchPass& operator=(const StretchPass&) = delete;
  ~StretchPass();
  bool init(std::string* error);
  // Into the bound framebuffer's viewport; no depth, no blending.
  void draw(GLuint texture);

 private:
  GLuint prog_ = 0, vao_ = 0;
  GLint tex_ = -1;
};

}  // namespace sky::render
