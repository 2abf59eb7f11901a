/*
 * Turns shadow methods into text and back through one table, and settles kAuto by looking for a
 * known software rasterizer in the driver's name.
 */
#include "engine/render/shadow_method.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

// Serves both directions, so a new method needs only its row here to be named and parsed.
constexpr std::array<std::pair<ShadowMethod, std::string_view>, 3> kNames{{
    {ShadowMethod::kAuto, "auto"},
    {ShadowMethod::kMap, "map"},
    {ShadowMethod::kBlobs, "blobs"},
}};

// The names Mesa's CPU rasterizers give themselves in GL_RENDERER.
constexpr std::array<std::string_view, 3> kSoftwareRasterizers{"llvmpipe", "softpipe", "swrast"};

}  // namespace

std::string_view ShadowMethodName(ShadowMethod method) {
  for (const auto& [m, name] : kNames)
    if (m == method) return name;
  return "auto";
}

// The match is exact and case-sensitive: "Map" gives nothing.
std::optional<ShadowMethod> ParseShadowMethod(std::string_view text) {
  for (const auto& [m, name] : kNames)
    if (name == text) return m;
  return std::nullopt;
}

bool IsSoftwareRasterizer(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  // Taken as unsigned char because std::tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(kSoftwareRasterizers.begin(), kSoftwareRasterizers.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

ShadowMethod ChooseShadowMethod(ShadowMethod wanted, std::string_view gl_renderer) {
  // An explicit choice wins, even kMap on a software rasterizer.
  if (wanted != ShadowMethod::kAuto) return wanted;
  return IsSoftwareRasterizer(gl_renderer) ? ShadowMethod::kBlobs : ShadowMethod::kMap;
}

}  // namespace engine
