// How the renderer draws the directional light's shadows (when its `shadows_` is on).
//
// The shadow map shades whatever lies behind a caster as the light sees it, at the cost of one
// depth texture read for every pixel of every lit mesh. On a software rasterizer that read is
// a large share of the frame, so there the renderer draws blobs instead: a soft dark disc on the
// floor under each caster (render/internal/blob_shadows.h says what counts as a floor).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ShadowMethod {
  kAuto,   // blobs on a software rasterizer, the shadow map on any other driver
  kMap,    // the shadow map
  kBlobs,  // soft discs on the floor under the casters
};

// "auto", "map" or "blobs".
std::string_view ShadowMethodName(ShadowMethod method);
// The method named `text` ("auto", "map", "blobs"); nothing for any other text.
std::optional<ShadowMethod> ParseShadowMethod(std::string_view text);

// Whether `gl_renderer` (the driver's GL_RENDERER text) names a rasterizer that runs on the CPU.
bool IsSoftwareRasterizer(std::string_view gl_renderer);

// The method drawn for `wanted` on the driver named `gl_renderer`: never kAuto.
ShadowMethod ChooseShadowMethod(ShadowMethod wanted, std::string_view gl_renderer);

}  // namespace engine
