// A UI image: a sprite (or a plain rectangle without one) tinted by color_, drawn whole or only
// up to fill_amount_ (0 to 1) of its rectangle: across from the left, up from the bottom (from
// the right or the top with fill_from_end_), or as a clockwise sweep from the top.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/ui/ui_field_codecs.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

// Stored as its number.
enum class FillStyle : std::int32_t { kWhole = 0, kAcross = 1, kUp = 2, kSweep = 3 };

class Image : public UiGraphic {
 public:
  std::shared_ptr<const Sprite> sprite_;
  FillStyle fill_style_ = FillStyle::kWhole;
  bool fill_from_end_ = false;
  float fill_amount_ = 1;

  // Clamped to 0..1.
  float fill_amount() const;
  void SetFillAmount(float amount);

  void BuildMesh(UiMesh& mesh) const override;

  static void Describe(ClassBuilder<Image>& c) {
    DescribeBase(c);
    c.Field("sprite_", &Image::sprite_);
    c.Field("fill_style_", &Image::fill_style_);
    c.Field("fill_from_end_", &Image::fill_from_end_);
    c.Field("fill_amount_", &Image::fill_amount_);
  }
};

}  // namespace engine
