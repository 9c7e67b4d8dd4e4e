// The FMI layer driven through its exports, around a scripted model: the
// logger bridge, read levels, evaluation failures, events and refused
// components; and the Drossit library's flavour of the same layer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "fmi_host.h"
#include "scripted_model.h"

namespace {

using fmihost::logRecords;

class ScriptedFmu : public ::testing::Test {
 protected:
  void SetUp() override { open(SCRIPTED_FMU_PATH, "ScriptedFmu"); }
  void open(const char *path, const char *identifier) {
    ASSERT_TRUE(library.load(path, identifier)) << library.error();
    void *handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    model = reinterpret_cast<ScriptedModel *(*)()>(dlsym(handle, "ScriptedFmu_model"))();
    dlclose(handle);
    model->states = 2, model->outputs = 2, model->auxiliaries = 3, model->parameters = 1, model->inputs = 1;
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return library.fmi(); }

  fmiComponent instantiate(bool loggingOn) {
    component = fmi().fmiInstantiateModel("scripted", SCRIPTED_FMU_GUID, fmihost::callbacks(), loggingOn);
    return component;
  }
  fmiStatus initialize() {
    fmiEventInfo info{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto &r : logRecords()) texts.push_back(r.message);
    return texts;
  }

  fmihost::ModelLibrary library;
  ScriptedModel *model = nullptr;
  fmiComponent component = nullptr;
};

TEST_F(ScriptedFmu, LoggingOffDropsAllButErrors) {
  ASSERT_TRUE(instantiate(false));
  EXPECT_EQ(fmi().fmiSetString(component, nullptr, 0, nullptr), fmiWarning);
  EXPECT_TRUE(logRecords().empty());
  fmiComponent second = fmi().fmiInstantiateModel("other", "{bad}", fmihost::callbacks(), fmiFalse);
  EXPECT_EQ(second, nullptr);
  ASSERT_EQ(logRecords().size(), 1u);
  EXPECT_EQ(logRecords()[0].status, fmiFatal);
  EXPECT_EQ(logRecords()[0].instanceName, "other");
  EXPECT_EQ(logRecords()[0].message, "fmiInstantiateModel: multiple instances not supported");
}

TEST_F(ScriptedFmu, RuntimeLinesReachTheLoggerWithPendingPieces) {
  const std::string wide(200, 'w'), narrow(60, 'n');
  model->equations = [&, m = model](auto...) {
    m->runtime.printLinePart("piece %d ");
    m->runtime.printLinePart("two ");
    m->runtime.printLine("line");
    m->runtime.printLinePart(wide.c_str());
    m->runtime.printLinePart(narrow.c_str());  // does not fit: both discarded
    m->runtime.printLine("after");
    m->runtime.printLinePart("");  // an empty piece empties the pending text
    m->runtime.printLine(std::string(5000, 'x').c_str());
  };
  ASSERT_TRUE(instantiate(true));
  fmihost::clearLog();
  ASSERT_EQ(initialize(), fmiOK);
  const auto &records = logRecords();
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].message, "piece %d two line");
  EXPECT_EQ(records[1].message, "after");
  EXPECT_EQ(records[2].message, std::string(4094, 'x'));
  for (const auto &r : records) {
    EXPECT_EQ(r.status, fmiOK);
    EXPECT_EQ(r.category, "");
    EXPECT_EQ(r.instanceName, "scripted");
  }
}

TEST_F(ScriptedFmu, ReadLevelsDecideWhatIsEvaluated) {
  ASSERT_TRUE(instantiate(false));
  ASSERT_EQ(initialize(), fmiOK);
  model->demands.clear();
  const fmiValueReference levels13[] = {0x14000000u, 0x36000001u};
  double values[2];
  ASSERT_EQ(fmi().fmiGetReal(component, levels13, 2, values), fmiOK);
  ASSERT_EQ(fmi().fmiGetReal(component, levels13, 2, values), fmiOK);  // computed already
  EXPECT_EQ(model->demands, (std::vector<int>{3}));
  const fmiValueReference level0[] = {0x04000000u};
  fmi().fmiSetTime(component, 0.2);
  ASSERT_EQ(fmi().fmiGetReal(component, level0, 1, values), fmiOK);
  EXPECT_EQ(model->demands, (std::vector<int>{3}));
  // Levels 5 and 7 would be event updates: a read never goes above 4.
  for (fmiValueReference vr : {0x54000000u, 0x74000000u, 0xF4000000u}) {
    fmi().fmiSetTime(component, 0.3);
    ASSERT_EQ(fmi().fmiGetReal(component, &vr, 1, values), fmiOK);
  }
  EXPECT_EQ(model->demands, (std::vector<int>{3, 4, 4, 4}));
}

