#pragma once

#include <epoxy/gl.h>

#include <string>

namespace platform {

// A linked OpenGL shader program made from one vertex and one fragment source (GLSL 3.30 core). The GL
// context must be current while it is made, used and destroyed. Compile and link errors are programming
// errors of the sources in this folder: they throw std::runtime_error with the driver's log.
class GlShaderProgram {
 public:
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
