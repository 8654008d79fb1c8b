// The surface patterns of materials (assets/textures/materials.png, made by
// tools/skyhop_gen/textures.py): square greyscale layers stacked top to bottom,
// uploaded as one mipmapped texture array. A pattern's mean is mid-grey, so
// it darkens and lightens a shape's colour without changing its tone.
#pragma once

#include "engine/render/gl_api.h"

#include "platform/math.h"
#include "platform/render.h"

namespace sky::render {

class MaterialTextures {
 public:
  static constexpr const char* kFile = "textures/materials.png";
  static constexpr int kLayers = 15;

  MaterialTextures() = default;
  MaterialTextures(const MaterialTextures&) = delete;
  MaterialTextures& operator=(const MaterialTextures&) = delete;
  ~MaterialTextures();
  // Reads the file once; without it (logged) every shape is drawn plain.
  bool load();
  GLuint texture() const { return tex_; }
  // The layers of a material's tops and of its sides.
  static Vec2 layers(Material m);

 private:
  GLuint tex_ = 0;
  bool tried_ = false;
};

}  // namespace sky::render
