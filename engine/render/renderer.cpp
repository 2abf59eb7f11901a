#include "engine/render/renderer.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/math/matrix.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl_functions.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/text_cache.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/camera.h"

namespace engine {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec3 i_normal0;
layout(location = 7) in vec3 i_normal1;
layout(location = 8) in vec3 i_normal2;
layout(location = 9) in vec4 i_color;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  gl_Position = u_view_projection * world;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
  v_color = i_color;
}
)";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_eye;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform float u_ambient;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  // The side seen is the side lit, whatever the winding, so open meshes (the ground, discs)
  // look right from either side.
  if (dot(n, u_eye - v_world) < 0.0) n = -n;
  float diffuse = max(dot(n, -u_light_direction), 0.0);
  vec3 lit = v_color.rgb * (vec3(u_ambient) + (1.0 - u_ambient) * diffuse * u_light_color);
  o_color = vec4(lit, v_color.a);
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

// One instance of a mesh: model matrix, normal matrix and colour.
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
};
static_assert(sizeof(Instance) == 29 * sizeof(float));

struct UiVertexData {
  float x, y, u, v, r, g, b, a;
};

struct ParticleVertex {
  float x, y, z, r, g, b, a, u, v;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
};

// A run-time mesh on the GPU, with what it was built from.
struct HeldGpuMesh {
  GpuMesh gpu;
  std::weak_ptr<Mesh> source;
  std::size_t vertex_count = 0, index_count = 0;
  std::uint64_t checksum = 0;
  std::int64_t last_used = 0;
};

std::uint64_t Checksum(const Mesh& mesh) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Whole 8-byte words, then the tail.
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes; ++i)
      h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3));
  mix(mesh.normals.data(), mesh.normals.size() * sizeof(Vec3));
  for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s)
    mix(mesh.triangles(s).data(), mesh.triangles(s).size() * sizeof(int));
  return h;
}

struct DrawItem {
  const GpuMesh* mesh;
  Instance instance;
  Vec3 position;
  bool transparent;
};

struct UiBatch {
  GLuint texture;
  GLsizei first;  // vertex index
  GLsizei count;
};

// A UI graphic in drawing order.
struct UiItem {
  int sort_order;
  int canvas_index;
  int sequence;
  const UiGraphic* graphic;
};

Instance MakeInstance(const Node& node, Color color) {
  Instance in{};
  Vec3 p = node.position();
  Quat q = node.rotation();
  Vec3 s = node.lossy_scale();
  Mat4 m = Mat4::TranslationRotationScale(p, q, s);
  std::memcpy(in.model, m.m.data(), sizeof(in.model));
  // The inverse transpose of rotation * scale is rotation * (1 / scale).
  Vec3 axes[3] = {q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, 1})};
  float inv[3] = {std::fabs(s.x) > 1e-6f ? 1 / s.x : 0, std::fabs(s.y) > 1e-6f ? 1 / s.y : 0,
                  std::fabs(s.z) > 1e-6f ? 1 / s.z : 0};
  for (int c = 0; c < 3; ++c) {
    in.normal[c * 3 + 0] = axes[c].x * inv[c];
    in.normal[c * 3 + 1] = axes[c].y * inv[c];
    in.normal[c * 3 + 2] = axes[c].z * inv[c];
  }
  in.color[0] = color.r;
  in.color[1] = color.g;
  in.color[2] = color.b;
  in.color[3] = color.a;
  return in;
}

TextLineAlign LineAlign(TextAlignment a) {
  switch (static_cast<int>(a) % 3) {
    case 1:
      return TextLineAlign::kCenter;
    case 2:
      return TextLineAlign::kRight;
    default:
      return TextLineAlign::kLeft;
  }
}

}  // namespace

struct Renderer::Impl {
  Runtime& runtime;
  gl::Functions gl;
  std::unique_ptr<TextCache> text;
  RenderStats stats;
  Color background{0.52f, 0.74f, 0.93f, 1};
  std::string description;

