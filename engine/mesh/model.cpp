/*
 * Turns a model path into a mesh with its bounds by one of two routes. A .glb or .gltf file is
 * only located at first, and its reading waits until the mesh or a bound is asked for. Other files
 * are parsed at once as JSON, whose parts a ModelBuilder gathers into one mesh. So a bad JSON
 * model fails in the call that asks for it, while an AssetError from the delayed reading is logged
 * and leaves an empty mesh.
 */
#include "engine/mesh/model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/animation/json_fields.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/mesh/model_builder.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"

namespace engine {
namespace {

Vec3 ReadVec3(const JsonFields& in, const Json& j, const std::string& field) {
  in.List(j, field);
  if (j.size() != 3) in.Fail(field, "expected [x, y, z]");
  float v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    v[i] = in.Number(j[i], JsonFields::Item(field, i));
    // Parse tests sizes with `<= 0`, which is false for NaN, so such values have to be stopped
    // here.
    if (!std::isfinite(v[i])) in.Fail(JsonFields::Item(field, i), "not a finite number");
  }
  return {v[0], v[1], v[2]};
}

Color ReadColor(const JsonFields& in, const Json& j, const std::string& field) {
  in.List(j, field);
  if (j.size() < 3 || j.size() > 4) in.Fail(field, "expected [r, g, b] or [r, g, b, a]");
  // Alpha stays 1 when the list has only three numbers.
  float v[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    v[i] = in.Number(j[i], JsonFields::Item(field, i));
    // Negating the whole range test refuses NaN as well, for which both comparisons are false.
    if (!(v[i] >= 0 && v[i] <= 1)) in.Fail(JsonFields::Item(field, i), "expected 0 to 1");
  }
  return {v[0], v[1], v[2], v[3]};
}

std::map<std::string, Color> ReadPalette(Assets& assets, const std::string& path,
                                         const JsonFields& model) {
  auto text = assets.ReadText(path);
  // A missing palette is reported against the model's own field; mistakes inside the palette are
  // reported under the palette's path, through the second reader below.
  if (!text) model.Fail("palette", "no palette \"" + path + "\"");
  JsonFields in(path);
  Json j = in.Parse(*text);
  in.Object(j, "");
  in.OnlyKeys(j, {"colors"}, "");
  const Json& colors = in.Object(in.Required(j, "colors", ""), "colors");
  std::map<std::string, Color> palette;
  for (auto it = colors.begin(); it != colors.end(); ++it)
    palette[it.key()] = ReadColor(in, it.value(), JsonFields::Join("colors", it.key()));
  return palette;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  // The length test comes first: for a text shorter than the ending the subtraction would wrap
  // around.
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A model file named by content: the file located now, read on first use.
std::shared_ptr<Model> FromModelFile(Assets& assets, const std::string& path) {
  // "a.glb#arm" gives the file "a.glb" and the node "arm". Without a "#", find returns npos,
  // substr takes the whole path and the node stays empty.
  const std::size_t hash = path.find('#');
  const std::string file = path.substr(0, hash);
  const std::string node = hash == std::string::npos ? "" : path.substr(hash + 1);
  if (hash != std::string::npos && node.empty())
    throw AssetError("model \"" + path + "\": name a node after the \"#\", or leave the \"#\" out");
  auto located = assets.Locate(file);
  if (!located) throw AssetError("no model file \"" + file + "\"");
  // The lambda holds its own copies of the location and names, because it runs after this function
  // has returned.
  return std::make_shared<Model>(
      [where = *located, file, node] { return FlattenModel(ReadModelFileAt(where, file), node); },
      assets.log());
}

Vec3 Min(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

const std::shared_ptr<const Mesh>& Model::mesh() const {
  if (!loaded_) Load();
  return mesh_;
}

Vec3 Model::bounds_min() const {
  if (!loaded_) Load();
  return min_;
}

Vec3 Model::bounds_max() const {
  if (!loaded_) Load();
  return max_;
}

void Model::Load() const {
  // Set before the reading, so a file that fails with an AssetError is tried and logged once;
  // later calls get the empty mesh.
  loaded_ = true;
  Mesh mesh;
  try {
    mesh = load_();
  } catch (const AssetError& e) {
    error_ = e.what();
    log_->Error("model: " + error_);
    mesh = Mesh();
  }
  // The bounds start from the first vertex, not from zero, so a mesh lying wholly away from the
  // origin does not have it inside its box. An empty mesh leaves them untouched.
  if (!mesh.vertices.empty()) {
    min_ = max_ = mesh.vertices[0];
    for (Vec3 v : mesh.vertices) {
      min_ = Min(min_, v);
      max_ = Max(max_, v);
    }
  }
  mesh_ = std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<Model> Model::FromAsset(Assets& assets, const std::string& path) {
  // The ending is tested without the node part, so "a.glb#arm" still counts as a model file.
  const std::string file = path.substr(0, path.find('#'));
  if (EndsWith(file, ".glb") || EndsWith(file, ".gltf")) return FromModelFile(assets, path);
  auto text = assets.ReadText(path);
  if (!text) throw AssetError("no model \"" + path + "\"");
  return Parse(*text, path, &assets);
}

std::shared_ptr<Model> Model::Parse(const std::string& text, const std::string& file,
                                    Assets* assets) {
  JsonFields in(file);
  Json j = in.Parse(text);
  in.Object(j, "");
  in.OnlyKeys(j, {"palette", "sides", "parts"}, "");
  int sides = 8;
  if (const Json* m = JsonFields::Member(j, "sides")) {
    sides = in.Whole(*m, "sides");
    if (sides < ModelBuilder::kMinSides || sides > ModelBuilder::kMaxSides)
      in.Fail("sides", "expected " + std::to_string(ModelBuilder::kMinSides) + " to " +
                           std::to_string(ModelBuilder::kMaxSides));
  }
  std::map<std::string, Color> palette;
  std::string palette_path;
  if (const Json* p = JsonFields::Member(j, "palette")) {
    palette_path = in.Text(*p, "palette");
    // Text parsed without assets can still build a model, as long as it names no palette and gives
    // its colours as lists.
    if (!assets) in.Fail("palette", "no assets to read the palette from");
    palette = ReadPalette(*assets, palette_path, in);
  }
  const Json& parts = in.List(in.Required(j, "parts", ""), "parts");
  if (parts.empty()) in.Fail("parts", "a model needs at least one part");
  ModelBuilder builder(sides);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string base = JsonFields::Item("parts", i);
    const Json& pj = in.Object(parts[i], base);
    in.OnlyKeys(pj, {"shape", "center", "size", "turn", "color"}, base);
    ModelPart part;
    const std::string shape_field = JsonFields::Join(base, "shape");
    std::string shape = in.Text(in.Required(pj, "shape", base), shape_field);
    if (!ModelShapeNamed(shape, part.shape))
      in.Fail(shape_field, "unknown shape \"" + shape + "\" (box, cylinder, sphere or cone)");
    if (const Json* c = JsonFields::Member(pj, "center"))
      part.center = ReadVec3(in, *c, JsonFields::Join(base, "center"));
    if (const Json* s = JsonFields::Member(pj, "size")) {
      part.size = ReadVec3(in, *s, JsonFields::Join(base, "size"));
      // One side at zero or below is enough to refuse the part.
      if (part.size.x <= 0 || part.size.y <= 0 || part.size.z <= 0)
        in.Fail(JsonFields::Join(base, "size"), "every size must be above 0");
    }
    if (const Json* t = JsonFields::Member(pj, "turn"))
      part.turn = ReadVec3(in, *t, JsonFields::Join(base, "turn"));
    const std::string color_field = JsonFields::Join(base, "color");
    const Json& cj = in.Required(pj, "color", base);
    // A string is looked up in the palette; other values must be a list of three or four numbers.
    // The palette was read before the parts, so its names are all known by now.
    if (cj.is_string()) {
      std::string name = cj.get<std::string>();
      // Looked up with find, since operator[] would add a missing name with a default colour
      // instead of showing that it is absent.
      auto found = palette.find(name);
      if (found == palette.end())
        in.Fail(color_field,
                "\"" + name + "\" is not in " +
                    (palette_path.empty() ? std::string("a palette (the model names none)")
                                          : "the palette \"" + palette_path + "\""));
      part.color = found->second;
    } else {
      part.color = ReadColor(in, cj, color_field);
    }
    builder.Add(part);
  }
  // The path the model was read from is handed to the builder, and the bounds come from the
  // builder too, so this route does not scan the vertices as Load does.
  auto mesh = std::make_shared<Mesh>(builder.Build(file));
  return std::make_shared<Model>(std::move(mesh), builder.bounds_min(), builder.bounds_max());
}

}  // namespace engine
