// The extra exports of the scripted recording test library: its model and
// the recording context, for a test model that takes part in recording.
#include "result_recorder.h"
#include "scripted_model.h"

extern "C" __attribute__((visibility("default"))) ScriptedModel *ScriptedRecording_model() {
  return &scriptedModel();
}
extern "C" __attribute__((visibility("default"))) RecordingContext *ScriptedRecording_recordingContext() {
  return &recordingContext;
}
