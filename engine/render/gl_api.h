// The OpenGL entry points and the first lines of every shader. The desktop
// loads OpenGL 3.3 core through libepoxy; the browser has WebGL 2, which is
// GLES 3.0. The shaders keep to what both have, so only the version line
// differs (and WebGL wants precisions that the desktop ignores).
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define SKYHOP_GLES 1
#else
#include <epoxy/gl.h>
#define SKYHOP_GLES 0
#endif

#include <string>

namespace sky::render {

#if SKYHOP_GLES
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\nprecision mediump float;\n";
#endif

// True when the context offers what the renderer needs; else false with
// the reason.
inline bool glContextUsable(std::string* error) {
#if SKYHOP_GLES
  (void)error;  // a WebGL 2 context is GLES 3.0 by definition
  return true;
#else
  if (epoxy_gl_version() >= 33) return true;
  if (error)
    *error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10);
  return false;
#endif
}

}  // namespace sky::render
