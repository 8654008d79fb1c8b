/*
 * Loads the stacked greyscale patterns into one texture array and maps each material to its layers
 * in it. The load is attempted once and its outcome kept, so a failure leaves the texture at 0 for
 * good. The layer numbers, kLayers and the picture's stacking order must change together.
 */
#include "engine/render/materials.h"

#include <stb_image.h>

#include "engine/scene/assets.h"
#include "platform/log.h"

namespace sky::render {

MaterialTextures::~MaterialTextures() {
  if (tex_) glDeleteTextures(1, &tex_);
}

// Needs a current GL context. Later calls just report whether the first one succeeded.
bool MaterialTextures::load() {
  if (tried_) return tex_ != 0;
  tried_ = true;
  std::string why;
  const auto full = resolveAssetPath(kFile, &why);
  if (!full) {
    logWarning(std::string("materials ") + kFile + ": expected " + why + "; shapes are drawn plain");
    return false;
  }
  int w = 0, h = 0, comp = 0;
  // Asks for one channel whatever the file holds, matching the GL_RED upload below.
  unsigned char* px = stbi_load(full->c_str(), &w, &h, &comp, 1);
  if (!px) {
    logWarning(std::string("assets/") + kFile + ": not a readable PNG (" + stbi_failure_reason() +
               "); shapes are drawn plain");
    return false;
  }
  // The height must be exactly kLayers times the width: 256 pixels wide needs 15 * 256 = 3840
  // high.
  if (w <= 0 || h != w * kLayers) {
    logWarning(std::string("assets/") + kFile + ": expected " + std::to_string(kLayers) +
               " square layers stacked top to bottom, found " + std::to_string(w) + " x " + std::to_string(h) +
               "; shapes are drawn plain");
    stbi_image_free(px);
    return false;
  }
  glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each layer is w rows of w bytes, one after the other, just as GL expects array layers, so the
  // picture uploads without rearranging.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, w, w, kLayers, 0, GL_RED, GL_UNSIGNED_BYTE, px);
  stbi_image_free(px);
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // The nearest of the smaller copies, filtered within it: patterns far
  // off stay calm without the cost of blending two copies per pixel.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating lets a pattern tile when its coordinates run past 1.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  return true;
}

// x is the layer for tops, y for sides; only grass uses two different ones.
Vec2 MaterialTextures::layers(Material m) {
  // In the file's order: grass, turf, dirt, rock, planks, metal, stone,
  // leaves, bark, then the decals.
  switch (m) {
    case Material::Grass: return {0.0f, 1.0f};
    case Material::Dirt: return {2.0f, 2.0f};
    case Material::Rock: return {3.0f, 3.0f};
    case Material::Wood: return {4.0f, 4.0f};
    case Material::Metal: return {5.0f, 5.0f};
    case Material::Stone: return {6.0f, 6.0f};
    case Material::Leaves: return {7.0f, 7.0f};
    case Material::Bark: return {8.0f, 8.0f};
    case Material::Moss: return {9.0f, 9.0f};
    case Material::Cracks: return {10.0f, 10.0f};
    case Material::Pebbles: return {11.0f, 11.0f};
    case Material::Litter: return {12.0f, 12.0f};
    case Material::Puddle: return {13.0f, 13.0f};
    case Material::Fringe: return {14.0f, 14.0f};
    // None yields the same pair as grass's top layer for both, so the result alone cannot tell a
    // caller that there is no pattern.
    case Material::None: break;
  }
  return {0.0f, 0.0f};
}

}  // namespace sky::render
