/*
 * Copies CPU-side data into OpenGL objects and manages the offscreen targets that passes draw
 * into. Meshes are handed to the caller, who releases them with destroyMesh. Pictures and font
 * atlases stay in a cache that fills on first request and remembers failures too, so per-frame
 * lookups cost no repeated disk access. The two targets allocate storage only when asked for a new
 * size. All of it, destructors included, needs the GL context to be current, and most of the calls
 * change GL bindings without restoring them.
 */
#include "engine/render/gpu_resources.h"

#include <stb_image.h>

#include <cstddef>

#include "engine/render/font.h"
#include "engine/scene/assets.h"
#include "platform/log.h"

namespace sky::render {

// The vertex array records the attribute layout and the index buffer, so a draw only has to bind
// g.vao. The caller owns the three names.
GpuMesh uploadMesh(const Mesh& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  // This binding is stored in the vertex array, so it must happen while g.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, ao)));
  // Unbinding here keeps later index buffer bindings from changing this mesh's vertex array.
  glBindVertexArray(0);
  // Counts indices, not vertices or triangles; they are 32-bit, so draws must use GL_UNSIGNED_INT.
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

void destroyMesh(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  // Zeroed names make a second call harmless, since GL ignores the name 0 when deleting.
  g = {};
}

TextureCache::~TextureCache() {
  for (auto& [p, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  // Another face may hold the same texture as slot 0, so a shared id is deleted just once.
  for (int i = 0; i < kFontFaceCount; ++i)
    if (fontTex_[i] && (i == 0 || fontTex_[i] != fontTex_[0])) glDeleteTextures(1, &fontTex_[i]);
}

// Returns nullptr for a picture that failed to load. Map entries do not move when others are
// added, so a returned pointer holds for the cache's lifetime.
const Texture* TextureCache::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second.id ? &it->second : nullptr;
  Texture t;
  std::string why;
  if (auto full = resolveAssetPath(path, &why)) {
    int comp = 0;
    unsigned char* px = stbi_load(full->c_str(), &t.w, &t.h, &comp, 4);
    if (px) {
      glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      t.opaque = true;
      // Looks at the alpha bytes and stops at the first one below 255. A 2 x 1 picture has n = 8,
      // so bytes 3 and 7 are checked.
      for (std::size_t i = 3, n = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4; i < n && t.opaque;
           i += 4)
        t.opaque = px[i] == 255;
      // Only level 0 exists, and GL's default minifying filter expects mipmaps, so the texture
      // would be incomplete without this.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      stbi_image_free(px);
    } else {
      logWarning("assets/" + path + ": not a readable PNG (" + stbi_failure_reason() + "); drawn as a plain rectangle");
    }
  } else {
    logWarning("picture " + path + ": expected " + why + "; drawn as a plain rectangle");
  }
  // Failures are stored too, with id 0, which stops the next call from reading and logging again.
  auto& slot = textures_[path];
  slot = t;
  return t.id ? &slot : nullptr;
}

GLuint TextureCache::font(FontFace face) {
  const int i = static_cast<int>(face);
  if (fontTried_[i]) return fontTex_[i];
  // Set before the lookup, so a missing font is remembered as 0.
  fontTried_[i] = true;
  const Font* f = Font::shared(face);
  if (!f) return 0;
  // When both faces resolve to one font, they share one upload. The recursion ends after one step
  // because the text face skips this test.
  if (face != FontFace::Text && f == Font::shared(FontFace::Text)) return fontTex_[i] = font(FontFace::Text);
  glGenTextures(1, &fontTex_[i]);
  glBindTexture(GL_TEXTURE_2D, fontTex_[i]);
  // Atlas rows hold one byte per pixel and may not be a multiple of four long, which GL's default
  // alignment would misread.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f->atlasWidth(), f->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               f->atlas().data());
  // Small text reads from the filtered smaller copies: sampled straight from
  // the big bake, thin strokes fall between the samples and vanish.
  glGenerateMipmap(GL_TEXTURE_2D);
  // Caps sampling at this level, although the chain above was built all the way down.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Font::kAtlasLevels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return fontTex_[i];
}

FrameTarget::~FrameTarget() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

namespace {

// A w x h colour texture to draw into, read with `filter`.
void colourTexture(GLuint tex, int w, int h, GLint filter) {
  // Leaves unit 0 active with this texture bound, replacing whatever the caller had there.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// A changed size leaves this framebuffer bound with undefined contents, so the caller must clear
// or redraw it. An unchanged size touches no binding, so callers cannot count on the target being
// bound.
bool FrameTarget::ensure(int w, int h) {
  if (fbo_ && w == w_ && h == h_) return false;
  // The names are made once and kept across resizes; only their storage is replaced.
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  w_ = w;
  h_ = h;
  colourTexture(color_, w, h, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  return true;
}

LayerTarget::~LayerTarget() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &tex_);
}

bool LayerTarget::ensure(int w, int h) {
  if (fbo_ && w == w_ && h == h_) return false;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &tex_);
  }
  w_ = w;
  h_ = h;
  // Nearest filtering returns exact texels when the layer is drawn at its own size.
  colourTexture(tex_, w, h, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  return true;
}

}  // namespace sky::render
