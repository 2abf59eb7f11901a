#include "engine/render/internal/shader_sources.h"

namespace engine {
namespace {

// The mesh programs are built with SHADOWED defined for a light that casts shadows, and
// without it for one that does not: then the shadow map is left out of the program altogether,
// because a software rasterizer reads it in every pixel whatever a branch on a uniform says.
// In the same way TEXTURED adds the base colour texture, for the meshes that show one: a mesh
// without runs the program it ran before textures, to the same pixels.

// The texture coordinates of a textured mesh's vertex, passed on to its pixels.
#define IRONSINK_TEXTURED_VERTEX_INPUTS   \
  "#ifdef TEXTURED\n"                     \
  "layout(location = 13) in vec2 a_uv;\n" \
  "out vec2 v_uv;\n"                      \
  "#endif\n"

// The base colour texture, in the fragment stage.
#define IRONSINK_TEXTURED_FRAGMENT_INPUTS \
  "#ifdef TEXTURED\n"                     \
  "in vec2 v_uv;\n"                       \
  "uniform sampler2D u_base_texture;\n"   \
  "#endif\n"

// The inputs both mesh vertex programs take (see kMeshShader in the header) and their two
// transforms. The position is invariant: a large receiver is drawn whole by the program without
// the shadow map and then again by the one with it where a shadow may fall, and the second
// must meet the first's depths exactly.
#define IRONSINK_MESH_VERTEX_INPUTS            \
  "layout(location = 0) in vec3 a_position;\n" \
  "layout(location = 1) in vec3 a_normal;\n"   \
  "layout(location = 2) in vec4 i_model0;\n"   \
  "layout(location = 3) in vec4 i_model1;\n"   \
  "layout(location = 4) in vec4 i_model2;\n"   \
  "layout(location = 5) in vec4 i_model3;\n"   \
  "layout(location = 6) in vec3 i_normal0;\n"  \
  "layout(location = 7) in vec3 i_normal1;\n"  \
  "layout(location = 8) in vec3 i_normal2;\n"  \
  "layout(location = 9) in vec4 i_color;\n"    \
  "layout(location = 10) in vec4 a_color;\n"   \
  "uniform mat4 u_view_projection;\n"          \
  "uniform mat4 u_light_view_projection;\n"    \
  "invariant gl_Position;\n" IRONSINK_TEXTURED_VERTEX_INPUTS

// Smooth meshes: the normal is interpolated and the light computed for every pixel.
constexpr const char* kMeshVertex =
    "#version 330 core\n" IRONSINK_MESH_VERTEX_INPUTS R"(out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
out vec3 v_shadow;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // The light's projection is orthographic (w stays 1), so its coordinates interpolate as they
  // are; the depth compared is moved a little towards the light, so a surface does not shade
  // itself.
  v_shadow = (u_light_view_projection * world).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.002);
  gl_Position = u_view_projection * world;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
  v_color = i_color * a_color;
#ifdef TEXTURED
  v_uv = a_uv;
#endif
}
)";

constexpr const char* kMeshFragment =
    "#version 330 core\n" IRONSINK_TEXTURED_FRAGMENT_INPUTS R"(in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
in vec3 v_shadow;
uniform vec3 u_eye;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform float u_ambient;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_strength;
out vec4 o_color;
// The share of the light that reaches this point: one linearly filtered comparison with the
// shadow map (four texels on most drivers).
float LightShare() {
#ifdef SHADOWED
  vec3 s = v_shadow;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  return 1.0 - u_shadow_strength * (1.0 - texture(u_shadow, s));
#else
  return 1.0;
#endif
}
void main() {
  vec4 color = v_color;
#ifdef TEXTURED
  color *= texture(u_base_texture, v_uv);
#endif
  vec3 n = normalize(v_normal);
  // The side seen is the side lit, whatever the winding, so open meshes (the ground, discs)
  // look right from either side.
  if (dot(n, u_eye - v_world) < 0.0) n = -n;
  float diffuse = max(dot(n, -u_light_direction), 0.0);
  if (diffuse > 0.0) diffuse *= LightShare();
  vec3 lit = color.rgb * (vec3(u_ambient) + (1.0 - u_ambient) * diffuse * u_light_color);
  o_color = vec4(lit, color.a);
}
)";

