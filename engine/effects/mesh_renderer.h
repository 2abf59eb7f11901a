// Shows a primitive shape with a material. Drawing comes with the window; the component and
// its content fields exist now so that content can use them.
//
// Content: {"type": "MeshRenderer", "shape": 1, "material": "materials/body"}
// or, with a model asset in place of the shape (engine/mesh/model.h):
//          {"type": "MeshRenderer", "model": "models/street/cone", "material": "materials/model"}
// or a node of a glTF model file, read on its first draw (engine/mesh/model.h):
//          {"type": "MeshRenderer", "model": "models/street/car.glb#Wheel"}
//
// The renderer shows its shared material until it is given a colour of its own (SetColor):
// then it makes its own copy of the material, and later changes of the shared material no
// longer reach it. SetSharedMaterial goes back to a shared one.
#pragma once

#include <memory>

#include "engine/effects/material.h"
#include "engine/effects/primitive_shape.h"
#include "engine/mesh/model.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  // Content fields.
  PrimitiveShape shape_ = PrimitiveShape::kBox;
  std::shared_ptr<Material> material_;
  std::shared_ptr<const Model> model_;  // shown in place of the shape when set
  bool casts_shadows_ = true;           // into the light's shadow map, when it has one

  PrimitiveShape shape() const { return shape_; }
  void set_shape(PrimitiveShape shape) { shape_ = shape; }
  const std::shared_ptr<const Model>& model() const { return model_; }
  void set_model(std::shared_ptr<const Model> model) { model_ = std::move(model); }

  // What this renderer shows: its own copy if it has one, else the shared material.
  Material* material() const { return own_ ? own_.get() : material_.get(); }
  const std::shared_ptr<Material>& shared_material() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  bool has_own_material() const { return own_ != nullptr; }

  // The colour shown (white without a material).
  Color color() const;
  // Gives this renderer its own material (a copy of the shared one) and recolours only it.
  void SetColor(Color color);

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("shape", &MeshRenderer::shape_);
    c.Field("material", &MeshRenderer::material_);
    c.Field("model", &MeshRenderer::model_);
    c.Field("casts_shadows_", &MeshRenderer::casts_shadows_);
  }

 private:
  std::shared_ptr<Material> own_;
  bool registered_ = false;
};

}  // namespace engine
