/*
 * Keeps a tree in which parents own their children and a scene or a caller owns the top. Transform
 * changes run down the tree through MarkChanged, which drops cached world values; UpdateWorld
 * rebuilds them from the ancestors when they are next read. Activity runs down through
 * RefreshActivity, which has the scene start or stop components. Joining a tree links the node,
 * gives it the scene, marks it changed and refreshes its activity last, so that handlers meet a
 * finished tree.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/loop/runtime.h"
#include "engine/scene/move_list.h"
#include "engine/scene/scene.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go first (members), but references to this node end here.
  if (slots_) slots_->Release(handle_);
  if (move_list_) move_list_->Forget(*this);
}

void Node::set_layer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("a layer is a number from 0 to 31");
  // Children do not inherit a layer, so this lists the node alone instead of going through
  // MarkChanged.
  if (layer != layer_ && move_list_ && !move_listed_) move_list_->Note(*this);
  layer_ = layer;
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* p = parent_; p; p = p->parent_)
    path = p->name_ + "/" + path;
  return path;
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // The hook runs before the refresh, so it still sees the old active_in_hierarchy_. It is also
  // called when an inactive ancestor means that nothing will start or stop.
  if (scene_ && scene_->on_active_changed) scene_->on_active_changed(*this, active);
  RefreshActivity();
}

bool Node::ParentActive() const {
  return parent_ ? parent_->active_in_hierarchy_ : true;
}

void Node::RefreshActivity() {
  bool now_active = scene_ && !pending_destroy_ && active_self_ && ParentActive();
  // Children depend on this node through active_in_hierarchy_ alone, so when it stays the same the
  // subtree needs no visit.
  if (now_active == active_in_hierarchy_) return;
  active_in_hierarchy_ = now_active;
  // Handlers may change the tree, so indices are re-checked at every step.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // A nested refresh has then already dealt with the components and children for the newer
    // state, and going on would undo its work.
    if (active_in_hierarchy_ != now_active) return;  // a handler flipped us back
    Component& c = *components_[i];
    if (now_active)
      scene_->StartComponent(c);
    else
      scene_->StopComponent(c);
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (active_in_hierarchy_ != now_active) return;
    children_[i]->RefreshActivity();
  }
}

Node* Node::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Searches the siblings, or the scene's roots for a top node. A detached top node gives 0, the
// same as a first child.
std::size_t Node::sibling_index() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    for (std::size_t i = 0; i < scene_->root_count(); ++i)
      if (scene_->root(i) == this) return i;
  }
  return 0;
}

// Empty parts are skipped, so "/Canvas//imgGauge" equals "Canvas/imgGauge", and an empty path
// gives this node. Among children of the same name the first is taken, with no return to the
// others if the rest of the path fails there.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& c : current->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Node*>(current);
}

Node* Node::CreateChild(std::string name) {
  return AdoptChild(std::make_unique<Node>(std::move(name)));
}

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  // The scene must be set before the refresh, which treats a node without one as inactive and
  // starts components through it.
  raw->AttachTo(scene_);
  raw->MarkChanged();
  raw->RefreshActivity();
  return raw;
}

void Node::AttachTo(Scene* scene) {
  scene_ = scene;
  if (scene) {
    ++scene->structure_version_;
    // A node already registered with this scene's slots keeps its handle, so references read
    // before it joined, or held across a move within the scene, stay good.
    if (slots_ != &scene->slots_) {
      if (slots_) slots_->Release(handle_);
      slots_ = &scene->slots_;
      handle_ = slots_->Acquire(*this);
    }
  }
  for (auto& c : children_)
    c->AttachTo(scene);
}

// Hands out handles without setting scene_, so the tree stays detached and inactive. AttachTo for
// the same scene later finds the slots equal and changes nothing there.
void Node::Register(NodeSlots& slots) {
  if (slots_ != &slots) {
    if (slots_) slots_->Release(handle_);
    slots_ = &slots;
    handle_ = slots.Acquire(*this);
  }
  for (auto& c : children_)
    c->Register(slots);
}

bool Node::IsDescendantOf(const Node& other) const {
  for (const Node* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

void Node::SetParent(Node* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // Such a move would close a loop of parents, and walks up parent_ would not end.
  if (new_parent && (new_parent == this || new_parent->IsDescendantOf(*this)))
    throw std::invalid_argument("a node cannot be moved under itself or its own descendant");
  // Read before the links change, because afterwards these would be worked out under the new
  // parent.
  Vec3 world_pos = position();
  Quat world_rot = rotation();
  Vec3 world_scale = lossy_scale();

  // A detached top node is owned by a pointer held elsewhere, which cannot be taken over from
  // here.
  if (!parent_ && !scene_)
    throw std::logic_error("a detached node joins a tree through AdoptChild or Scene::Adopt");
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else if (scene_) {
    self = scene_->TakeOut(this);
  }
  Scene* target_scene = new_parent ? new_parent->scene_ : scene_;
  parent_ = new_parent;
  world_valid_ = false;
  if (new_parent) {
    new_parent->children_.push_back(std::move(self));
    AttachTo(new_parent->scene_);
  } else {
    target_scene->roots_.push_back(std::move(self));
    AttachTo(target_scene);
  }
  if (keep_world) {
    SetPosition(world_pos);
    SetRotation(world_rot);
    // World scale 6 under a parent scale of 2 gives local scale 3; an axis where the parent's
    // scale is 0 gets 0.
    Vec3 parent_scale = parent_ ? parent_->lossy_scale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    SetLocalScale({div(world_scale.x, parent_scale.x), div(world_scale.y, parent_scale.y),
                   div(world_scale.z, parent_scale.z)});
  }
  // Needed when keep_world is false: no setter has run then, and the descendants still cache world
  // values from the old parent.
  MarkChanged();
  RefreshActivity();
}

void Node::DetachChildren() {
  // SetParent removes the child from children_, which ends the loop. Taking from the back means
  // children A, B, C join the roots as C, B, A.
  while (!children_.empty())
    children_.back()->SetParent(nullptr, true);
}

// Visits the whole subtree even if its world values are already dropped, since changed_ and the
// move list are separate from world_valid_. A reader may have taken the list while the cache was
// still stale.
void Node::MarkChanged() {
  changed_ = true;
  world_valid_ = false;
  if (move_list_ && !move_listed_) move_list_->Note(*this);
  for (auto& c : children_)
    c->MarkChanged();
}

void Node::SetLocalPosition(Vec3 p) {
  local_position_ = p;
  MarkChanged();
}
void Node::SetLocalRotation(Quat q) {
  local_rotation_ = q.Normalized();
  MarkChanged();
}
void Node::SetLocalScale(Vec3 s) {
  local_scale_ = s;
  MarkChanged();
}

void Node::UpdateWorld() const {
  // MarkChanged clears whole subtrees, so a valid node has valid ancestors and the climb can stop
  // here.
  if (world_valid_) return;
  if (parent_) {
    parent_->UpdateWorld();
    // The offset is scaled, then rotated, then added: local (1, 0, 0) under an unrotated parent at
    // (10, 0, 0) with scale 2 lands at (12, 0, 0).
    world_position_ = parent_->world_position_ + parent_->world_rotation_.Rotate(
                                                     local_position_.Scaled(parent_->world_scale_));
    world_rotation_ = parent_->world_rotation_ * local_rotation_;
    world_scale_ = parent_->world_scale_.Scaled(local_scale_);
  } else {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_valid_ = true;
}

Vec3 Node::position() const {
  UpdateWorld();
  return world_position_;
}
Quat Node::rotation() const {
  UpdateWorld();
  return world_rotation_;
}
Vec3 Node::lossy_scale() const {
  UpdateWorld();
  return world_scale_;
}

void Node::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->WorldToLocal(world) : world);
}
void Node::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left to get local
  // back.
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}
void Node::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // Closer than about 0.000001 units there is no usable direction, so the rotation is kept.
  if (dir.SquaredLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

Vec3 Node::LocalToWorld(Vec3 p) const {
  return position() + rotation().Rotate(p.Scaled(lossy_scale()));
}
// Undoes LocalToWorld in reverse order: position, rotation, scale. An axis with scale 0 cannot be
// undone and gives 0.
Vec3 Node::WorldToLocal(Vec3 p) const {
  Vec3 local = rotation().Inverse().Rotate(p - position());
  Vec3 s = lossy_scale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

Component* Node::AddComponent(std::unique_ptr<Component> component, const ComponentClass& cls) {
  Component* raw = component.get();
  // What a class table remembers of its components' types holds only if they are all its own.
  if (std::type_index(typeid(*raw)) != cls.type)
    throw std::invalid_argument("scene: a component of type " +
                                detail::DemangledName(typeid(*raw)) + " was added to \"" + Path() +
                                "\" with the class table of \"" + cls.name +
                                "\"; add it with ComponentClass::Of of its own type");
  raw->node_ = this;
  // Only the address is stored, so the class table must outlive the component.
  raw->class_ = &cls;
  components_.push_back(std::move(component));
  if (scene_) ++scene_->structure_version_;
  // On an inactive or detached node the component waits until RefreshActivity turns the node
  // active.
  if (active_in_hierarchy_ && scene_) scene_->StartComponent(*raw);
  return raw;
}

int Node::CallByName(std::string_view method, const MethodArg& arg) {
  int called = 0;
  // Calls the method on each component that has it. The loop goes by index because a method may
  // add components and so move the vector's storage.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (const MethodInfo* m = c.component_class().FindMethod(method)) {
      m->call(c, arg);
      ++called;
    }
  }
  if (called == 0 && scene_ && scene_->runtime()) {
    scene_->runtime()->log().Error("scene: no component on \"" + Path() + "\" has a method \"" +
                                   std::string(method) + "\"");
  }
  return called;
}

}  // namespace engine
