// The uniforms every lit mesh program has (the static and flat ones of the mesh pass, the
// skinned ones): the camera, the sun, the shadow map on texture unit 1 and the base colour
// texture on unit 2. Looked up once per program; set together for a frame.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"

namespace engine {

// What a frame gives the lit programs.
struct LitFrame {
  Mat4 view_projection;
  Mat4 light_view_projection;  // the shadow map's
  Vec3 eye;
  Vec3 light_direction;
  Color light_color;
  float ambient = 0;
  float shadow_strength = 0;  // 0: no shadow map is read
};

struct LitUniforms {
  static constexpr GLint kShadowUnit = 1, kBaseTextureUnit = 2;

  explicit LitUniforms(const ShaderProgram& program);
  // Sets them on `program`, which is put in use.
  void Set(gl::Functions& gl, const ShaderProgram& program, const LitFrame& frame) const;

  GLint view_projection, light_view_projection, eye, light_direction, light_color, ambient, shadow,
      shadow_strength, base_texture;
};

}  // namespace engine
