// A material: the look shared by every renderer that uses it. For now its colour; the
// drawing that uses it comes with the window.
//
// As JSON (an asset file under assets/): {"color": [0.83, 0.39, 0.18, 1]}
//
// A material asset is loaded once and shared: every renderer and every component field that
// names the same path holds the same material, so SetColor on it recolours all of them.
// Component fields of type `std::shared_ptr<Material>` read an asset path like other assets.
#pragma once

#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/scene/field_codec.h"

namespace engine {

class Assets;

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = {}) : name_(std::move(name)), color_(color) {}

  const std::string& name() const { return name_; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // A separate material with the same values, named "<name> (instance)".
  std::shared_ptr<Material> Copy() const;

  // Throws AssetError naming the file and the field.
  static std::shared_ptr<Material> FromAsset(Assets& assets, const std::string& path);
  // The shared, changeable material of an asset path.
  static std::shared_ptr<Material> Shared(Assets& assets, const std::string& path);

 private:
  std::string name_;
  Color color_;
};

// Materials are the one kind of asset that is changed after loading: fields hold them
// without const, and every holder of a path shares the one loaded material.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const Json& j, std::shared_ptr<Material>& v, FieldReader& r);
};

}  // namespace engine
