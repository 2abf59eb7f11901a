// The renderer's shaders are written once, in GLSL 3.30 core. An OpenGL ES 3.0 context (WebGL 2
// in a browser) takes them as GLSL ES 3.00: the version line is swapped and default precisions
// are declared; nothing else in the sources differs between the two.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class ShaderDialect { kGlsl330Core, kGlslEs300 };

// The dialect of a context from its GL_VERSION text ("OpenGL ES 3.0 (WebGL 2.0 ...)" is ES).
ShaderDialect DialectOfVersion(std::string_view gl_version);

// `source` for `dialect`, with `defines` (whole lines, "#define SHADOWED\n") after the version
// line and the precisions. Throws std::invalid_argument when the source does not start with the
// "#version 330 core" line that every renderer shader starts with.
std::string ShaderTextFor(std::string_view source, ShaderDialect dialect,
                          std::string_view defines = {});

}  // namespace engine