// Flat meshes (every corner's normal is its face's): the light is the same all over a face, so
// it is computed per vertex, the side seen included (a face lies wholly on one side of the
// eye); a pixel only adds the sun's part in the share the shadow map lets through.
constexpr const char* kFlatMeshVertex =
    "#version 330 core\n" IRONSINK_MESH_VERTEX_INPUTS R"(uniform vec3 u_eye;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform float u_ambient;
out vec4 v_ambient_lit;  // the colour in the ambient light alone, and its alpha
out vec3 v_sun;          // what the sun adds to it where nothing shades the point
#ifdef SHADOWED
out vec3 v_shadow;
#endif
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
#ifdef SHADOWED
  v_shadow = (u_light_view_projection * world).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.002);
#endif
  gl_Position = u_view_projection * world;
  vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
  if (dot(n, u_eye - world.xyz) < 0.0) n = -n;
  float diffuse = max(dot(n, -u_light_direction), 0.0);
  vec4 color = i_color * a_color;
  v_ambient_lit = vec4(color.rgb * u_ambient, color.a);
  v_sun = color.rgb * ((1.0 - u_ambient) * diffuse) * u_light_color;
#ifdef TEXTURED
  v_uv = a_uv;
#endif
}
)";

#undef IRONSINK_MESH_VERTEX_INPUTS

// The texel multiplies the whole lit colour, as it would the colour before lighting.
constexpr const char* kFlatMeshFragment =
    "#version 330 core\n" IRONSINK_TEXTURED_FRAGMENT_INPUTS R"(in vec4 v_ambient_lit;
in vec3 v_sun;
#ifdef SHADOWED
in vec3 v_shadow;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_strength;
#endif
out vec4 o_color;
void main() {
  vec3 lit = v_ambient_lit.rgb + v_sun;
#ifdef SHADOWED
  // Where the map shades the point it takes its share of the sun's part away.
  vec3 s = v_shadow;
  if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0)
    lit -= v_sun * (u_shadow_strength * (1.0 - texture(u_shadow, s)));
#endif
#ifdef TEXTURED
  vec4 texel = texture(u_base_texture, v_uv);
  o_color = vec4(lit * texel.rgb, v_ambient_lit.a * texel.a);
#else
  o_color = vec4(lit, v_ambient_lit.a);
#endif
}
)";

// Skinned meshes: each vertex is moved by the blend of up to four joints' skinning matrices,
// the rows of one joint three vectors of u_joints (64 joints fit the 256 vectors every ES 3.00
// vertex stage has), straight into the world; the colour is the material's, the same for the
// whole draw. The lit picture is the smooth mesh program's (its fragment stage).
#define IRONSINK_SKINNED_VERTEX_INPUTS                                                     \
  "layout(location = 0) in vec3 a_position;\n"                                             \
  "layout(location = 1) in vec3 a_normal;\n"                                               \
  "layout(location = 11) in vec4 a_joints;\n"                                              \
  "layout(location = 12) in vec4 a_weights;\n"                                             \
  "uniform vec4 u_joints[192];\n"                                                          \
  "uniform mat4 u_light_view_projection;\n" IRONSINK_TEXTURED_VERTEX_INPUTS                \
  "void SkinRows(out vec4 r0, out vec4 r1, out vec4 r2) {\n"                               \
  "  ivec4 j = ivec4(a_joints + 0.5) * 3;\n"                                               \
  "  vec4 w = a_weights;\n"                                                                \
  "  r0 = w.x * u_joints[j.x] + w.y * u_joints[j.y] + w.z * u_joints[j.z] + w.w * "        \
  "u_joints[j.w];\n"                                                                       \
  "  r1 = w.x * u_joints[j.x + 1] + w.y * u_joints[j.y + 1] + w.z * u_joints[j.z + 1] +\n" \
  "       w.w * u_joints[j.w + 1];\n"                                                      \
  "  r2 = w.x * u_joints[j.x + 2] + w.y * u_joints[j.y + 2] + w.z * u_joints[j.z + 2] +\n" \
  "       w.w * u_joints[j.w + 2];\n"                                                      \
  "}\n"

