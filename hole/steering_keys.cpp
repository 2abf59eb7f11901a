/*
 * Folds two keys per direction into independent axes, so W with D gives (1, 1), longer than a
 * single key's unit step.
 */
#include "hole/steering_keys.h"

#include "engine/input/input.h"

engine::Vec2 SteeringKeyAxis(const engine::Input& input) {
  auto held = [&input](const char* letter, const char* arrow) {
    return input.KeyHeld(letter) || input.KeyHeld(arrow);
  };
  engine::Vec2 axis{};
  if (held("W", "Up"))
    axis.y = 1;
  else if (held("S", "Down"))
    axis.y = -1;
  if (held("D", "Right"))
    axis.x = 1;
  else if (held("A", "Left"))
    axis.x = -1;
  return axis;
}
