// Shader programs: compiled from GLES 3-subset sources (only the #version
// line differs between desktop GL 3.3 and a phone or browser).
#pragma once

#include "engine/render/gl_api.h"

#include <string>

namespace sky::render {

// A linked program, or 0 with the compiler's log in *error. `defines`
// (lines such as "#define SHADOWS 1\n") go before both bodies, to make
// variants of one source without branching at run time.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string* error, const char* defines = "");

// A uniform's location, looked up once when the program is built.
GLint uniform(GLuint program, const char* name);

}  // namespace sky::render
