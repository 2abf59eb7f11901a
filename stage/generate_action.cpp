/*
 * Gives a thrown weight its value, sends it along an arc to a random child of the "ThrowTarget"
 * node and hands it to the stage when it lands. SetParameter starts the Jump routine, which moves
 * the node frame by frame while HandleFrame turns it. The stage controller and the basket have to
 * be set before the landing, or the weight is not counted or not attached. The landing also raises
 * the count by which the stage knows that the throwing is over.
 */
#include "stage/generate_action.h"

#include <algorithm>

#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "stage/stage_controller.h"

namespace {

// The same weights as the capture table of the hole.
constexpr float kBaseWeights[GenerateAction::kKindCount] = {1,     2.5f,   7,      14.4f, 32.3f,
                                                            67.1f, 106.9f, 182.6f, 0};

// Finds the active node named `name` at or below `node`, depth first.
engine::Node* FindByName(engine::Node& node, const std::string& name) {
  // An inactive or dying node hides its whole subtree from the search, so a target left over from
  // a stage being torn down is not picked.
  if (!node.active_in_hierarchy() || node.pending_destroy()) return nullptr;
  if (node.name() == name) return &node;
  for (std::size_t i = 0; i < node.child_count(); ++i)
    if (engine::Node* found = FindByName(*node.child(i), name)) return found;
  return nullptr;
}

}  // namespace

float GenerateAction::BaseWeight(int num) {
  if (num < 0 || num >= kKindCount) return 0;
  return kBaseWeights[num];
}

void GenerateAction::SetStageController(StageController* stagecontroller) {
  stage_controller_ = stagecontroller;
}

void GenerateAction::SetParameter(int num) {
  // Kind 8 and unknown kinds keep the weight they have (0).
  auto* sc = Resolve(stage_controller_);
  // The stage's factor is applied here, once: kind 3 at a factor of 1.1 weighs 15.84. A later
  // upgrade does not change a weight already thrown.
  if (num >= 0 && num < kKindCount - 1)
    weight_ = (sc ? sc->weight_magnification_ : 1.0f) * BaseWeight(num);

  engine::Node* target = nullptr;
  engine::Scene& scene = runtime().scene();
  for (std::size_t i = 0; i < scene.root_count() && !target; ++i)
    target = FindByName(*scene.root(i), "ThrowTarget");
  if (target == nullptr || target->child_count() == 0) {
    runtime().log().Error(
        "GenerateAction: no node \"ThrowTarget\" with landing points in the scene");
    return;
  }
  // An index from 0 to the child count - 1.
  int count = static_cast<int>(target->child_count());
  engine::Node* landing =
      target->child(static_cast<std::size_t>(runtime().random().Range(0, count)));
  endPos = landing;
  StartRoutine(Jump(landing->position(), flightTime, speedRate, gravity));

  auto& random = runtime().random();
  rot_.x = random.Range(-180.0f, 180.0f);
  rot_.y = random.Range(-180.0f, 180.0f);
  rot_.z = random.Range(-180.0f, 180.0f);
}

engine::Routine GenerateAction::Jump(engine::Vec3 endPos, float flightTime, float speedRate,
                                     float gravity) {
  const engine::Vec3 target = endPos;
  const float T = flightTime;
  const engine::Vec3 start = node().position();
  // The upward speed that makes the arc end at the target's height after T. With T = 1, gravity
  // -250 and a rise of 5 it is 130: halfway the weight is 33.75 above its start (65 - 31.25), and
  // at the end 5 above it.
  const float vn = ((target.y - start.y) - 0.5f * gravity * T * T) / T;
  float t = 0;
  for (bool first = true;; first = false) {
    // The first pass adds no time, so the flight begins exactly at the start position.
    if (!first) t += runtime().time().delta() * speedRate;
    if (t >= T) break;
    float u = std::clamp(t / T, 0.0f, 1.0f);
    node().SetPosition({start.x + u * (target.x - start.x),
                        start.y + vn * t + 0.5f * gravity * t * t,
                        start.z + u * (target.z - start.z)});
    co_await engine::NextFrame{};
  }

  // Landing: the weight now falls and collides, and belongs to the basket.
  node().SetPosition(target);
  if (auto* body = node().Get<engine::RigidBody>()) body->SetUseGravity(true);
  if (auto* box = node().Get<engine::BoxCollider>()) box->SetTrigger(false);
  if (auto* sc = Resolve(stage_controller_)) {
    // StepGenerate compares this count with the number captured, so each weight must add itself
    // exactly once.
    sc->gross_weight_ += weight_;
    sc->basket_in_cnt += 1;
  }
  if (engine::Node* basket = Resolve(basket_)) node().SetParent(basket, true);
  node().set_layer(0);
  SetEnabled(false);
}

void GenerateAction::HandleFrame() {
  float dt = runtime().time().delta();
  // rot_ is a rate per second, so the turn does not depend on the frame rate; multiplying on the
  // right turns the weight about its own axes.
  node().SetLocalRotation(node().local_rotation() * engine::Quat::FromEuler(rot_ * dt));
}

void GenerateAction::Describe(engine::ClassBuilder<GenerateAction>& c) {
  c.Field("stage_controller_", &GenerateAction::stage_controller_);
  c.Field("basket_", &GenerateAction::basket_);
  c.Field("weight_", &GenerateAction::weight_);
  c.Field("rot_", &GenerateAction::rot_);
  c.Field("endPos", &GenerateAction::endPos);
  c.Field("flightTime", &GenerateAction::flightTime);
  c.Field("speedRate", &GenerateAction::speedRate);
}
IRONSINK_COMPONENT(GenerateAction);
