// The base of everything a canvas draws (images, text labels) and of every UI element the hit
// test can find. A graphic takes hits over its node's layout rectangle when it is enabled on an
// active node and takes_hits_ is set; what it draws comes from its mesh-population handler,
// which a class may override (a graphic that draws nothing but still takes clicks clears the
// mesh and adds nothing).
#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class UiRect;

class UiGraphic : public Component {
 public:
  Color color_{1, 1, 1, 1};
  bool takes_hits_ = true;

  const Color& color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // The layout rectangle on the same node, or null.
  UiRect* rect() const;
  // Whether the hit test may find it: enabled, on an active node, takes_hits_ set, with a
  // layout rectangle.
  bool TakesHits() const;
  // Whether a pixel point lies on its rectangle (whatever TakesHits says).
  bool Contains(Vec2 pixel) const;

  // The mesh-population handler: fills `mesh` with what this graphic draws, in its node's local
  // units around the pivot. By default one quad over the rectangle in color_.
  virtual void BuildMesh(UiMesh& mesh) const;

  // Joins the renderer's draw registry while enabled on an active node (a class that declares
  // its own enable or disable handler calls these from it).
  void HandleEnable();
  void HandleDisable();

  template <class T>
  static void DescribeBase(ClassBuilder<T>& c) {
    c.Field("color_", &UiGraphic::color_);
    c.Field("takes_hits_", &UiGraphic::takes_hits_);
  }

 private:
  bool registered_ = false;
};

}  // namespace engine
