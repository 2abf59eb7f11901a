// Every renderer shader, as the browser's GLSL ES 3.00 takes it, builds and links on the
// offscreen driver when that driver takes ES shaders (a desktop context with ES 3.0
// compatibility does); the desktop variant builds whenever the renderer starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_dialect.h"
#include "engine/render/internal/shader_sources.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

class ShaderBuildTest : public RenderFixture {
 protected:
  // The shader object, or 0 with `log` holding the driver's message.
  GLuint Compile(GLenum type, const std::string& text, std::string& log) {
    GLuint s = gl_.CreateShader(type);
    const char* start = text.c_str();
    gl_.ShaderSource(s, 1, &start, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char info[1024] = {};
    gl_.GetShaderInfoLog(s, sizeof(info), nullptr, info);
    log = info;
    gl_.DeleteShader(s);
    return 0;
  }
  engine::gl::Functions gl_;
};

TEST_F(ShaderBuildTest, EveryShaderBuildsAndLinksAsGlslEs300) {
  if (IsSkipped()) return;
  ASSERT_EQ(gl_.Load(), "");
  std::string log;
  const GLuint probe =
      Compile(GL_VERTEX_SHADER, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n", log);
  if (!probe) GTEST_SKIP() << "this driver takes no GLSL ES 3.00: " << log;
  gl_.DeleteShader(probe);
  for (const engine::ShaderSource* shader : engine::kAllShaders) {
    SCOPED_TRACE(shader->name);
    const auto es = [&](const char* stage) {
      return engine::ShaderTextFor(stage, engine::ShaderDialect::kGlslEs300, shader->defines);
    };
    const GLuint v = Compile(GL_VERTEX_SHADER, es(shader->vertex), log);
    EXPECT_NE(v, 0u) << log;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, es(shader->fragment), log);
    EXPECT_NE(f, 0u) << log;
    if (!v || !f) continue;
    const GLuint p = gl_.CreateProgram();
    gl_.AttachShader(p, v);
    gl_.AttachShader(p, f);
    gl_.LinkProgram(p);
    GLint linked = 0;
    gl_.GetProgramiv(p, GL_LINK_STATUS, &linked);
    char info[1024] = {};
    if (!linked) gl_.GetProgramInfoLog(p, sizeof(info), nullptr, info);
    EXPECT_TRUE(linked) << info;
    gl_.DeleteProgram(p);
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
  }
}

}  // namespace
}  // namespace ironsink_test
