// A model that takes part in recording through declare_: the recorder's
// phases as the model sees them, the file it gets, and a model that names
// fewer signals than it counted.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "octave_reader.h"
#include "recording_fixture.h"
#include "result_recorder.h"
#include "scripted_model.h"

namespace {

using fmihost::logRecords;

class ScriptedRecording : public InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    ASSERT_TRUE(library.load(SCRIPTED_RECORDING_LIBRARY, "ScriptedRecording")) << library.error();
    void *handle = dlopen(SCRIPTED_RECORDING_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    model = reinterpret_cast<ScriptedModel *(*)()>(dlsym(handle, "ScriptedRecording_model"))();
    context = reinterpret_cast<RecordingContext *(*)()>(dlsym(handle, "ScriptedRecording_recordingContext"))();
    dlclose(handle);
    // One state x with x' = -x, one parameter p, one output y = 2x.
    model->states = 1, model->parameters = 1, model->outputs = 1;
    model->equations = [](int *, int *, double *, double *X, double *, double *, double *F, double *Y,
                          auto...) {
      F[0] = -X[0];
      Y[0] = 2 * X[0];
    };
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
    InScratchFolder::TearDown();
  }
  const fmihost::FmiFunctions &fmi() const { return library.fmi(); }

  fmiStatus start() {
    component = fmi().fmiInstantiateModel("scripted", SCRIPTED_FMU_GUID, fmihost::callbacks(), fmiFalse);
    EXPECT_NE(component, nullptr);
    fmiEventInfo info{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  void step(double time, double x) {
    ASSERT_EQ(fmi().fmiSetTime(component, time), fmiOK);
    ASSERT_EQ(fmi().fmiSetContinuousStates(component, &x, 1), fmiOK);
    double F = 0;
    ASSERT_EQ(fmi().fmiGetDerivatives(component, &F, 1), fmiOK);
    fmiBoolean callEventUpdate;
    ASSERT_EQ(fmi().fmiCompletedIntegratorStep(component, &callEventUpdate), fmiOK);
  }

  fmihost::ModelLibrary library;
  ScriptedModel *model = nullptr;
  RecordingContext *context = nullptr;
  fmiComponent component = nullptr;
};

// Declares p in data_1, x and y in data_2 and "minus_x" as a negated alias
// of x; its texts live in a buffer that it overwrites before the file is
// written, so the file shows that the recorder keeps copies.
struct DeclaringModel {
  RecordingContext *context;
  std::vector<int> phases;
  std::string texts;
  int namedSignals = 4;

  void operator()(double *X, double *DP) {
    RecordingContext &c = *context;
    phases.push_back(c.recorderPhase);
    switch (c.recorderPhase) {
      case 0:
        if (X) X[0] = 1, DP[0] = 3;
        break;
      case 1:
        c.constantCount = 1, c.varyingCount = 2, c.aliasCount = 1;
        c.columnMaps[recordedParameters][0] = 2;
        c.columnMaps[recordedStates][0] = 2;
        c.columnMaps[recordedOutputs][0] = 3;
        break;
      case 3: {
        const char *rows[4][2] = {{"p", "gain"}, {"x", "position"}, {"y", "twice x"}, {"minus_x", ""}};
        const int info[4][4] = {{1, 2, 0, 0}, {2, 2, 0, -1}, {2, 3, 0, -1}, {2, -2, 0, -1}};
        texts.assign(64, '\0');
        std::size_t at = 0;
        for (int k = 0; k < namedSignals; ++k, ++c.nextSignal) {
          for (int t = 0; t < 2; ++t) {
            std::strcpy(&texts[at], rows[k][t]);
            (t == 0 ? c.names : c.descriptions)[c.nextSignal] = &texts[at];
            at += std::strlen(rows[k][t]) + 1;
          }
          for (int j = 0; j < 4; ++j) c.dataInfo[c.nextSignal + j * c.signalCount] = info[k][j];
        }
        break;
      }
      case 5:  // column 2 of data_1, both rows; the named texts are no longer needed
        c.rowBuffer[2] = c.rowBuffer[3] = static_cast<float>(c.vectors[recordedParameters][0]);
        texts.assign(texts.size(), 'z');
        break;
      case 7:
        c.rowBuffer[c.columnMaps[recordedStates][0] - 1] = static_cast<float>(c.vectors[recordedStates][0]);
        c.rowBuffer[c.columnMaps[recordedOutputs][0] - 1] = static_cast<float>(c.vectors[recordedOutputs][0]);
        break;
      default:
        break;
    }
  }
};

TEST_F(ScriptedRecording, ParticipatingModelGetsItsSignalsIntoTheFile) {
  DeclaringModel declaring{context, {}, {}};
  model->startValues = [&](double *X, double *DP) { declaring(X, DP); };
  ASSERT_EQ(start(), fmiOK);
  step(0.5, 0.25);
  ASSERT_EQ(fmi().fmiTerminate(component), fmiOK);
  // Instantiation, the reset before preparing, then phases 1, 3, 5 and 7 (twice).
  EXPECT_EQ(declaring.phases, (std::vector<int>{0, 0, 1, 3, 5, 7, 7}));

  const OctaveRun run = readWithOctave(dsres(), printAllVariables(true));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "Aclass: 4 x 11 char\n  \"Atrajectory\"\n  \"1.1        \"\n  \"           \"\n"
            "  \"binTrans   \"\n"
            "name: 5 x 7 char\n  \"Time   \"\n  \"p      \"\n  \"x      \"\n  \"y      \"\n  \"minus_x\"\n"
            "description: 5 x 15 char\n  \"Time in seconds\"\n  \"gain           \"\n"
            "  \"position       \"\n  \"twice x        \"\n  \"               \"\n"
            "dataInfo: 5 x 4 double\n 0 1 2 2 2 1 2 2 3 -2 0 0 0 0 0 -1 0 -1 -1 -1\n"
            "data_1: 2 x 2 double\n" + asStored(0) + asStored(1e-9) + " 3 3\n"
            "data_2: 2 x 3 double\n 0" + asStored(0.5) + " 1 0.25 2 0.5\n");
}

TEST_F(ScriptedRecording, FewerNamesThanCountedIsAnInternalError) {
  DeclaringModel declaring{context, {}, {}};
  declaring.namedSignals = 3;
  model->startValues = [&](double *X, double *DP) { declaring(X, DP); };
  ASSERT_EQ(start(), fmiOK);
  ASSERT_EQ(logRecords().size(), 1u);
  EXPECT_EQ(logRecords()[0].message, "Internal error");
  EXPECT_EQ(logRecords()[0].status, fmiError);
  step(0.5, 0.25);  // recording is off: the model is asked nothing more
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(declaring.phases, (std::vector<int>{0, 0, 1, 3}));
  EXPECT_FALSE(std::filesystem::exists(dsres()));
  EXPECT_EQ(context->recorderPhase, 0);
}

}  // namespace