TEST_F(ScriptedFmu, FailedEvaluationIsDiscardedAndNothingStaysComputed) {
  ASSERT_TRUE(instantiate(false));
  ASSERT_EQ(initialize(), fmiOK);
  bool fail = true;
  model->equations = [&, m = model](int *, int *computedLevel, auto...) {
    *computedLevel = 2;
    if (fail) m->runtime.modelFatalError("broken");
  };
  double F[2];
  fmi().fmiSetTime(component, 0.5);
  fmihost::clearLog();
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F, 2), fmiDiscard);
  EXPECT_TRUE(logRecords().empty());  // fmiDiscard is below the error threshold
  fail = false;
  model->demands.clear();
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F, 2), fmiOK);  // evaluated again, no setter needed
  EXPECT_EQ(model->demands, (std::vector<int>{2}));

  fail = true;
  fmi().fmiSetDebugLogging(component, fmiTrue);
  fmi().fmiSetTime(component, 0.6);
  fmihost::clearLog();
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, nullptr, 0), fmiDiscard);
  EXPECT_EQ(messages(), (std::vector<std::string>{"The following error was detected at time: 0.6", "broken",
                                                  "fmiGetEventIndicators: dsblock_ failed, QiErr = 1"}));
  const fmiValueReference output = 0x14000000u;
  double y;
  EXPECT_EQ(fmi().fmiGetReal(component, &output, 1, &y), fmiError);
}

TEST_F(ScriptedFmu, TerminateDuringAnEventIsReported) {
  ASSERT_TRUE(instantiate(true));
  ASSERT_EQ(initialize(), fmiOK);
  model->equations = [m = model](auto...) {
    if (*m->runtime.eventFlag) m->runtime.modelTerminate("stop here");
  };
  fmihost::clearLog();
  fmiEventInfo info{};
  info.nextEventTime = 42;
  ASSERT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiOK);
  EXPECT_TRUE(info.terminateSimulation);
  EXPECT_TRUE(info.iterationConverged);
  EXPECT_EQ(info.nextEventTime, 42);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Simulation successfully terminated", "stop here",
                                                  "fmiEventUpdate: simulation terminated by model"}));
}

TEST_F(ScriptedFmu, EventInformationFollowsTheNextTimeEvent) {
  double nextEvent = 0.75;
  model->equations = [&](auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *,
                         double *DUSER, auto...) {
    if (nextEvent > 0) DUSER[2] = nextEvent;
  };
  ASSERT_TRUE(instantiate(false));
  fmiEventInfo info{};
  info.nextEventTime = -3;
  ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  EXPECT_TRUE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, 0.75);
  EXPECT_TRUE(info.iterationConverged);
  EXPECT_TRUE(info.stateValuesChanged);
  EXPECT_FALSE(info.stateValueReferencesChanged);

  nextEvent = 0;  // no further time event
  info.nextEventTime = -3;
  ASSERT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiOK);
  EXPECT_FALSE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, -3);

  fmiBoolean callEventUpdate = fmiTrue;
  EXPECT_EQ(fmi().fmiCompletedIntegratorStep(component, &callEventUpdate), fmiOK);
  EXPECT_FALSE(callEventUpdate);
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiError);
}

TEST_F(ScriptedFmu, EventUpdateBeforeInitialisationIsRefused) {
  ASSERT_TRUE(instantiate(false));
  fmiEventInfo info{};
  EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiError);
  ASSERT_EQ(logRecords().size(), 1u);
  EXPECT_EQ(logRecords()[0].message, "fmiGetEventUpdate: comp is not initialized");
  fmiBoolean callEventUpdate = fmiTrue;
  EXPECT_EQ(fmi().fmiCompletedIntegratorStep(component, &callEventUpdate), fmiOK);
  EXPECT_FALSE(callEventUpdate);
}

TEST_F(ScriptedFmu, FailedRepeatedInitialisationLeavesTheInstanceUninitialised) {
  ASSERT_TRUE(instantiate(false));
  ASSERT_EQ(initialize(), fmiOK);
  model->equations = [m = model](int *demand, auto...) {
    if (*demand == 0) m->runtime.modelFatalError("no consistent start");
  };
  EXPECT_EQ(initialize(), fmiError);
  fmihost::clearLog();
  fmiEventInfo info{};
  EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiError);
  EXPECT_EQ(messages(), (std::vector<std::string>{"fmiGetEventUpdate: comp is not initialized"}));
  const fmiValueReference parameter = 0x01000000u;
  const double value = 3;
  EXPECT_EQ(fmi().fmiSetReal(component, &parameter, 1, &value), fmiOK);  // may change again
}