constexpr const char* kSkinnedMeshVertex =
    "#version 330 core\n" IRONSINK_SKINNED_VERTEX_INPUTS R"(layout(location = 10) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec4 u_color;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
out vec3 v_shadow;
void main() {
  vec4 r0, r1, r2;
  SkinRows(r0, r1, r2);
  vec4 p = vec4(a_position, 1.0);
  vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
  vec4 n = vec4(a_normal, 0.0);
  v_world = world.xyz;
  v_shadow = (u_light_view_projection * world).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.002);
  gl_Position = u_view_projection * world;
  v_normal = vec3(dot(r0, n), dot(r1, n), dot(r2, n));
  v_color = u_color * a_color;
#ifdef TEXTURED
  v_uv = a_uv;
#endif
}
)";

// Depth only, as the light sees a skinned mesh.
constexpr const char* kSkinnedShadowVertex =
    "#version 330 core\n" IRONSINK_SKINNED_VERTEX_INPUTS R"(void main() {
  vec4 r0, r1, r2;
  SkinRows(r0, r1, r2);
  vec4 p = vec4(a_position, 1.0);
  gl_Position = u_light_view_projection * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
}
)";

#undef IRONSINK_SKINNED_VERTEX_INPUTS
#undef IRONSINK_TEXTURED_VERTEX_INPUTS
#undef IRONSINK_TEXTURED_FRAGMENT_INPUTS

// Depth only, as the light sees the meshes: the shadow map.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
uniform mat4 u_light_view_projection;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  gl_Position = u_light_view_projection * (model * vec4(a_position, 1.0));
}
)";

constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Blob shadows: a disc over -1..1 in `a_corner`, darkest at its middle and fading to nothing
// at its edge, drawn black with its opacity as alpha.
constexpr const char* kBlobVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in float a_opacity;
uniform mat4 u_view_projection;
out vec2 v_corner;
out float v_opacity;
void main() {
  gl_Position = u_view_projection * vec4(a_position, 1.0);
  v_corner = a_corner;
  v_opacity = a_opacity;
}
)";

constexpr const char* kBlobFragment = R"(#version 330 core
in vec2 v_corner;
in float v_opacity;
out vec4 o_color;
void main() {
  float d = dot(v_corner, v_corner);
  if (d >= 1.0) discard;
  // Full opacity up to a third of the radius, then a smooth fall to the edge.
  float a = 1.0 - smoothstep(0.11, 1.0, d);
  o_color = vec4(0.0, 0.0, 0.0, v_opacity * a);
}
)";

// The background: a gradient over the viewport from the bottom colour to the top colour,
// drawn as one triangle that covers it.
constexpr const char* kSkyVertex = R"(#version 330 core
out float v_height;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_height = corner.y * 0.5 + 0.5;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in float v_height;
uniform vec3 u_bottom;
uniform vec3 u_top;
uniform float u_horizon;
out vec4 o_color;
void main() {
  float t = clamp((v_height - u_horizon) / max(1.0 - u_horizon, 0.001), 0.0, 1.0);
  o_color = vec4(mix(u_bottom, u_top, sqrt(t)), 1.0);
}
)";

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_projection;
out vec4 v_color;
out vec2 v_uv;
void main() {
  gl_Position = u_view_projection * vec4(a_position, 1.0);
  v_color = a_color;
  v_uv = a_uv;
}
)";

constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
  float d = length(v_uv - vec2(0.5)) * 2.0;
  float a = clamp(1.0 - d, 0.0, 1.0);
  if (a <= 0.0) discard;
  o_color = vec4(v_color.rgb, v_color.a * min(1.0, a * 2.5));
}
)";

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  // Images are stored top row first; UI coordinates have v up.
  o_color = v_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
}
)";

