#include "ui/click_detector.h"

IRONSINK_COMPONENT(ClickDetector);
