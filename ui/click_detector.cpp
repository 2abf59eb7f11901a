/*
 * Registers the invisible click-taking graphic as a component.
 */
#include "ui/click_detector.h"

#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(ClickDetector);
