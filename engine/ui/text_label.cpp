/*
 * Holds only the component macro for TextLabel, whose behaviour comes from UiText.
 */
#include "engine/ui/text_label.h"

#include "engine/scene/class_table.h"

namespace engine {

IRONSINK_COMPONENT(TextLabel);

}  // namespace engine
