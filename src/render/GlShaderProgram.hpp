#pragma once

#include <string>

#include "render/GlApi.hpp"

namespace platform {

// A linked OpenGL shader program made from one vertex and one fragment source. The sources are written in
// what GLSL 3.30 core and GLSL ES 3.00 share and carry no #version line: the program puts the one of the
// context in front (kVersionHeader), so the desktop and WebGL 2 compile the same text. The GL context must be
// current while it is made, used and destroyed. Compile and link errors are programming errors of the
// sources in this folder: they throw std::runtime_error with the driver's log.
class GlShaderProgram {
 public:
#ifdef __EMSCRIPTEN__
  static constexpr const char* kVersionHeader = "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n";
#else
  static constexpr const char* kVersionHeader = "#version 330 core\n";
#endif

  GlShaderProgram(const char* vertexSource, const char* fragmentSource);
  ~GlShaderProgram();
  GlShaderProgram(const GlShaderProgram&) = delete;
  GlShaderProgram& operator=(const GlShaderProgram&) = delete;

  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace platform
