#include "engine/mesh/mesh_holder.h"

IRONSINK_COMPONENT(engine::MeshHolder);