  GLuint mesh_program = 0, particle_program = 0, ui_program = 0;
  GLint mesh_vp = -1, mesh_eye = -1, mesh_light_dir = -1, mesh_light_color = -1, mesh_ambient = -1;
  GLint particle_vp = -1;
  GLint ui_screen = -1, ui_texture = -1;

  std::array<GpuMesh, 6> primitives{};
  std::unordered_map<const Mesh*, HeldGpuMesh> held;
  GLuint instance_buffer = 0;
  std::size_t instance_capacity = 0;

  GLuint particle_vao = 0, particle_vbo = 0;
  GLuint ui_vao = 0, ui_vbo = 0;
  GLuint white_texture = 0;
  std::unordered_map<std::string, GLuint> sprites;

  std::int64_t frame = 0;

  // Scratch, kept between frames.
  std::vector<DrawItem> items;
  std::vector<Instance> instances;
  std::vector<std::size_t> transparent;
  std::vector<ParticleVertex> particle_vertices;
  std::vector<UiVertexData> ui_vertices;
  std::vector<UiBatch> ui_batches;
  std::vector<UiItem> ui_items;
  UiMesh ui_mesh;
  std::vector<float> upload;
  std::vector<std::uint32_t> upload_indices;

  explicit Impl(Runtime& r) : runtime(r) {}