// The scene drawn at a lower resolution, stretched over the viewport: one triangle that covers
// it, the picture filtered linearly.
constexpr const char* kSceneCopyVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_uv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kSceneCopyFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_scene;
out vec4 o_color;
void main() {
  o_color = vec4(texture(u_scene, v_uv).rgb, 1.0);
}
)";

}  // namespace

const ShaderSource kMeshShader{"mesh", kMeshVertex, kMeshFragment, "#define SHADOWED\n"};
const ShaderSource kFlatMeshShader{"flat mesh", kFlatMeshVertex, kFlatMeshFragment,
                                   "#define SHADOWED\n"};
const ShaderSource kUnshadowedMeshShader{"unshadowed mesh", kMeshVertex, kMeshFragment};
const ShaderSource kUnshadowedFlatMeshShader{"unshadowed flat mesh", kFlatMeshVertex,
                                             kFlatMeshFragment};
const ShaderSource kTexturedMeshShader{"textured mesh", kMeshVertex, kMeshFragment,
                                       "#define SHADOWED\n#define TEXTURED\n"};
const ShaderSource kTexturedFlatMeshShader{"textured flat mesh", kFlatMeshVertex, kFlatMeshFragment,
                                           "#define SHADOWED\n#define TEXTURED\n"};
const ShaderSource kUnshadowedTexturedMeshShader{"unshadowed textured mesh", kMeshVertex,
                                                 kMeshFragment, "#define TEXTURED\n"};
const ShaderSource kUnshadowedTexturedFlatMeshShader{
    "unshadowed textured flat mesh", kFlatMeshVertex, kFlatMeshFragment, "#define TEXTURED\n"};
const ShaderSource kShadowShader{"shadow", kShadowVertex, kShadowFragment};
const ShaderSource kSkinnedMeshShader{"skinned mesh", kSkinnedMeshVertex, kMeshFragment,
                                      "#define SHADOWED\n"};
const ShaderSource kUnshadowedSkinnedMeshShader{"unshadowed skinned mesh", kSkinnedMeshVertex,
                                                kMeshFragment};
const ShaderSource kTexturedSkinnedMeshShader{"textured skinned mesh", kSkinnedMeshVertex,
                                              kMeshFragment,
                                              "#define SHADOWED\n#define TEXTURED\n"};
const ShaderSource kUnshadowedTexturedSkinnedMeshShader{
    "unshadowed textured skinned mesh", kSkinnedMeshVertex, kMeshFragment, "#define TEXTURED\n"};
const ShaderSource kSkinnedShadowShader{"skinned shadow", kSkinnedShadowVertex, kShadowFragment};
const ShaderSource kBlobShadowShader{"blob shadow", kBlobVertex, kBlobFragment};
const ShaderSource kSkyShader{"sky", kSkyVertex, kSkyFragment};
const ShaderSource kParticleShader{"particle", kParticleVertex, kParticleFragment};
const ShaderSource kUiShader{"UI", kUiVertex, kUiFragment};
const ShaderSource kSceneCopyShader{"scene copy", kSceneCopyVertex, kSceneCopyFragment};

const std::array<const ShaderSource*, 19> kAllShaders{&kMeshShader,
                                                      &kFlatMeshShader,
                                                      &kUnshadowedMeshShader,
                                                      &kUnshadowedFlatMeshShader,
                                                      &kTexturedMeshShader,
                                                      &kTexturedFlatMeshShader,
                                                      &kUnshadowedTexturedMeshShader,
                                                      &kUnshadowedTexturedFlatMeshShader,
                                                      &kShadowShader,
                                                      &kSkinnedMeshShader,
                                                      &kUnshadowedSkinnedMeshShader,
                                                      &kTexturedSkinnedMeshShader,
                                                      &kUnshadowedTexturedSkinnedMeshShader,
                                                      &kSkinnedShadowShader,
                                                      &kBlobShadowShader,
                                                      &kSkyShader,
                                                      &kParticleShader,
                                                      &kUiShader,
                                                      &kSceneCopyShader};

}  // namespace engine
