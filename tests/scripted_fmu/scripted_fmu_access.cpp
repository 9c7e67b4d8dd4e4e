// The one extra export of the scripted test library: its model, for the
// test to script.
#include "scripted_model.h"

extern "C" __attribute__((visibility("default"))) ScriptedModel *ScriptedFmu_model() { return &scriptedModel(); }
