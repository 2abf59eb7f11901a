// A scene node: a name, a tag, a layer, an active flag, a transform, ordered children and the
// components that sit on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/node_slots.h"

namespace engine {

class MoveList;
class Scene;

class Node {
 public:
  explicit Node(std::string name = "Node");
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  // --- identity
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void set_layer(int layer);  // 0 to 31
  // The slash path from the top of the tree, e.g. "GameMain/GameView/StageController".
  std::string Path() const;

  // --- activity
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Activating runs the creation and enable handlers of the components that become active,
  // inside this call; deactivating runs their disable handlers and ends their routines.
  void SetActive(bool active);

  // A persistent top-level node survives a scene load.
  bool persistent() const { return persistent_; }
  void SetPersistent(bool persistent) { persistent_ = persistent; }

  // --- hierarchy
  Node* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const;
  // The index of this node among its parent's children (or the scene's top-level nodes).
  std::size_t sibling_index() const;
  // A direct child by name, or a descendant by slash path such as "Center/Rot/Zoom".
  // Inactive nodes are included; the first match in child order wins. Null when absent.
  Node* Find(std::string_view path) const;
  // Creates a new, active child at the end of the children.
  Node* CreateChild(std::string name);
  // Moves this node under `parent` (null: to the top of its scene). With keep_world the
  // world position, rotation and scale are kept; otherwise the local ones are.
  void SetParent(Node* parent, bool keep_world = true);
  // Moves every child to the top of the scene, keeping their world transforms.
  void DetachChildren();
  // Adopts a detached subtree as the last child.
  Node* AdoptChild(std::unique_ptr<Node> child);
  bool IsDescendantOf(const Node& other) const;

  // --- transform (local values are relative to the parent)
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  Vec3 local_euler() const { return local_rotation_.ToEuler(); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalEuler(Vec3 degrees) { SetLocalRotation(Quat::FromEuler(degrees)); }
  void SetLocalScale(Vec3 s);

  // World values are kept from one change of the transforms above to the next.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  Vec3 euler() const { return rotation().ToEuler(); }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEuler(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
  // Turns the node so its forward axis points at `target` (world), its up leaning to `up`.
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());

  Vec3 forward() const { return rotation().Rotate(Vec3::Forward()); }
  Vec3 up() const { return rotation().Rotate(Vec3::Up()); }
  Vec3 right() const { return rotation().Rotate(Vec3::Right()); }
  Vec3 LocalToWorld(Vec3 local_point) const;
  Vec3 WorldToLocal(Vec3 world_point) const;

  // Set by every change of this node's transform or an ancestor's; cleared by its reader. A
  // reader of many nodes watches them with a MoveList (engine/scene/move_list.h) instead.
  bool changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

  // --- components
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(
        AddComponent(std::unique_ptr<Component>(new T()), ComponentClass::Of<T>()));
  }
  Component* AddComponent(std::unique_ptr<Component> component, const ComponentClass& cls);
  std::size_t component_count() const { return components_.size(); }
  Component* component(std::size_t index) const { return components_[index].get(); }

  // `c` as a T, or null: the answer of dynamic_cast, which the class table of `c` remembers
  // for a T derived from Component (every component of a class is of one type).
  template <class T>
  static T* As(Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
      return &c;
    } else if constexpr (requires(Component * p) { static_cast<T*>(p); }) {
      const CastMemo& memo = c.component_class().casts;
      CastMemo::Answer known = memo.Find<T>();
      if (known == CastMemo::Answer::kUnknown) {
        const bool is = dynamic_cast<T*>(&c) != nullptr;
        memo.Remember<T>(is);
        known = is ? CastMemo::Answer::kYes : CastMemo::Answer::kNo;
      }
      return known == CastMemo::Answer::kYes ? static_cast<T*>(&c) : nullptr;
    } else {
      return dynamic_cast<T*>(&c);
    }
  }
  // The first component of type T on this node, or null.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = As<T>(*c)) return t;
    return nullptr;
  }
  // The first T on this node or below it, depth first. Inactive nodes only when asked.
  template <class T>
  T* GetInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && scene_) return nullptr;
    if (auto* t = Get<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && scene_) return;
    for (auto& c : components_)
      if (auto* t = As<T>(*c)) out.push_back(t);
    for (auto& child : children_)
      child->GetAllInChildren(out, include_inactive);
  }

  // Calls `method` on every component of this node whose class has it. When none has it,
  // logs one error. Returns how many were called.
  int CallByName(std::string_view method, const MethodArg& arg = {});

  bool pending_destroy() const { return pending_destroy_; }
  // Whether `Scene::Destroy` was asked for this node, at any delay (it may not be due yet).
  bool destroy_asked() const { return destroy_asked_; }

 private:
  friend class Scene;
  friend class Component;
  friend class NodeRef;
  friend class ContentBuilder;
  friend class MoveList;

  void AttachTo(Scene* scene);
  // Takes a slot in `slots` for this node and its subtree (the one it holds, if the same).
  void Register(NodeSlots& slots);
  void MarkChanged();
  // Brings the kept world position, rotation and scale up to date.
  void UpdateWorld() const;
  // Brings active_in_hierarchy_ of this subtree in line with the parents and runs handlers.
  void RefreshActivity();
  bool ParentActive() const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool persistent_ = false;
  bool pending_destroy_ = false;
  bool destroy_asked_ = false;
  bool changed_ = true;

  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::One();
  mutable bool world_valid_ = false;
  mutable Vec3 world_position_{};
  mutable Quat world_rotation_{};
  mutable Vec3 world_scale_ = Vec3::One();

  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  // The scene table references to this node resolve through, from the moment the node is
  // built for a scene or joins one until it is freed.
  NodeSlots* slots_ = nullptr;
  NodeSlots::Handle handle_;
  // The list that watches this node's moves, if any; its place in that list's watched nodes,
  // and whether it is listed as moved.
  MoveList* move_list_ = nullptr;
  std::size_t move_slot_ = 0;
  bool move_listed_ = false;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
