/*
 * Compiles both stages in the context's dialect, links them and keeps only the program. A
 * constructor that throws never reaches the destructor, so each failure path deletes its GL
 * objects itself before throwing.
 */
#include "engine/render/internal/shader_program.h"

#include <string>

#include "engine/render/internal/shader_dialect.h"
#include "engine/render/renderer.h"

namespace engine {

ShaderProgram::ShaderProgram(gl::Functions& gl, const ShaderSource& source) : gl_(gl) {
  GLuint v = Compile(GL_VERTEX_SHADER, source.vertex, source);
  GLuint f = 0;
  try {
    f = Compile(GL_FRAGMENT_SHADER, source.fragment, source);
  } catch (...) {
    // The vertex shader already exists when the fragment stage fails, and nothing else would
    // delete it.
    gl_.DeleteShader(v);
    throw;
  }
  GLuint p = gl_.CreateProgram();
  gl_.AttachShader(p, v);
  gl_.AttachShader(p, f);
  gl_.LinkProgram(p);
  // GL only marks attached shaders for deletion, so they go when the program does, whether or not
  // the link succeeded.
  gl_.DeleteShader(v);
  gl_.DeleteShader(f);
  GLint ok = 0;
  gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    gl_.GetProgramInfoLog(p, sizeof(info), nullptr, info);
    gl_.DeleteProgram(p);
    throw RenderError(std::string("render: the ") + source.name + " shaders did not link: " + info);
  }
  id_ = p;
}

ShaderProgram::~ShaderProgram() {
  gl_.DeleteProgram(id_);
}

GLuint ShaderProgram::Compile(GLenum type, const char* stage, const ShaderSource& source) {
  // A null version string is read as empty, which selects the desktop core dialect.
  const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  const std::string text =
      ShaderTextFor(stage, DialectOfVersion(version ? version : ""), source.defines);
  const char* name = source.name;
  const char* text_start = text.c_str();
  GLuint s = gl_.CreateShader(type);
  gl_.ShaderSource(s, 1, &text_start, nullptr);
  gl_.CompileShader(s);
  GLint ok = 0;
  gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    gl_.GetShaderInfoLog(s, sizeof(info), nullptr, info);
    gl_.DeleteShader(s);
    throw RenderError(std::string("render: the ") + name + " shader did not build: " + info);
  }
  return s;
}

}  // namespace engine
