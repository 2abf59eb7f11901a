#pragma once

#include <stdexcept>

namespace engine {

// A bad asset path, a missing asset where one must exist, or an asset whose content is bad.
class AssetError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