  GLuint Compile(GLenum type, const char* source, const char* what) {
    GLuint s = gl.CreateShader(type);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char info[1024] = {};
      gl.GetShaderInfoLog(s, sizeof(info), nullptr, info);
      gl.DeleteShader(s);
      throw RenderError(std::string("the ") + what + " shader did not build: " + info);
    }
    return s;
  }

  GLuint Program(const char* vertex, const char* fragment, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragment, what);
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, v);
    gl.AttachShader(p, f);
    gl.LinkProgram(p);
    gl.DeleteShader(v);
    gl.DeleteShader(f);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char info[1024] = {};
      gl.GetProgramInfoLog(p, sizeof(info), nullptr, info);
      gl.DeleteProgram(p);
      throw RenderError(std::string("the ") + what + " shaders did not link: " + info);
    }
    return p;
  }

  // Points the instance attributes of the bound vertex array at `first` in the instance buffer.
  void PointInstances(std::size_t first) {
    gl.BindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    const GLsizei stride = sizeof(Instance);
    auto at = [&](std::size_t floats) {
      return reinterpret_cast<const void*>(first * sizeof(Instance) + floats * sizeof(float));
    };
    for (int i = 0; i < 4; ++i)
      gl.VertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride, at(i * 4));
    for (int i = 0; i < 3; ++i)
      gl.VertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, stride, at(16 + i * 3));
    gl.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(25));
  }

  GpuMesh Upload(const Mesh& mesh) {
    GpuMesh g;
    upload.clear();
    upload_indices.clear();
    const std::size_t n = mesh.vertices.size();
    std::vector<Vec3> normals = mesh.normals;
    if (normals.size() != n) {
      // Smooth normals from the triangles.
      normals.assign(n, Vec3{});
      for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s) {
        const auto& t = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
          Vec3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
          Vec3 face = (b - a).Cross(c - a);
          normals[t[i]] += face;
          normals[t[i + 1]] += face;
          normals[t[i + 2]] += face;
        }
      }
      for (auto& v : normals)
        v = v.Normalized();
    }
    upload.reserve(n * 6);
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3& p = mesh.vertices[i];
      const Vec3& nn = normals[i];
      upload.insert(upload.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z});
    }
    for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s)
      for (int idx : mesh.triangles(s))
        upload_indices.push_back(static_cast<std::uint32_t>(idx));
    gl.GenVertexArrays(1, &g.vao);
    gl.BindVertexArray(g.vao);
    gl.GenBuffers(1, &g.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, upload.size() * sizeof(float), upload.data(), GL_STATIC_DRAW);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                           reinterpret_cast<const void*>(3 * sizeof(float)));
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.GenBuffers(1, &g.ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, upload_indices.size() * sizeof(std::uint32_t),
                  upload_indices.data(), GL_STATIC_DRAW);
    g.index_count = static_cast<GLsizei>(upload_indices.size());
    for (int i = 2; i <= 9; ++i) {
      gl.EnableVertexAttribArray(i);
      gl.VertexAttribDivisor(i, 1);
    }
    PointInstances(0);
    gl.BindVertexArray(0);
    return g;
  }

  void Free(GpuMesh& g) {
    if (g.vao) gl.DeleteVertexArrays(1, &g.vao);
    if (g.vbo) gl.DeleteBuffers(1, &g.vbo);
    if (g.ibo) gl.DeleteBuffers(1, &g.ibo);
    g = {};
  }

  const GpuMesh* HeldMesh(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->empty()) return nullptr;
    auto [it, fresh] = held.try_emplace(mesh.get());
    HeldGpuMesh& h = it->second;
    std::size_t indices = 0;
    for (std::size_t s = 0; s < mesh->sub_mesh_count(); ++s)
      indices += mesh->triangles(s).size();
    std::uint64_t sum = Checksum(*mesh);
    bool same_owner = !fresh && !h.source.expired() && h.source.lock() == mesh;
    if (!same_owner || h.vertex_count != mesh->vertices.size() || h.index_count != indices ||
        h.checksum != sum) {
      Free(h.gpu);
      h.gpu = Upload(*mesh);
      h.source = mesh;
      h.vertex_count = mesh->vertices.size();
      h.index_count = indices;
      h.checksum = sum;
    }
    h.last_used = frame;
    return &h.gpu;
  }

  void DropUnusedHeldMeshes() {
    for (auto it = held.begin(); it != held.end();) {
      if (it->second.source.expired() || frame - it->second.last_used > 2) {
        Free(it->second.gpu);
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }

  GLuint SpriteTexture(const Sprite* sprite) {
    if (!sprite || sprite->path.empty()) return white_texture;
    auto it = sprites.find(sprite->path);
    if (it != sprites.end()) return it->second;
    GLuint tex = white_texture;
    std::optional<std::filesystem::path> file;
    try {
      for (const char* ending : {".png", ".jpg", ""}) {
        auto f = runtime.assets().Locate(sprite->path + ending);
        if (f && (f->extension() == ".png" || f->extension() == ".jpg")) {
          file = f;
          break;
        }
      }
    } catch (const std::exception&) {
    }
    if (file) {
      int w = 0, h = 0, channels = 0;
      unsigned char* pixels = stbi_load(file->c_str(), &w, &h, &channels, 4);
      if (pixels) {
        gl.GenTextures(1, &tex);
        gl.BindTexture(GL_TEXTURE_2D, tex);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
      } else {
        runtime.log().Warning("render: the image of sprite \"" + sprite->path +
                              "\" could not be read; drawn plain");
      }
    }
    sprites[sprite->path] = tex;
    return tex;
  }

  void Setup() {
    std::string missing = gl.Load();
    if (!missing.empty())
      throw RenderError("the OpenGL context lacks " + missing + " (OpenGL 3.3 core is needed)");
    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const char* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    description = std::string("OpenGL ") + (version ? version : "?") + ", " + (name ? name : "?");
    mesh_program = Program(kMeshVertex, kMeshFragment, "mesh");
    particle_program = Program(kParticleVertex, kParticleFragment, "particle");
    ui_program = Program(kUiVertex, kUiFragment, "UI");
    mesh_vp = gl.GetUniformLocation(mesh_program, "u_view_projection");
    mesh_eye = gl.GetUniformLocation(mesh_program, "u_eye");
    mesh_light_dir = gl.GetUniformLocation(mesh_program, "u_light_direction");
    mesh_light_color = gl.GetUniformLocation(mesh_program, "u_light_color");
    mesh_ambient = gl.GetUniformLocation(mesh_program, "u_ambient");
    particle_vp = gl.GetUniformLocation(particle_program, "u_view_projection");
    ui_screen = gl.GetUniformLocation(ui_program, "u_screen");
    ui_texture = gl.GetUniformLocation(ui_program, "u_texture");

    gl.GenBuffers(1, &instance_buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    instance_capacity = 256;
    gl.BufferData(GL_ARRAY_BUFFER, instance_capacity * sizeof(Instance), nullptr, GL_STREAM_DRAW);
    for (int s = 0; s < 6; ++s)
      primitives[s] = Upload(BuildPrimitiveMesh(static_cast<PrimitiveShape>(s)));

    gl.GenVertexArrays(1, &particle_vao);
    gl.BindVertexArray(particle_vao);
    gl.GenBuffers(1, &particle_vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, particle_vbo);
    const GLsizei ps = sizeof(ParticleVertex);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, nullptr);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(12));
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(28));
    for (int i = 0; i < 3; ++i)
      gl.EnableVertexAttribArray(i);

    gl.GenVertexArrays(1, &ui_vao);
    gl.BindVertexArray(ui_vao);
    gl.GenBuffers(1, &ui_vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    const GLsizei us = sizeof(UiVertexData);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, nullptr);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<const void*>(8));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<const void*>(16));
    for (int i = 0; i < 3; ++i)
      gl.EnableVertexAttribArray(i);
    gl.BindVertexArray(0);

    gl.GenTextures(1, &white_texture);
    gl.BindTexture(GL_TEXTURE_2D, white_texture);
    const unsigned char white[4] = {255, 255, 255, 255};
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    text = std::make_unique<TextCache>(gl, runtime.log());
  }

  void Teardown() {
    if (!gl.DeleteProgram) return;
    text.reset();
    for (auto& p : primitives)
      Free(p);
    for (auto& [k, h] : held)
      Free(h.gpu);
    held.clear();
    for (auto& [k, t] : sprites)
      if (t != white_texture) gl.DeleteTextures(1, &t);
    gl.DeleteTextures(1, &white_texture);
    gl.DeleteBuffers(1, &instance_buffer);
    gl.DeleteBuffers(1, &particle_vbo);
    gl.DeleteBuffers(1, &ui_vbo);
    gl.DeleteVertexArrays(1, &particle_vao);
    gl.DeleteVertexArrays(1, &ui_vao);
    gl.DeleteProgram(mesh_program);
    gl.DeleteProgram(particle_program);
    gl.DeleteProgram(ui_program);
  }

  // --- the 3D part

  void GatherMeshes() {
    items.clear();
    Scene& scene = runtime.scene();
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
      if (!r->is_active_and_enabled()) continue;
      const Node& node = r->node();
      const GpuMesh* mesh = nullptr;
      if (MeshHolder* h = node.Get<MeshHolder>(); h && h->enabled() && h->mesh())
        mesh = HeldMesh(h->mesh());
      else
        mesh = &primitives[static_cast<int>(r->shape())];
      if (!mesh) continue;
      Color c = r->color();
      items.push_back({mesh, MakeInstance(node, c), node.position(), c.a < 0.999f});
    }
    for (MeshHolder* h : scene.FindAll<MeshHolder>()) {
      if (!h->is_active_and_enabled() || h->node().Get<MeshRenderer>()) continue;
      const GpuMesh* mesh = HeldMesh(h->mesh());
      if (!mesh) continue;
      Color c{0.8f, 0.8f, 0.8f, 1};
      items.push_back({mesh, MakeInstance(h->node(), c), h->node().position(), false});
    }
    // Opaque instances grouped by mesh, then the transparent ones, in one upload.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.transparent != b.transparent) return !a.transparent;
      return !a.transparent && a.mesh < b.mesh;
    });
    instances.clear();
    for (const DrawItem& it : items)
      instances.push_back(it.instance);
    gl.BindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    if (instances.size() > instance_capacity) {
      while (instance_capacity < instances.size())
        instance_capacity *= 2;
    }
    // Orphaning the store each frame lets the driver keep the last frame's copy in flight.
    gl.BufferData(GL_ARRAY_BUFFER, instance_capacity * sizeof(Instance), nullptr, GL_STREAM_DRAW);
    if (!instances.empty())
      gl.BufferSubData(GL_ARRAY_BUFFER, 0, instances.size() * sizeof(Instance), instances.data());
  }

  void LightUniforms() {
    Vec3 dir = Vec3{0.35f, -0.8f, 0.5f}.Normalized();
    Color color{1, 1, 1, 1};
    float intensity = 1, ambient = 0.45f;
    for (DirectionalLight* l : runtime.scene().FindAll<DirectionalLight>()) {
      if (!l->is_active_and_enabled()) continue;
      dir = l->direction().Normalized();
      color = l->color_;
      intensity = l->intensity_;
      ambient = std::clamp(l->ambient_, 0.0f, 1.0f);
      break;
    }
    gl.Uniform3f(mesh_light_dir, dir.x, dir.y, dir.z);
    gl.Uniform3f(mesh_light_color, color.r * intensity, color.g * intensity, color.b * intensity);
    gl.Uniform1f(mesh_ambient, ambient);
  }

  void DrawMeshes(const Camera& camera, const Mat4& view_projection) {
    if (items.empty()) return;
    gl.UseProgram(mesh_program);
    gl.UniformMatrix4fv(mesh_vp, 1, GL_FALSE, view_projection.m.data());
    LightUniforms();
    Vec3 eye = camera.node().position();
    gl.Uniform3f(mesh_eye, eye.x, eye.y, eye.z);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    std::size_t i = 0;
    const std::size_t n = items.size();
    while (i < n && !items[i].transparent) {
      std::size_t j = i;
      while (j < n && !items[j].transparent && items[j].mesh == items[i].mesh)
        ++j;
      const GpuMesh* m = items[i].mesh;
      gl.BindVertexArray(m->vao);
      PointInstances(i);
      gl.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr,
                               static_cast<GLsizei>(j - i));
      ++stats.draw_calls;
      stats.mesh_instances += static_cast<int>(j - i);
      i = j;
    }
    // Transparent ones from the farthest in.
    transparent.clear();
    for (std::size_t k = i; k < n; ++k)
      transparent.push_back(k);
    if (transparent.empty()) return;
    std::sort(transparent.begin(), transparent.end(), [&](std::size_t a, std::size_t b) {
      return (items[a].position - eye).SquaredLength() > (items[b].position - eye).SquaredLength();
    });
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    for (std::size_t k : transparent) {
      const GpuMesh* m = items[k].mesh;
      gl.BindVertexArray(m->vao);
      PointInstances(k);
      gl.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr, 1);
      ++stats.draw_calls;
      ++stats.mesh_instances;
    }
    gl.DepthMask(GL_TRUE);
  }

  void DrawParticles(const Camera& camera, const Mat4& view_projection) {
    particle_vertices.clear();
    Vec3 right = camera.node().right(), up = camera.node().up();
    for (ParticleEmitter* e : runtime.scene().FindAll<ParticleEmitter>()) {
      if (!e->is_active_and_enabled()) continue;
      for (const Particle& p : e->particles()) {
        float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
        Color c = p.color;
        float a = c.a * life;
        float half = p.size * 0.5f;
        Vec3 r = right * half, u = up * half;
        Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                           p.position - r + u};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int k : order)
          particle_vertices.push_back(
              {corners[k].x, corners[k].y, corners[k].z, c.r, c.g, c.b, a, uvs[k][0], uvs[k][1]});
        ++stats.particles;
      }
    }
    if (particle_vertices.empty()) return;
    gl.UseProgram(particle_program);
    gl.UniformMatrix4fv(particle_vp, 1, GL_FALSE, view_projection.m.data());
    gl.BindVertexArray(particle_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, particle_vbo);
    gl.BufferData(GL_ARRAY_BUFFER, particle_vertices.size() * sizeof(ParticleVertex),
                  particle_vertices.data(), GL_STREAM_DRAW);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_vertices.size()));
    ++stats.draw_calls;
    gl.DepthMask(GL_TRUE);
  }

  // --- the UI

  void CollectUi(const Node& node, int canvas_index, int& sequence) {
    if (!node.active_in_hierarchy()) return;
    if (const UiGraphic* g = node.Get<UiGraphic>(); g && g->enabled()) {
      const Canvas* canvas = Canvas::Nearest(node);
      int order = canvas ? const_cast<Canvas*>(canvas)->effective_sort_order() : 0;
      ui_items.push_back({order, canvas_index, sequence++, g});
    }
    for (std::size_t i = 0; i < node.child_count(); ++i)
      CollectUi(*node.child(i), canvas_index, sequence);
  }

  void AddUiQuad(GLuint texture, Vec2 lo, Vec2 hi, Color c) {
    const UiVertexData v[6] = {
        {lo.x, lo.y, 0, 0, c.r, c.g, c.b, c.a}, {hi.x, lo.y, 1, 0, c.r, c.g, c.b, c.a},
        {hi.x, hi.y, 1, 1, c.r, c.g, c.b, c.a}, {hi.x, hi.y, 1, 1, c.r, c.g, c.b, c.a},
        {lo.x, hi.y, 0, 1, c.r, c.g, c.b, c.a}, {lo.x, lo.y, 0, 0, c.r, c.g, c.b, c.a}};
    AddUiVertices(texture, v, 6);
  }

  void AddUiVertices(GLuint texture, const UiVertexData* v, std::size_t count) {
    if (ui_batches.empty() || ui_batches.back().texture != texture)
      ui_batches.push_back({texture, static_cast<GLsizei>(ui_vertices.size()), 0});
    ui_vertices.insert(ui_vertices.end(), v, v + count);
    ui_batches.back().count += static_cast<GLsizei>(count);
  }

  void AddText(const UiText& label, const std::string& shown) {
    UiRect* rect = label.rect();
    if (!rect || shown.empty()) return;
    Rect px = rect->PixelRect();
    float scale = std::fabs(label.node().lossy_scale().y);
    int pixel_size = static_cast<int>(std::lround(label.font_size_ * scale));
    if (pixel_size <= 0) return;
    int wrap = px.width > 1 ? static_cast<int>(px.width) : 0;
    const TextImage* image = text->Get(shown, pixel_size, wrap, LineAlign(label.alignment_));
    if (!image) return;
    int a = static_cast<int>(label.alignment_);
    int column = a % 3, row = a / 3;
    float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    float x = column == 0 ? px.x : column == 1 ? px.x + (px.width - w) * 0.5f : px.x_max() - w;
    float y = row == 0 ? px.y_max() - h : row == 1 ? px.y + (px.height - h) * 0.5f : px.y;
    x = std::round(x);
    y = std::round(y);
    AddUiQuad(image->texture, {x, y}, {x + w, y + h}, label.color_);
    ++stats.text_labels;
  }

  void BuildUi() {
    ui_items.clear();
    ui_vertices.clear();
    ui_batches.clear();
    UiSystem* ui = runtime.FindSystem<UiSystem>();
    if (!ui) return;
    std::vector<Canvas*> roots = ui->RootCanvases();
    int sequence = 0;
    for (std::size_t i = 0; i < roots.size(); ++i)
      CollectUi(roots[i]->node(), static_cast<int>(i), sequence);
    std::stable_sort(ui_items.begin(), ui_items.end(), [](const UiItem& a, const UiItem& b) {
      if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
      if (a.canvas_index != b.canvas_index) return a.canvas_index < b.canvas_index;
      return a.sequence < b.sequence;
    });
    for (const UiItem& item : ui_items) {
      const UiGraphic& g = *item.graphic;
      if (const auto* t = dynamic_cast<const TextLabel*>(&g)) {
        AddText(*t, t->text());
        continue;
      }
      if (const auto* t = dynamic_cast<const RichTextLabel*>(&g)) {
        AddText(*t, t->rich_text_ ? t->VisibleText() : t->text());
        continue;
      }
      ui_mesh.Clear();
      g.BuildMesh(ui_mesh);
      if (ui_mesh.indices.empty()) continue;
      GLuint texture = white_texture;
      if (const auto* image = dynamic_cast<const Image*>(&g))
        texture = SpriteTexture(image->sprite_.get());
      const Node& node = g.node();
      Mat4 m = Mat4::TranslationRotationScale(node.position(), node.rotation(), node.lossy_scale());
      std::size_t before = ui_vertices.size();
      if (ui_batches.empty() || ui_batches.back().texture != texture)
        ui_batches.push_back({texture, static_cast<GLsizei>(before), 0});
      for (std::uint32_t idx : ui_mesh.indices) {
        if (idx >= ui_mesh.vertices.size()) continue;
        const UiVertex& v = ui_mesh.vertices[idx];
        Vec3 p = m.TransformPoint({v.position.x, v.position.y, 0});
        ui_vertices.push_back(
            {p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
      }
      ui_batches.back().count += static_cast<GLsizei>(ui_vertices.size() - before);
      ++stats.ui_graphics;
    }
  }

  void DrawUi(int width, int height) {
    BuildUi();
    if (ui_vertices.empty()) return;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(ui_program);
    gl.Uniform2f(ui_screen, static_cast<float>(width), static_cast<float>(height));
    gl.Uniform1i(ui_texture, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(ui_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    gl.BufferData(GL_ARRAY_BUFFER, ui_vertices.size() * sizeof(UiVertexData), ui_vertices.data(),
                  GL_STREAM_DRAW);
    for (const UiBatch& b : ui_batches) {
      if (b.count == 0) continue;
      gl.BindTexture(GL_TEXTURE_2D, b.texture);
      gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
      ++stats.draw_calls;
    }
  }

  void Draw(int width, int height) {
    stats = {};
    ++frame;
    if (width <= 0 || height <= 0) return;
    Vec2 size{static_cast<float>(width), static_cast<float>(height)};
    std::vector<Camera*> cameras;
    for (Camera* c : runtime.scene().FindAll<Camera>())
      if (c->is_active_and_enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
    gl.Disable(GL_CULL_FACE);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(background.r, background.g, background.b, 1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GatherMeshes();
    bool first = true;
    for (Camera* camera : cameras) {
      Rect px = camera->PixelViewport(size);
      int x = static_cast<int>(std::floor(px.x)), y = static_cast<int>(std::floor(px.y));
      int w = static_cast<int>(std::ceil(px.x_max())) - x;
      int h = static_cast<int>(std::ceil(px.y_max())) - y;
      if (w <= 0 || h <= 0) continue;
      gl.Viewport(x, y, w, h);
      gl.Enable(GL_SCISSOR_TEST);
      gl.Scissor(x, y, w, h);
      if (!first) gl.Clear(GL_DEPTH_BUFFER_BIT);
      first = false;
      Mat4 vp = camera->ProjectionMatrix(camera->Aspect(size)) * camera->ViewMatrix();
      DrawMeshes(*camera, vp);
      DrawParticles(*camera, vp);
      ++stats.cameras;
    }
    gl.Disable(GL_SCISSOR_TEST);
    DrawUi(width, height);
    gl.BindVertexArray(0);
    DropUnusedHeldMeshes();
    text->EndFrame();
  }
};

Renderer::Renderer(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {
  impl_->Setup();
}

Renderer::~Renderer() {
  impl_->Teardown();
}

void Renderer::DrawFrame(int width, int height) {
  impl_->Draw(width, height);
}

std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(0, width)) *
                                   std::max(0, height) * 4);
  if (pixels.empty()) return pixels;
  auto& gl = impl_->gl;
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL gives the bottom row first.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + y * row;
    std::uint8_t* b = pixels.data() + (height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  // The picture is opaque whatever alpha the blending left in the framebuffer.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  return pixels;
}

void Renderer::Finish() {
  impl_->gl.Finish();
}

const RenderStats& Renderer::stats() const {
  return impl_->stats;
}

Color Renderer::background() const {
  return impl_->background;
}

void Renderer::set_background(Color c) {
  impl_->background = c;
}

bool Renderer::has_font() const {
  return impl_->text && impl_->text->has_font();
}

bool Renderer::FontCovers(const std::string& text) {
  return impl_->text && impl_->text->Covers(text);
}

std::string Renderer::description() const {
  return impl_->description;
}

}  // namespace engine
