/*
 * Owns the top-level nodes and moves components through creation, enabling, first frame, per-frame
 * lists, disabling and destruction. Adopted trees go into the root list first and are activated
 * after. StartComponent queues a new component in pending_first_frame_, and RunFirstFrameHandlers
 * later puts it in the frame, physics and late lists. Destroy only queues a reference with a due
 * time; EndOfFrame runs the handlers and then frees the nodes. Since handlers can call back into
 * the scene, flags are set before such calls and checked again after them.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/loop/runtime.h"
#include "engine/scene/handler_fault.h"

namespace engine {

Scene::Scene(Runtime* runtime)
    : runtime_(runtime),
      frame_(&Component::frame_slot_, "HandleFrame"),
      physics_(&Component::physics_slot_, "HandlePhysicsStep"),
      late_(&Component::late_slot_, "HandleLateFrame") {}

// The loop looks at the list afresh each turn, so top-level nodes that a destroy handler creates
// are taken down too.
Scene::~Scene() {
  // Run the disable and destroy handlers of everything still here, so that services (physics
  // bodies, routines) let go of it before the nodes are freed.
  while (!roots_.empty())
    DestroyNow(roots_.back().get());
}

Node* Scene::CreateNode(std::string name, Node* parent) {
  if (parent) return parent->CreateChild(std::move(name));
  return Adopt(std::make_unique<Node>(std::move(name)));
}

Node* Scene::Adopt(std::unique_ptr<Node> subtree, Node* parent) {
  if (parent) return parent->AdoptChild(std::move(subtree));
  Node* raw = subtree.get();
  raw->parent_ = nullptr;
  roots_.push_back(std::move(subtree));
  raw->AttachTo(this);
  raw->MarkChanged();
  raw->RefreshActivity();
  return raw;
}

void Scene::AdoptAll(std::vector<std::unique_ptr<Node>> subtrees) {
  std::vector<Node*> added;
  for (auto& subtree : subtrees) {
    Node* raw = subtree.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(subtree));
    raw->AttachTo(this);
    raw->MarkChanged();
    added.push_back(raw);
  }
  for (Node* n : added)
    n->RefreshActivity();
}

Node* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    // Roots can share a name, so a dead end under one moves on to the next: with two roots "A",
    // the path "A/B" is found under whichever has the child.
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

std::vector<Node*> Scene::FindBySuffix(std::string_view path) const {
  std::vector<Node*> out;
  // The leading slash keeps matches to whole names: "View" matches "Main/View" but not
  // "Main/GameView". A root named "View" has no slash before it and is caught by the equality
  // test.
  std::string suffix = "/" + std::string(path);
  std::vector<Node*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
    stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    std::string full = n->Path();
    if (full == path || (full.size() > suffix.size() &&
                         full.compare(full.size() - suffix.size(), suffix.size(), suffix) == 0)) {
      out.push_back(n);
    }
    for (std::size_t i = n->child_count(); i-- > 0;)
      stack.push_back(n->child(i));
  }
  return out;
}

void Scene::Destroy(Node* node, float delay) {
  if (!node) return;
  node->destroy_asked_ = true;
  // With now_ at 10, a delay of 0.5 is due at 10.5 and goes at the first EndOfFrame whose time has
  // reached that; a zero or negative delay is due at the next one.
  double due = delay > 0 ? now_ + delay : now_;
  // Held by reference: a node freed meanwhile (with an ancestor, or by a scene load) is skipped.
  pending_destroy_.push_back({NodeRef::IfRegistered(*node), due});
}

void Scene::EndOfFrame(double now) {
  now_ = now;
  // In rounds: the handlers of one round may ask for more destruction that is due at once.
  for (;;) {
    // Due entries leave the queue before handlers run, since a handler's Destroy appends to
    // pending_destroy_ and would disturb a walk over it.
    std::vector<PendingDestroy> due;
    std::erase_if(pending_destroy_, [&](const PendingDestroy& p) {
      if (p.due > now_) return false;
      due.push_back(p);
      return true;
    });
    if (due.empty()) break;
    DestroyBatch(due);
  }
}

void Scene::DestroyBatch(const std::vector<PendingDestroy>& due) {
  // Every handler first, in the order asked; then each node leaves its parent's list in one
  // pass per list, so destroying many siblings costs time in proportion to them.
  std::vector<Node*> tops;
  for (const PendingDestroy& p : due) {
    Node* node = Resolve(p.node);
    // The flag covers a node asked for twice and one inside a subtree already handled in this
    // batch.
    if (!node || node->pending_destroy_) continue;
    DestroySubtreeHandlers(*node);
    tops.push_back(node);
  }
  std::vector<std::vector<std::unique_ptr<Node>>*> lists;
  for (Node* node : tops) {
    Node* parent = node->parent_;
    if (parent && parent->pending_destroy_) continue;  // goes with its parent
    auto* list = parent ? &parent->children_ : &roots_;
    if (std::find(lists.begin(), lists.end(), list) != lists.end()) continue;
    lists.push_back(list);
  }
  // Holds the nodes until every list is settled, so no node destructor runs in the middle of an
  // erase.
  std::vector<std::unique_ptr<Node>> freed;
  for (auto* list : lists) {
    std::erase_if(*list, [&](std::unique_ptr<Node>& n) {
      if (!n->pending_destroy_) return false;
      n->parent_ = nullptr;
      freed.push_back(std::move(n));
      return true;
    });
  }
  freed.clear();
}

void Scene::ClearNonPersistent() {
  for (std::size_t i = roots_.size(); i-- > 0;) {
    // The size is checked again because a handler may have removed other roots.
    if (i < roots_.size() && !roots_[i]->persistent()) DestroyNow(roots_[i].get());
  }
}

void Scene::DestroySubtreeHandlers(Node& node) {
  node.pending_destroy_ = true;
  for (std::size_t i = 0; i < node.components_.size(); ++i) {
    Component& c = *node.components_[i];
    if (c.destroyed_) continue;
    StopComponent(c);
    // Set before the destroy handler so that StartComponent refuses the component from here on. A
    // component that was never created gets no destroy handler.
    c.destroyed_ = true;
    if (c.created_ && c.class_->on_destroy) RunHandler(c, "HandleDestroy", c.class_->on_destroy);
    if (on_component_destroyed) on_component_destroyed(c);
  }
  for (std::size_t i = 0; i < node.children_.size(); ++i)
    DestroySubtreeHandlers(*node.children_[i]);
  node.active_in_hierarchy_ = false;
}

void Scene::DestroyNow(Node* node) {
  DestroySubtreeHandlers(*node);
  std::unique_ptr<Node> owned = TakeOut(node);
  owned.reset();
}

std::unique_ptr<Node> Scene::TakeOut(Node* node) {
  std::unique_ptr<Node> out;
  auto& list = node->parent_ ? node->parent_->children_ : roots_;
  // From the back: teardown and most destruction take the newest nodes first.
  auto it = std::find_if(list.rbegin(), list.rend(),
                         [node](const std::unique_ptr<Node>& n) { return n.get() == node; });
  if (it != list.rend()) {
    out = std::move(*it);
    // A reverse iterator's base is one place further on: for the last of three, it.base() is
    // position 3 and std::next(it).base() is position 2, the node itself.
    list.erase(std::next(it).base());
  }
  node->parent_ = nullptr;
  node->MarkChanged();
  return out;
}

void Scene::StartComponent(Component& c) {
  if (c.running_ || c.destroyed_) return;
  if (!c.created_) {
    // Set before the call, so the creation handler runs at most once, even if it fails or starts
    // the component again.
    c.created_ = true;
    if (c.class_->on_create && !RunHandler(c, "HandleCreate", c.class_->on_create)) return;
    if (c.destroyed_ || !c.node_->active_in_hierarchy_) return;
  }
  if (!c.enabled_ || c.running_) return;
  c.running_ = true;
  if (c.class_->on_enable) RunHandler(c, "HandleEnable", c.class_->on_enable);
  if (!c.running_) return;  // the enable handler disabled it again, or threw
  if (c.first_frame_done_) {
    if (c.class_->on_frame) frame_.Add(c, c.class_->on_frame);
    if (c.class_->on_physics_step) physics_.Add(c, c.class_->on_physics_step);
    if (c.class_->on_late_frame) late_.Add(c, c.class_->on_late_frame);
  } else if (!c.pending_first_frame_) {
    c.pending_first_frame_ = true;
    pending_first_frame_.push_back(&c);
  }
}

void Scene::StopComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  frame_.Remove(c);
  physics_.Remove(c);
  late_.Remove(c);
  if (c.pending_first_frame_) {
    c.pending_first_frame_ = false;
    std::replace(pending_first_frame_.begin(), pending_first_frame_.end(), &c,
                 static_cast<Component*>(nullptr));
  }
  if (c.class_->on_disable) RunHandler(c, "HandleDisable", c.class_->on_disable);
  // Routines outlive a disabled component but not an inactive node.
  if (runtime_ && !c.node_->active_in_hierarchy_) runtime_->OnComponentStopped(c);
}

void Scene::RunFirstFrameHandlers() {
  while (!pending_first_frame_.empty()) {
    std::vector<Component*> batch;
    // Swapping gives components started by these handlers a fresh list to queue in, and the outer
    // loop serves them within the same call.
    batch.swap(pending_first_frame_);
    for (Component* c : batch) {
      if (!c || !c->running_) continue;
      c->pending_first_frame_ = false;
      if (!c->first_frame_done_) {
        c->first_frame_done_ = true;
        if (c->class_->on_first_frame)
          RunHandler(*c, "HandleFirstFrame", c->class_->on_first_frame);
        // A component stopped by its own first-frame handler stays off the lists;
        // first_frame_done_ lets StartComponent add it when it is enabled again.
        if (!c->running_) continue;
      }
      if (c->class_->on_frame) frame_.Add(*c, c->class_->on_frame);
      if (c->class_->on_physics_step) physics_.Add(*c, c->class_->on_physics_step);
      if (c->class_->on_late_frame) late_.Add(*c, c->class_->on_late_frame);
    }
  }
}

// An explicit stack takes the place of recursion; inactive nodes count too, and the visiting order
// does not matter.
std::size_t Scene::CountNodes() const {
  std::size_t n = 0;
  std::vector<const Node*> stack;
  for (auto& r : roots_)
    stack.push_back(r.get());
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    ++n;
    for (std::size_t i = 0; i < node->child_count(); ++i)
      stack.push_back(node->child(i));
  }
  return n;
}

std::size_t Scene::CountComponents() const {
  std::size_t n = 0;
  std::vector<const Node*> stack;
  for (auto& r : roots_)
    stack.push_back(r.get());
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    n += node->component_count();
    for (std::size_t i = 0; i < node->child_count(); ++i)
      stack.push_back(node->child(i));
  }
  return n;
}

}  // namespace engine
