// The engine's services that have no per-frame work (the screen, the player's preferences):
// one of each type, made with T(Runtime&) on first use, freed in the reverse order of making.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

class ServiceSet {
 public:
  ServiceSet() = default;
  ServiceSet(const ServiceSet&) = delete;
  ServiceSet& operator=(const ServiceSet&) = delete;
  ~ServiceSet() { Clear(); }

  template <class T>
  T& Get(Runtime& runtime) {
    if (T* found = Find<T>()) return *found;
    T* made = new T(runtime);
    services_.push_back({typeid(T), made, [](void* p) { delete static_cast<T*>(p); }});
    return *made;
  }
  template <class T>
  T* Find() const {
    for (const Entry& e : services_)
      if (e.type == typeid(T)) return static_cast<T*>(e.object);
    return nullptr;
  }
  void Clear() {
    while (!services_.empty()) {
      Entry e = services_.back();
      services_.pop_back();
      e.destroy(e.object);
    }
  }

 private:
  struct Entry {
    std::type_index type;
    void* object;
    void (*destroy)(void*);
  };
  std::vector<Entry> services_;
};

}  // namespace engine
