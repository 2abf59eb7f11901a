// Whether a loader's asset path is a web address to download rather than a packaged asset.
#pragma once

#include <string_view>

// True when the path begins with "http://" or "https://", compared case-sensitively.
inline bool IsNetworkDownload(std::string_view asset_path) {
  return asset_path.starts_with("http://") || asset_path.starts_with("https://");
}
