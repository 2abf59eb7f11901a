// What the world keeps for the nodes it simulates: one record per node that has colliders or
// a body, the simulated objects made from it, and the collision shapes they use.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/triangle_mesh_shapes.h"
#include "engine/scene/move_list.h"
#include "engine/scene/node.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

struct NodeRec;

// Attached to every simulated object: which node and which colliders it stands for.
struct ObjInfo {
  NodeRec* rec = nullptr;
  std::vector<Collider*> colliders;  // child shape i is colliders[i]
  bool trigger = false;
  Collider* ColliderAt(int child) const {
    if (colliders.size() == 1 || child < 0 || static_cast<std::size_t>(child) >= colliders.size())
      return colliders.front();
    return colliders[child];
  }
};

// An edge of a triangle mesh by its two end points, the lesser first, so that an edge shared
// by two triangles compares equal.
using Edge = std::array<btScalar, 6>;

// What tells two flat meshes apart: their plane and their border.
struct FlatOutline {
  bool flat = false;  // every vertex in one plane
  btVector3 normal{0, 0, 0};
  btVector3 origin{0, 0, 0};
  std::vector<Edge> border;  // the edges used by an odd number of triangles, sorted
};

// One collision shape and whatever triangle data it reads.
struct ShapeHolder {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::optional<FlatMesh> how;         // for a mesh, once worked out
  std::optional<FlatOutline> outline;  // for a mesh, once asked for
};

// A collider standing on its own: static, a trigger, or both.
struct Piece {
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<ObjInfo> info;
};

// Everything the world keeps for one node that has colliders or a body.
struct NodeRec {
  Node* node = nullptr;
  RigidBody* body = nullptr;
  std::vector<Collider*> colliders;
  std::size_t index = 0;  // in Records::all

  std::vector<std::unique_ptr<ShapeHolder>> shapes;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<ObjInfo> rigid_info;
  std::vector<Piece> pieces;

  Vec3 position{};
  Quat rotation{};
  // The node's own pose under its parent when last looked at: a move that leaves it as it
  // was came from an ancestor.
  const Node* parent = nullptr;
  Vec3 local_position{};
  Quat local_rotation{};
  Vec3 scale{};       // the scale in use
  Vec3 seen_scale{};  // the node's scale when last looked at, which may be refused
  int layer = 0;
  bool built = false;
  bool left_out = false;  // the world had no room for it at its last build (warned once)
  bool watched = false;   // its moves are listed (another list may watch the node already)

  bool dynamic() const { return rigid && !body->is_kinematic(); }

  void NoteLocalPose() {
    parent = node->parent();
    local_position = node->local_position();
    local_rotation = node->local_rotation();
  }
  bool CarriedByParent() const {
    return node->parent() == parent && node->local_position() == local_position &&
           node->local_rotation() == local_rotation;
  }
  btTransform Pose() const {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                       btVector3(position.x, position.y, position.z));
  }
};

// The records by node, and in the order they were made (with the last moved into a dropped
// one's place), which is the order the world walks them in every step. The records' nodes are
// watched for moves, so that a step looks only at the records whose nodes moved.
class NodeRecords {
 public:
  NodeRecords() = default;
  NodeRecords(const NodeRecords&) = delete;
  NodeRecords& operator=(const NodeRecords&) = delete;
  ~NodeRecords() {
    for (NodeRec* rec : all_)
      moves_.Unwatch(*rec->node);
  }

  // The node's record, made empty if it has none.
  NodeRec& For(Node& node) {
    auto& slot = by_node_[&node];
    if (!slot) {
      slot = std::make_unique<NodeRec>();
      slot->node = &node;
      slot->index = all_.size();
      slot->watched = moves_.Watch(node);
      unwatched_ += slot->watched ? 0 : 1;
      all_.push_back(slot.get());
    }
    return *slot;
  }
  NodeRec* Find(const Node& node) const {
    auto it = by_node_.find(&node);
    return it == by_node_.end() ? nullptr : it->second.get();
  }
  // Frees `rec`.
  void Erase(NodeRec& rec) {
    std::size_t i = rec.index;
    all_[i] = all_.back();
    all_[i]->index = i;
    all_.pop_back();
    if (rec.watched)
      moves_.Unwatch(*rec.node);
    else
      --unwatched_;
    by_node_.erase(rec.node);
  }
  const std::vector<NodeRec*>& all() const { return all_; }

  // Whether the record's node is listed as moved; taking it off the list, for a move the world
  // made itself.
  bool Listed(const NodeRec& rec) const { return moves_.listed(*rec.node); }
  void Unlist(NodeRec& rec) { moves_.Unlist(*rec.node); }

  // The records whose nodes were moved, scaled or put on another layer since the last call, in
  // the order of all() (every record while some node is watched by another list), into `out`.
  void TakeMoved(std::vector<NodeRec*>& out) {
    out.clear();
    moves_.Take(moved_nodes_);
    if (unwatched_ > 0) {
      out = all_;
      return;
    }
    for (Node* n : moved_nodes_)
      if (NodeRec* rec = Find(*n)) out.push_back(rec);
    std::sort(out.begin(), out.end(),
              [](const NodeRec* a, const NodeRec* b) { return a->index < b->index; });
  }

 private:
  std::unordered_map<const Node*, std::unique_ptr<NodeRec>> by_node_;
  std::vector<NodeRec*> all_;
  MoveList moves_;
  std::vector<Node*> moved_nodes_;  // scratch for TakeMoved
  std::size_t unwatched_ = 0;       // records whose nodes another list watches
};

}  // namespace engine::physics_detail
