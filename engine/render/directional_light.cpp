#include "engine/render/directional_light.h"

#include "engine/scene/node.h"

namespace engine {

Vec3 DirectionalLight::direction() const {
  return node().forward();
}

IRONSINK_COMPONENT(DirectionalLight);

}  // namespace engine
