/*
 * Loads materials from JSON assets and hands out shared pointers to them that callers may change.
 * A component field and Shared both go through the asset loader and strip the const from its
 * result, while FromAsset does the parsing and Copy makes a material detached from the shared one.
 */
#include "engine/effects/material.h"

#include "engine/animation/json_fields.h"
#include "engine/assets/assets.h"
#include "engine/scene/field_codecs.h"

namespace engine {

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v,
                                                 FieldReader& r) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string())
    throw FieldValueError(std::string("expected an asset path, found ") + j.type_name());
  // The cast shares ownership of the loaded object rather than copying it, so a later SetColor
  // through this field shows in other holders.
  v = std::const_pointer_cast<Material>(r.LoadAsset<Material>(j.get<std::string>()));
}

std::shared_ptr<Material> Material::Copy() const {
  return std::make_shared<Material>(name_ + " (instance)", color_);
}

std::shared_ptr<Material> Material::FromAsset(Assets& assets, const std::string& path) {
  auto text = assets.ReadText(path);
  if (!text) throw AssetError("no material \"" + path + "\"");
  JsonFields in(path);
  Json j = in.Parse(*text);
  in.Object(j, "");
  in.OnlyKeys(j, {"color"}, "");
  // "materials/body" is named "body". Without a slash, find_last_of gives npos, and npos + 1 wraps
  // to 0, which keeps the whole path.
  auto material = std::make_shared<Material>(path.substr(path.find_last_of('/') + 1));
  if (const Json* c = JsonFields::Member(j, "color")) {
    in.List(*c, "color");
    if (c->size() < 3 || c->size() > 4) in.Fail("color", "expected [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so a three-number colour is opaque.
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < c->size(); ++i)
      v[i] = in.Number((*c)[i], JsonFields::Item("color", i));
    material->SetColor({v[0], v[1], v[2], v[3]});
  }
  return material;
}

std::shared_ptr<Material> Material::Shared(Assets& assets, const std::string& path) {
  // The cache keeps what FromAsset made, which was made changeable.
  return std::const_pointer_cast<Material>(assets.Load<Material>(path));
}

}  // namespace engine
