// Two colliders as one key, the lesser address first, for sets of pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {
class Collider;
}

namespace engine::physics_detail {

struct PairKey {
  Collider* a;
  Collider* b;
  bool operator==(const PairKey&) const = default;
};

inline PairKey MakeKey(Collider* x, Collider* y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    auto a = reinterpret_cast<std::uintptr_t>(k.a), b = reinterpret_cast<std::uintptr_t>(k.b);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull));
  }
};

}  // namespace engine::physics_detail