// Records the form of every allocation request.
using Requests = std::vector<std::pair<size_t, size_t>>;
Requests requests;
void *recordingAllocate(size_t nobj, size_t size) {
  requests.emplace_back(nobj, size);
  return fmihost::callbacks().allocateMemory(nobj, size);
}

TEST_F(ScriptedFmu, AllocationsAskForTheirElementsAndSizes) {
  fmiCallbackFunctions functions = fmihost::callbacks();
  functions.allocateMemory = recordingAllocate;
  requests.clear();
  component = fmi().fmiInstantiateModel("scripted", SCRIPTED_FMU_GUID, functions, fmiFalse);
  ASSERT_TRUE(component);
  const Requests expected = {
      {9, 1},                                   // the name and its terminator
      {1, 4 * sizeof(double)}, {1, 11 * 4},     // DUSER, IUSER: one element each
      {3, 8}, {3, 8}, {2, 8}, {2, 8}, {3, 8},   // X, F, DP, U, Y
      {4, 8}, {1, 8}, {3, 8}};                  // W, Z, nominal
  ASSERT_EQ(requests.size(), expected.size() + 1);
  EXPECT_EQ(requests[0].first, 1u);  // the record
  EXPECT_EQ(Requests(requests.begin() + 1, requests.end()), expected);
}

// Every export that takes a component refuses c without touching it.
void expectEveryExportRefuses(const fmihost::FmiFunctions &fmi, fmiComponent c) {
  double values[4] = {};
  fmiBoolean flags[4] = {};
  fmiInteger ints[4] = {};
  fmiValueReference vrs[4] = {0x02000000u};
  fmiEventInfo info{};
  EXPECT_EQ(fmi.fmiSetDebugLogging(c, fmiTrue), fmiError);
  EXPECT_EQ(fmi.fmiSetTime(c, 1), fmiError);
  EXPECT_EQ(fmi.fmiSetContinuousStates(c, values, 2), fmiError);
  EXPECT_EQ(fmi.fmiCompletedIntegratorStep(c, flags), fmiError);
  EXPECT_EQ(fmi.fmiSetReal(c, vrs, 1, values), fmiError);
  EXPECT_EQ(fmi.fmiSetInteger(c, vrs, 1, ints), fmiError);
  EXPECT_EQ(fmi.fmiSetBoolean(c, vrs, 1, flags), fmiError);
  EXPECT_EQ(fmi.fmiSetString(c, vrs, 0, nullptr), fmiError);
  EXPECT_EQ(fmi.fmiInitialize(c, fmiFalse, 0, &info), fmiError);
  EXPECT_EQ(fmi.fmiGetDerivatives(c, values, 2), fmiError);
  EXPECT_EQ(fmi.fmiGetEventIndicators(c, values, 0), fmiError);
  EXPECT_EQ(fmi.fmiGetReal(c, vrs, 1, values), fmiError);
  EXPECT_EQ(fmi.fmiGetInteger(c, vrs, 1, ints), fmiError);
  EXPECT_EQ(fmi.fmiGetBoolean(c, vrs, 1, flags), fmiError);
  EXPECT_EQ(fmi.fmiGetString(c, vrs, 0, nullptr), fmiError);
  EXPECT_EQ(fmi.fmiEventUpdate(c, fmiFalse, &info), fmiError);
  EXPECT_EQ(fmi.fmiGetContinuousStates(c, values, 2), fmiError);
  EXPECT_EQ(fmi.fmiGetNominalContinuousStates(c, values, 2), fmiError);
  EXPECT_EQ(fmi.fmiGetStateValueReferences(c, vrs, 2), fmiError);
  EXPECT_EQ(fmi.fmiTerminate(c), fmiError);
  fmi.fmiFreeModelInstance(c);
}

TEST_F(ScriptedFmu, ForeignComponentsAreRefusedWithoutHarm) {
  ASSERT_TRUE(instantiate(false));
  int foreign = 0;
  for (fmiComponent c : {static_cast<fmiComponent>(nullptr), static_cast<fmiComponent>(&foreign)}) {
    expectEveryExportRefuses(fmi(), c);
  }
  EXPECT_EQ(foreign, 0);
  EXPECT_TRUE(logRecords().empty());
  EXPECT_EQ(initialize(), fmiOK);  // the live instance is untouched
}

