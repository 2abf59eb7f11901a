// The GLSL sources of the renderer's programs: lit instanced meshes (with the shadow map),
// their depth as the light sees them, blob shadows, the sky gradient, round particle sprites,
// the screen-space UI and the copy of a scene drawn at a lower resolution.
#pragma once

#include <array>

namespace engine {

struct ShaderSource {
  const char* name;  // for error messages: "the mesh shader did not build"
  const char* vertex;
  const char* fragment;
  // Lines both stages get after their version line (and the ES precisions): "#define SHADOWED\n".
  const char* defines = "";
};

// Per vertex: position (0), normal (1), colour (10); per instance: model matrix columns (2-5),
// normal matrix columns (6-8), colour (9). The colour drawn is the vertex's times the
// instance's. The sky and the shadow depth programs: see shader_sources.cpp.
extern const ShaderSource kMeshShader;
// The same inputs, uniforms and picture for a flat mesh (each corner's normal is its face's):
// the light computed per vertex, the shadow map read per pixel.
extern const ShaderSource kFlatMeshShader;
// Both for a light without shadows: no shadow map read.
extern const ShaderSource kUnshadowedMeshShader;
extern const ShaderSource kUnshadowedFlatMeshShader;
// The four again for a mesh with a base colour texture: per vertex also its texture coordinates
// (13); the texture `u_base_texture` multiplies the colour (before the light, as the vertex
// and instance colours do).
extern const ShaderSource kTexturedMeshShader;
extern const ShaderSource kTexturedFlatMeshShader;
extern const ShaderSource kUnshadowedTexturedMeshShader;
extern const ShaderSource kUnshadowedTexturedFlatMeshShader;
// Per vertex and instance as the mesh shader (position, model matrix): depth as the light sees.
extern const ShaderSource kShadowShader;
// Skinned meshes, lit as the smooth mesh shader lights them, with the shadow map and without,
// and their depth as the light sees them. Per vertex: position (0), normal (1), colour (10),
// joint indices (11, as floats) and weights (12); per draw: u_joints, three rows of a joint's
// skinning matrix (world from the mesh's bound space) for each of up to 64 joints, and u_color.
extern const ShaderSource kSkinnedMeshShader;
extern const ShaderSource kUnshadowedSkinnedMeshShader;
// Both again with the base colour texture, read at texture coordinates 13, as the textured mesh
// shaders read it.
extern const ShaderSource kTexturedSkinnedMeshShader;
extern const ShaderSource kUnshadowedTexturedSkinnedMeshShader;
extern const ShaderSource kSkinnedShadowShader;
// Per vertex: position (0), corner coordinates from -1 to 1 (1), opacity (2): soft black discs.
extern const ShaderSource kBlobShadowShader;
// No vertex data: three vertices make one triangle over the viewport.
extern const ShaderSource kSkyShader;
// Per vertex: position (0), colour (1), corner coordinates (2).
extern const ShaderSource kParticleShader;
// Per vertex: pixel position (0), texture coordinates (1), colour (2).
extern const ShaderSource kUiShader;

// No vertex data: one triangle over the viewport showing the texture `u_scene` stretched over it.
extern const ShaderSource kSceneCopyShader;

// Every program above, for checks that must cover them all.
extern const std::array<const ShaderSource*, 19> kAllShaders;

}  // namespace engine
