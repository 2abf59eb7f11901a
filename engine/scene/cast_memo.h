// What a class table remembers of the casts asked of its components: whether a component of
// that class is a T (Node::Get<T> and its kin). A cast from a component to a type it is not
// walks the class's bases comparing type names, and the UI and the game ask that of every node
// they pass each frame; the answer depends on the class alone, so it is worked out once.
// Each slot holds one answer as one word (the asked type's tag, its low bit the answer), so
// threads that play their own runtimes on shared class tables never read half an answer; a slot
// that two types share keeps the last and the other is worked out again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

namespace detail {
// One per type asked for; its address names the type.
template <class T>
struct CastTag {
  alignas(4) static constexpr char id = 0;
};
}  // namespace detail

class CastMemo {
 public:
  enum class Answer { kUnknown, kNo, kYes };

  CastMemo() = default;
  // A copied class table starts with nothing remembered.
  CastMemo(const CastMemo&) {}
  CastMemo& operator=(const CastMemo&) { return *this; }

  template <class T>
  Answer Find() const {
    return Find(&detail::CastTag<T>::id);
  }
  template <class T>
  void Remember(bool is) const {
    Remember(&detail::CastTag<T>::id, is);
  }

 private:
  static constexpr std::size_t kSlots = 8;
  static std::size_t SlotOf(std::uintptr_t tag) { return (tag >> 2) % kSlots; }

  Answer Find(const char* tag) const {
    const auto key = reinterpret_cast<std::uintptr_t>(tag);
    const std::uintptr_t held = slots_[SlotOf(key)].load(std::memory_order_relaxed);
    if ((held & ~std::uintptr_t{1}) != key) return Answer::kUnknown;
    return (held & 1) ? Answer::kYes : Answer::kNo;
  }
  void Remember(const char* tag, bool is) const {
    const auto key = reinterpret_cast<std::uintptr_t>(tag);
    slots_[SlotOf(key)].store(key | (is ? 1 : 0), std::memory_order_relaxed);
  }

  mutable std::array<std::atomic<std::uintptr_t>, kSlots> slots_{};
};

}  // namespace engine
