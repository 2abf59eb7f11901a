/*
 * Checks how the version text of a GL context picks a shader dialect, and how a desktop shader
 * source is turned into text for that dialect. The desktop dialect gives the source back as it
 * stands. The ES dialect swaps the version line for its own, adds precision statements and keeps
 * the body, and defines go between that header and the body. The tests compare plain strings, so
 * no GL context is needed.
 */
#include "engine/render/internal/shader_dialect.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/internal/shader_sources.h"

namespace engine {
namespace {

TEST(ShaderDialect, ContextVersionTextNamesTheDialect) {
  EXPECT_EQ(DialectOfVersion("OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))"),
            ShaderDialect::kGlslEs300);
  EXPECT_EQ(DialectOfVersion("4.5 (Core Profile) Mesa 22.3.6"), ShaderDialect::kGlsl330Core);
  EXPECT_EQ(DialectOfVersion(""), ShaderDialect::kGlsl330Core);
}

TEST(ShaderDialect, EveryRendererShaderGetsAnEsVariantWithTheSameBody) {
  for (const ShaderSource* shader : kAllShaders) {
    for (const char* source : {shader->vertex, shader->fragment}) {
      SCOPED_TRACE(shader->name);
      EXPECT_EQ(ShaderTextFor(source, ShaderDialect::kGlsl330Core), source);
      const std::string es = ShaderTextFor(source, ShaderDialect::kGlslEs300);
      ASSERT_TRUE(es.starts_with("#version 300 es\nprecision highp float;\n")) << es;
      // This cut goes by length alone. It is right because the ES call above throws for a source
      // that does not open with this version line.
      const std::string body =
          std::string(source).substr(std::string("#version 330 core\n").size());
      EXPECT_TRUE(es.ends_with(body));
      // The search covers the body too, so the letters "core" inside a longer word such as "score"
      // would also fail here.
      EXPECT_EQ(es.find("core"), std::string::npos);
      // Every sampler type a body uses has its precision: ES gives the shadow one none.
      for (const std::string sampler : {"sampler2D", "sampler2DShadow"}) {
        // The space after the type keeps "sampler2D" from matching a "sampler2DShadow" uniform.
        if (body.find("uniform " + sampler + " ") == std::string::npos) continue;
        const bool given = es.find("highp " + sampler + ";\n") != std::string::npos ||
                           es.find("mediump " + sampler + ";\n") != std::string::npos;
        EXPECT_TRUE(given) << sampler << " has no precision in:\n" << es;
      }
    }
  }
}

TEST(ShaderDialect, DefinesFollowTheVersionLineAndThePrecisionsInBothDialects) {
  const std::string source = "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";
  const std::string body = source.substr(std::string("#version 330 core\n").size());
  EXPECT_EQ(ShaderTextFor(source, ShaderDialect::kGlsl330Core, "#define SHADOWED\n"),
            "#version 330 core\n#define SHADOWED\n" + body);
  const std::string es = ShaderTextFor(source, ShaderDialect::kGlslEs300, "#define SHADOWED\n");
  EXPECT_TRUE(es.starts_with("#version 300 es\n")) << es;
  // The defines come after the last precision statement, directly before the body.
  EXPECT_TRUE(es.ends_with("highp sampler2DShadow;\n#define SHADOWED\n" + body)) << es;
}

TEST(ShaderDialect, SourceWithoutTheCoreVersionLineIsRefusedByName) {
  try {
    ShaderTextFor("#version 450\nvoid main() {}\n", ShaderDialect::kGlslEs300);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"#version 450\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine
