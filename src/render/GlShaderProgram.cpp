/*
 * Turns a vertex and a fragment source into one linked program, and a failure at either step into
 * an exception with the driver's log. The constructor runs compile() for each stage, then links.
 * Each failure path reads the log through infoLog() before it deletes the object that holds it.
 */
#include "render/GlShaderProgram.hpp"

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the closing zero. A length of 0 still gets one zero byte, so the
  // string below ends properly and is empty.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  const char* parts[] = {GlShaderProgram::kVersionHeader, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = infoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlShaderProgram::GlShaderProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  // A constructor that throws never runs its destructor, so the vertex shader has to be deleted
  // here.
  try {
    fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL frees it together with the program, also after a
  // failed link.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = infoLog(program_, true);
    glDeleteProgram(program_);
    throw std::runtime_error("shader program does not link: " + log);
  }
}

GlShaderProgram::~GlShaderProgram() { glDeleteProgram(program_); }

}  // namespace platform
