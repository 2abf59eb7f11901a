/*
 * Destroys objects on the fall layer once they sink below a set height, checked at each physics
 * step. The bodies under this node sit in a cached list that is refreshed when the scene's
 * structure version changes; every step then filters that list before comparing heights. The first
 * frame only checks the configured height against the capture trigger and logs a warning.
 */
#include "hole/fall_out_remover.h"

#include <string>

#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "hole/get_collider.h"

std::optional<float> FallOutRemover::CaptureBottom() const {
  auto* capture = node().GetInChildren<GetCollider>(true);
  auto* box = capture ? capture->node().Get<engine::BoxCollider>() : nullptr;
  if (!box) return std::nullopt;
  const engine::Node& n = box->node();
  float half = box->size().y * 0.5f;
  // Both ends of the box's vertical centre line go to world space and the lower is taken, because
  // a node turned upside down has its local bottom on top.
  float lowest = n.LocalToWorld(box->center() + engine::Vec3{0, -half, 0}).y;
  float other = n.LocalToWorld(box->center() + engine::Vec3{0, half, 0}).y;
  return lowest < other ? lowest : other;
}

void FallOutRemover::HandleFirstFrame() {
  std::optional<float> bottom = CaptureBottom();
  // The negated test also warns when the two heights are equal.
  if (bottom && !(kill_height_ < *bottom))
    runtime().log().Warning("hole: the kill height " + std::to_string(kill_height_) + " of \"" +
                            node().Path() + "\" is not below the capture trigger's bottom (" +
                            std::to_string(*bottom) +
                            "): objects falling through the hole would be removed before they "
                            "are counted; set kill_height_ lower");
}

void FallOutRemover::GatherBodies() {
  const std::uint64_t version = runtime().scene().structure_version();
  // The flag is needed beside the version: before the first gathering the stored version is 0,
  // which alone could pass for a match.
  if (gathered_ && version == gathered_at_version_) return;
  std::vector<engine::RigidBody*> found;
  node().GetAllInChildren(found, true);
  bodies_.assign(found.begin(), found.end());
  gathered_at_version_ = version;
  gathered_ = true;
}

void FallOutRemover::HandlePhysicsStep() {
  const int fall_layer = runtime().project().LayerByName(kFallObjectLayer);
  GatherBodies();
  for (const auto& ref : bodies_) {
    engine::RigidBody* body = Resolve(ref);
    if (!body) continue;
    engine::Node& object = body->node();
    // An inactive node anywhere above the body leaves it out of the stage.
    if (!object.active_in_hierarchy()) continue;
    if (object.layer() != fall_layer || object.destroy_asked()) continue;
    // Written as a negated "below", so an object exactly at the kill height stays.
    if (!(object.position().y < kill_height_)) continue;
    runtime().TraceEvent("fell_off", {{"node", object.Path()}});
    runtime().scene().Destroy(&object);
  }
}

void FallOutRemover::Describe(engine::ClassBuilder<FallOutRemover>& c) {
  c.Field("kill_height_", &FallOutRemover::kill_height_);
}

IRONSINK_COMPONENT(FallOutRemover);
