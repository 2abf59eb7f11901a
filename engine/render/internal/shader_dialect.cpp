/*
 * Chooses the GLSL dialect from the context's version text and rebuilds a shader's opening lines
 * to suit it, leaving its body as written.
 */
#include "engine/render/internal/shader_dialect.h"

#include <stdexcept>

namespace engine {
namespace {

// The newline is part of the prefix, so cutting the prefix off leaves the source from its second
// line on.
constexpr std::string_view kCoreVersion = "#version 330 core\n";
constexpr std::string_view kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision mediump sampler2D;\n"
    // ES gives a shadow sampler no default precision; the depths compared need the most.
    "precision highp sampler2DShadow;\n";

}  // namespace

ShaderDialect DialectOfVersion(std::string_view gl_version) {
  return gl_version.starts_with("OpenGL ES") ? ShaderDialect::kGlslEs300
                                             : ShaderDialect::kGlsl330Core;
}

std::string ShaderTextFor(std::string_view source, ShaderDialect dialect,
                          std::string_view defines) {
  if (!source.starts_with(kCoreVersion))
    throw std::invalid_argument("a renderer shader must start with \"#version 330 core\", not \"" +
                                std::string(source.substr(0, source.find('\n'))) + "\"");
  std::string text(dialect == ShaderDialect::kGlsl330Core ? kCoreVersion : kEsHeader);
  // Defines come after the header because #version must be first, and before the body so that its
  // #ifdef lines see them.
  text += defines;
  text += source.substr(kCoreVersion.size());
  return text;
}

}  // namespace engine
