// A UI image: a sprite (or a plain rectangle without one) tinted by color_, drawn whole or, as a
// filled image, only up to fill_amount_ (0 to 1) of its rectangle: from the left or the bottom
// (fill_origin_ 0) or from the right or the top (1), or as a clockwise sweep from the top.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/ui/ui_field_codecs.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

enum class ImageType : std::int32_t { kSimple = 0, kFilled = 1 };
enum class FillMethod : std::int32_t { kHorizontal = 0, kVertical = 1, kRadial360 = 2 };

class Image : public UiGraphic {
 public:
  std::shared_ptr<const Sprite> sprite_;
  ImageType image_type_ = ImageType::kSimple;
  FillMethod fill_method_ = FillMethod::kHorizontal;
  std::int32_t fill_origin_ = 0;
  float fill_amount_ = 1;

  // Clamped to 0..1.
  float fill_amount() const;
  void SetFillAmount(float amount);

  void PopulateMesh(UiMesh& mesh) const override;

  static void Describe(ClassBuilder<Image>& c) {
    DescribeBase(c);
    c.Field("sprite_", &Image::sprite_);
    c.Field("image_type_", &Image::image_type_);
    c.Field("fill_method_", &Image::fill_method_);
    c.Field("fill_origin_", &Image::fill_origin_);
    c.Field("fill_amount_", &Image::fill_amount_);
  }
};

}  // namespace engine