TEST_F(ScriptedFmu, WithNoLiveInstanceNullAndFreedComponentsAreRefused) {
  expectEveryExportRefuses(fmi(), nullptr);  // before the first instance
  ASSERT_TRUE(instantiate(false));
  ASSERT_EQ(initialize(), fmiOK);
  const fmiComponent freed = component;
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  for (fmiComponent c : {static_cast<fmiComponent>(nullptr), freed}) expectEveryExportRefuses(fmi(), c);
  EXPECT_TRUE(logRecords().empty());
  ASSERT_TRUE(instantiate(false));  // a new instance is accepted, and only it
  EXPECT_EQ(fmi().fmiSetTime(component, 1), fmiOK);
}

// The scripted model under the Drossit library's switches.
class ScriptedDrossit : public ScriptedFmu {
 protected:
  void SetUp() override { open(SCRIPTED_DROSSIT_PATH, "ScriptedDrossit"); }
};

TEST_F(ScriptedDrossit, RuntimeLinesAndPiecesGoOutAtOnce) {
  model->equations = [m = model](auto...) {
    m->runtime.printLinePart("piece %d ");
    m->runtime.printLine("line");
  };
  ASSERT_TRUE(instantiate(true));
  fmihost::clearLog();
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(messages(), (std::vector<std::string>{"piece %d ", "line\n"}));  // and no lifecycle lines
  EXPECT_EQ(logRecords()[0].status, fmiOK);
  EXPECT_EQ(logRecords()[0].category, "");
}

TEST_F(ScriptedDrossit, LayerMessagesEndWithANewlineAndNoLifecycleIsLogged) {
  ASSERT_TRUE(instantiate(true));
  double x[3] = {};
  EXPECT_EQ(fmi().fmiSetContinuousStates(component, x, 3), fmiWarning);
  const fmiValueReference refused = 0x07000000u;
  EXPECT_EQ(fmi().fmiSetReal(component, &refused, 1, x), fmiError);
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"fmiSetContinuousStates: argument nx = 3 is incorrect, should be 2\n",
                                      "fmiSetReal: cannot set #r117440512#  \n"}));
}

TEST_F(ScriptedDrossit, EvaluatingGettersRequireInitialisation) {
  ASSERT_TRUE(instantiate(false));
  double values[2];
  fmiInteger ints[1];
  fmiBoolean flags[1];
  const fmiValueReference output = 0x04000000u;
  EXPECT_EQ(fmi().fmiGetDerivatives(component, values, 2), fmiError);
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, nullptr, 0), fmiError);
  EXPECT_EQ(fmi().fmiGetReal(component, &output, 1, values), fmiError);
  EXPECT_EQ(fmi().fmiGetInteger(component, &output, 1, ints), fmiError);
  EXPECT_EQ(fmi().fmiGetBoolean(component, &output, 1, flags), fmiError);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"fmiGetDerivatives: comp is not initialized\n",
                                      "fmiGetEventIndicators: comp is not initialized\n",
                                      "fmiGetReal: comp is not initialized\n", "fmiGetInteger: comp is not initialized\n",
                                      "fmiGetBoolean: comp is not initialized\n"}));
  EXPECT_TRUE(model->demands.empty());
  EXPECT_EQ(fmi().fmiGetContinuousStates(component, values, 2), fmiOK);  // copies, evaluates nothing
}

TEST_F(ScriptedDrossit, TimeEventsBelowTheWiderLimitAreUpcomingAfterInitialisation) {
  model->equations = [](auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *, auto *,
                        double *DUSER, auto...) { DUSER[2] = 5e36; };
  ASSERT_TRUE(instantiate(false));
  fmiEventInfo info{};
  ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  EXPECT_TRUE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, 5e36);
}

TEST_F(ScriptedDrossit, TerminateDuringAnEventNamesTheComponent) {
  ASSERT_TRUE(instantiate(true));
  ASSERT_EQ(initialize(), fmiOK);
  model->equations = [m = model](auto...) {
    if (*m->runtime.eventFlag) m->runtime.modelTerminate("stop here");
  };
  fmihost::clearLog();
  fmiEventInfo info{};
  ASSERT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiOK);
  EXPECT_TRUE(info.terminateSimulation);
  EXPECT_TRUE(info.iterationConverged);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Simulation successfully terminated\n", "stop here\n",
                                                  "fmiEventUpdate: simulation terminated by comp\n"}));
  EXPECT_EQ(logRecords().back().status, fmiOK);
}

}  // namespace
