/*
 * Ties a program's uniform locations to the values of a LitFrame. Locations belong to the program
 * they were looked up in, so Set must be given the one the constructor got.
 */
#include "engine/render/internal/lit_uniforms.h"

namespace engine {

LitUniforms::LitUniforms(const ShaderProgram& program)
    : view_projection(program.Uniform("u_view_projection")),
      light_view_projection(program.Uniform("u_light_view_projection")),
      eye(program.Uniform("u_eye")),
      light_direction(program.Uniform("u_light_direction")),
      light_color(program.Uniform("u_light_color")),
      ambient(program.Uniform("u_ambient")),
      shadow(program.Uniform("u_shadow")),
      shadow_strength(program.Uniform("u_shadow_strength")),
      base_texture(program.Uniform("u_base_texture")) {}

void LitUniforms::Set(gl::Functions& gl, const ShaderProgram& program,
                      const LitFrame& frame) const {
  // Must come first: the glUniform calls write to the program in use. It stays in use afterwards,
  // so with several programs the last one set is current.
  program.Use();
  gl.UniformMatrix4fv(view_projection, 1, GL_FALSE, frame.view_projection.m.data());
  gl.UniformMatrix4fv(light_view_projection, 1, GL_FALSE, frame.light_view_projection.m.data());
  gl.Uniform1f(shadow_strength, frame.shadow_strength);
  // A sampler takes the texture unit's number, not a texture name; the texture itself is bound to
  // that unit separately.
  gl.Uniform1i(shadow, kShadowUnit);
  gl.Uniform3f(light_direction, frame.light_direction.x, frame.light_direction.y,
               frame.light_direction.z);
  gl.Uniform3f(light_color, frame.light_color.r, frame.light_color.g, frame.light_color.b);
  gl.Uniform1f(ambient, frame.ambient);
  gl.Uniform3f(eye, frame.eye.x, frame.eye.y, frame.eye.z);
  gl.Uniform1i(base_texture, kBaseTextureUnit);
}

}  // namespace engine
