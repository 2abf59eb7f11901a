// A small map that keeps its entries in the order they were first added. Lookups scan the
// entries, so it suits the short tables of the course builder.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

template <class Key, class Value>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<Key, Value>;

  // The value of `key`, added at the end with a fresh value when absent.
  Value& operator[](const Key& key) {
    if (Value* found = Find(key)) return *found;
    entries_.emplace_back(key, Value{});
    return entries_.back().second;
  }
  // Adds or replaces; a replaced entry keeps its place.
  void Set(const Key& key, Value value) { (*this)[key] = std::move(value); }

  template <class K>
  Value* Find(const K& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  template <class K>
  const Value* Find(const K& key) const {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  template <class K>
  bool Contains(const K& key) const {
    return Find(key) != nullptr;
  }

  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};
