// What a field codec may ask while it reads a value from a content file: other nodes of the
// same file by path, components on them, and assets by path.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/assets/assets.h"
#include "engine/scene/content_error.h"

namespace engine {

class Node;
class Component;

class FieldReader {
 public:
  using NodeLookup = std::function<Node*(std::string_view path)>;

  FieldReader(Assets* assets, NodeLookup lookup) : assets_(assets), lookup_(std::move(lookup)) {}

  // A node of the same file by its path from the file's top ("Boss/BattlePoint").
  // Throws FieldValueError when there is none.
  Node& ResolveNode(std::string_view path) const;
  // The first component on that node that `cast` accepts; throws when there is none.
  Component& ResolveComponent(std::string_view path, const std::function<bool(Component&)>& accepts,
                              const std::string& type_name) const;

  template <class A>
  std::shared_ptr<const A> LoadAsset(const std::string& path) const {
    if (!assets_) throw FieldValueError("no asset loading here for \"" + path + "\"");
    try {
      return assets_->Load<A>(path);
    } catch (const AssetError& e) {
      throw FieldValueError(e.what());
    }
  }
  Assets* assets() const { return assets_; }

 private:
  Assets* assets_;
  NodeLookup lookup_;
};

}  // namespace engine
