/*
 * Registers the journal-writing test component once, outside its shared header.
 */
#include "recorder.h"

#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(test::Recorder);
