// A linked GL program, built from one ShaderSource and deleted with this object.
#pragma once

#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_sources.h"

namespace engine {

class ShaderProgram {
 public:
  // Throws RenderError naming the program and the driver's message when a stage does not
  // build or the program does not link.
  ShaderProgram(gl::Functions& gl, const ShaderSource& source);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const { gl_.UseProgram(id_); }
  // The location of a uniform (-1 when the program has none of that name).
  GLint Uniform(const char* name) const { return gl_.GetUniformLocation(id_, name); }

 private:
  GLuint Compile(GLenum type, const char* stage, const ShaderSource& source);

  gl::Functions& gl_;
  GLuint id_ = 0;
};

}  // namespace engine
