#include "recorder.h"

IRONSINK_COMPONENT(test::Recorder);
