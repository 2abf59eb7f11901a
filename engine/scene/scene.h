// The loaded scene: its top-level nodes, the handler lists the game loop walks, and the
// end-of-frame destruction of nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handler_list.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"

namespace engine {

class Runtime;

class Scene {
 public:
  explicit Scene(Runtime* runtime = nullptr);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Runtime* runtime() const { return runtime_; }

  // --- nodes
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Takes a detached subtree in as a top-level node (or under `parent`) and activates it.
  Node* Adopt(std::unique_ptr<Node> subtree, Node* parent = nullptr);
  // Takes several top-level subtrees in at once: all are in the scene before any handler runs.
  void AdoptAll(std::vector<std::unique_ptr<Node>> subtrees);
  std::size_t root_count() const { return roots_.size(); }
  Node* root(std::size_t index) const { return roots_[index].get(); }
  // A node by full slash path from the top ("GameMain/GameView"), inactive ones included.
  Node* Find(std::string_view path) const;
  // Every node whose full path is `path` or ends with "/" + `path`.
  std::vector<Node*> FindBySuffix(std::string_view path) const;

  // The node or component a reference names while it lives; null once it is destroyed.
  Node* Resolve(const NodeRef& ref) const { return ref.Get(slots_); }
  template <class T>
  T* Resolve(const ComponentRef<T>& ref) const {
    return ref.Get(slots_);
  }
  // The table references to this scene's nodes resolve through.
  const NodeSlots& slots() const { return slots_; }
  NodeSlots& slots() { return slots_; }

  // Destroys the node and its subtree at the end of this frame (or of the first frame after
  // `delay` seconds). Its disable and destroy handlers run then.
  void Destroy(Node* node, float delay = 0);
  // Completes every destruction that is due. Called by the game loop at the end of a frame.
  void EndOfFrame(double now);
  // Destroys every top-level node that is not persistent, at once.
  void ClearNonPersistent();

  // Every component of type T in the scene, depth first in node order.
  template <class T>
  std::vector<T*> FindAll(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_)
      r->GetAllInChildren(out, include_inactive);
    return out;
  }
  template <class T>
  T* FindFirst(bool include_inactive = false) const {
    for (auto& r : roots_)
      if (auto* t = r->GetInChildren<T>(include_inactive)) return t;
    return nullptr;
  }

  // --- handler dispatch, driven by the game loop
  void RunFirstFrameHandlers();
  void RunFrameHandlers() { frame_.Run(); }
  void RunPhysicsStepHandlers() { physics_.Run(); }
  void RunLateFrameHandlers() { late_.Run(); }
  std::size_t frame_handler_count() const { return frame_.size(); }

  // Told whenever a node's own active flag changes.
  std::function<void(const Node&, bool)> on_active_changed;
  // Told when a component is destroyed (routines and delayed calls drop it).
  std::function<void(Component&)> on_component_destroyed;

  // Goes up whenever the shape of the tree changes: a node joins it or moves in it, or a
  // component is added. State derived from the tree (the UI layout) is looked at again only
  // when it moved.
  std::uint64_t structure_version() const { return structure_version_; }

  // Counts of the nodes and components in the scene, for leak checks across stages.
  std::size_t CountNodes() const;
  std::size_t CountComponents() const;
  // Sets the time that destruction delays count from. Called by the game loop each frame.
  void BeginFrame(double now) { now_ = now; }

 private:
  friend class Node;
  friend class Component;

  void StartComponent(Component& c);  // creation and enable handlers
  void StopComponent(Component& c);   // disable handler, routines end
  void DestroyNow(Node* node);
  struct PendingDestroy;
  void DestroyBatch(const std::vector<PendingDestroy>& due);
  void DestroySubtreeHandlers(Node& node);
  std::unique_ptr<Node> TakeOut(Node* node);

  // First, so it is destroyed last: every node releases its slot as it goes.
  NodeSlots slots_;
  Runtime* runtime_;
  std::vector<std::unique_ptr<Node>> roots_;
  HandlerList frame_;
  HandlerList physics_;
  HandlerList late_;
  std::vector<Component*> pending_first_frame_;
  struct PendingDestroy {
    NodeRef node;
    double due;
  };
  std::vector<PendingDestroy> pending_destroy_;
  double now_ = 0;
  std::uint64_t structure_version_ = 1;
};

}  // namespace engine
