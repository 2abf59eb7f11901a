// The GLSL sources of the renderer's three programs: lit instanced meshes, round particle
// sprites and the screen-space UI.
#pragma once

namespace engine {

struct ShaderSource {
  const char* name;  // for error messages: "the mesh shader did not build"
  const char* vertex;
  const char* fragment;
};

// Per vertex: position (0), normal (1); per instance: model matrix columns (2-5), normal
// matrix columns (6-8), colour (9).
extern const ShaderSource kMeshShader;
// Per vertex: position (0), colour (1), corner coordinates (2).
extern const ShaderSource kParticleShader;
// Per vertex: pixel position (0), texture coordinates (1), colour (2).
extern const ShaderSource kUiShader;

}  // namespace engine
