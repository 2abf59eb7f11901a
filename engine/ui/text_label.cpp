#include "engine/ui/text_label.h"

namespace engine {

IRONSINK_COMPONENT(TextLabel);

}  // namespace engine
