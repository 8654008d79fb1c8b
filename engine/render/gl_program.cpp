/*
 * Builds shader programs from a vertex and a fragment body. Each stage is compiled behind the
 * shared prelude, then both are linked; a failure at any step frees what was made so far and
 * returns 0.
 */
#include "engine/render/gl_program.h"

namespace sky::render {
namespace {

constexpr const char* kVersion = kShaderPrelude;

GLuint compile(GLenum type, const char* body, const char* defines, std::string* error) {
  const GLuint s = glCreateShader(type);
  // The order matters: #version has to come before everything else, and the defines must precede
  // the body that tests them.
  const char* parts[] = {kVersion, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string* error, const char* defines) {
  const GLuint v = compile(GL_VERTEX_SHADER, vertexBody, defines, error);
  if (!v) return 0;
  const GLuint f = compile(GL_FRAGMENT_SHADER, fragmentBody, defines, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Shaders attached to a program are only marked for deletion and go away with it, so this is
  // right whether or not the link succeeded.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Gives -1 for a name the linked program does not use; setting a uniform at -1 is silently
// ignored.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace sky::render
