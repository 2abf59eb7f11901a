// The base colour textures of meshes (engine/mesh/mesh_texture.h) as GL textures: each image
// decoded and uploaded once, by its name, the first time a mesh that shows it is uploaded, and
// kept while the renderer lives (models are kept as long). Texels are taken as they are stored,
// as the renderer takes vertex and material colours: the picture shows the values the image
// file holds, with no conversion between sRGB and linear on the way.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/internal/gl_functions.h"

namespace engine {

class Log;
struct MeshTexture;

class MeshTextures {
 public:
  MeshTextures(gl::Functions& gl, Log& log) : gl_(gl), log_(log) {}
  ~MeshTextures();
  MeshTextures(const MeshTextures&) = delete;
  MeshTextures& operator=(const MeshTextures&) = delete;

  // The texture of `texture`'s image, repeated over texture coordinates outside 0 to 1 and
  // mipmapped; 0 when the image cannot be decoded, which logs one error naming the image (the
  // first time only), so that the mesh is drawn without it.
  GLuint Get(const MeshTexture& texture);

 private:
  gl::Functions& gl_;
  Log& log_;
  std::unordered_map<std::string, GLuint> by_name_;
};

}  // namespace engine
