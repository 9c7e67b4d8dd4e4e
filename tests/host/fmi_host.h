// A small FMI 1.0 model-exchange host for tests and benchmarks.
//
//   fmihost::Fmu fmu;
//   if (!fmu.open(path)) ... fmu.error();          // .fmu zip, unzipped folder
//   fmihost::Instance inst(fmu.fmi(), "inst", fmu.description().guid, false);
//   fmihost::SimulationResult r = fmihost::simulate(fmu.fmi(), inst.get(),
//       fmu.description().numberOfContinuousStates,
//       fmu.description().numberOfEventIndicators, options, observer);
//
// Benchmarks open once and call the bound functions directly:
//   fmu.fmi().fmiSetTime(inst.get(), t); fmu.fmi().fmiGetDerivatives(...);
//
// The host's callbacks (logger, allocateMemory, freeMemory) are process-wide,
// because the FMI allocation callbacks carry no context: tests read the
// recorded log and the memory counters through the functions below.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fmi_me.h"

namespace fmihost {

// ---------------------------------------------------------------- callbacks

struct LogRecord {
  std::string instanceName;
  fmiStatus status;
  std::string category;
  std::string message;  // the finished text, format applied
};

// logger, allocateMemory and freeMemory of this host.
fmiCallbackFunctions callbacks();

const std::vector<LogRecord>& logRecords();
void clearLog();
// True when some recorded message contains `text`.
bool logContains(const std::string& text);

// Makes the n-th allocateMemory call from now return null (once); 0 never.
// Also restarts the call count.
void failAllocation(size_t n);
size_t allocationCalls();  // allocateMemory calls since the last failAllocation
size_t liveBlocks();       // blocks handed out and not yet freed
size_t foreignFrees();     // freeMemory calls with a pointer this host never gave

// ---------------------------------------------------------------- library

struct FmiFunctions {
#define FMI_HOST_MEMBER(name) name##Type name = nullptr;
  FMI_ME_FUNCTIONS(FMI_HOST_MEMBER)
#undef FMI_HOST_MEMBER
};

// One model library, loaded with RTLD_LOCAL so that copies never share state.
class ModelLibrary {
 public:
  ModelLibrary() = default;
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;
  ~ModelLibrary();

  // Loads `path` and binds "<identifier>_<function>" for all 24 functions.
  // Fails when the library does not load or any function is missing.
  bool load(const std::string& path, const std::string& identifier);
  void unload();

  const FmiFunctions& fmi() const { return fmi_; }
  const std::vector<std::string>& missing() const { return missing_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  FmiFunctions fmi_;
  std::vector<std::string> missing_;
  std::string error_;
};

// ---------------------------------------------------------------- description

struct ScalarVariable {
  std::string name;
  fmiValueReference valueReference = fmiUndefinedValueReference;
  std::string type;  // Real, Integer, Boolean, String, Enumeration
  std::string causality;
  std::string variability;
  std::string description;  // empty when absent
  std::string start;  // as written, empty when absent
  std::string min, max, unit;  // likewise
};

struct ModelDescription {
  std::string modelName;
  std::string modelIdentifier;
  std::string guid;
  size_t numberOfContinuousStates = 0;
  size_t numberOfEventIndicators = 0;
  // The default experiment, from time 0; these values when it gives none.
  double defaultStopTime = 1.0;
  double defaultTolerance = 1e-4;
  std::vector<ScalarVariable> variables;

  const ScalarVariable* find(const std::string& name) const;
};

bool readModelDescription(const std::string& xmlPath, ModelDescription& description,
                          std::string& error);

// Extracts a zip into `folder`; refuses entries with ".." or absolute paths.
bool unzipArchive(const std::string& zipPath, const std::string& folder, std::string& error);

// ---------------------------------------------------------------- FMU

class Fmu {
 public:
  Fmu() = default;
  Fmu(const Fmu&) = delete;
  Fmu& operator=(const Fmu&) = delete;
  ~Fmu();  // unloads the library, removes the temporary folder

  // `path` is a .fmu zip (extracted into a temporary folder) or an unzipped
  // folder. The identifier defaults to the description's modelIdentifier.
  bool open(const std::string& path, const std::string& identifier = {});

  const ModelDescription& description() const { return description_; }
  const FmiFunctions& fmi() const { return library_.fmi(); }
  const ModelLibrary& library() const { return library_; }
  const std::string& folder() const { return folder_; }
  const std::string& error() const { return error_; }

 private:
  ModelDescription description_;
  ModelLibrary library_;
  std::string folder_;
  std::string temporaryFolder_;
  std::string error_;
};

// fmiInstantiateModel with this host's callbacks; fmiFreeModelInstance on
// destruction.
class Instance {
 public:
  Instance(const FmiFunctions& fmi, const std::string& name, const std::string& guid,
           bool loggingOn);
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance();

  fmiComponent get() const { return component_; }
  explicit operator bool() const { return component_ != nullptr; }
  void free();

 private:
  const FmiFunctions& fmi_;
  fmiComponent component_ = nullptr;
};

// ---------------------------------------------------------------- simulation

struct SimulationOptions {
  double startTime = 0;
  double stopTime = 1;
  double relativeTolerance = 1e-6;
  double absoluteTolerance = 1e-8;
  double maxStep = 0;  // 0: no limit
  fmiBoolean toleranceControlled = fmiFalse;  // passed to fmiInitialize
  std::vector<fmiValueReference> outputs;     // read with fmiGetReal at every step
  // Ascending times at which the integrator also stops: a step ends exactly
  // at each one inside (startTime, stopTime), so results can be sampled on a
  // fixed grid without interpolation.
  std::vector<double> outputTimes;
  size_t maxSteps = 1000000;
  size_t maxEventIterations = 100;
};

enum class StepKind { initial, step, event };

struct StepView {
  StepKind kind;
  double time;
  std::span<const double> states;
  std::span<const double> outputs;
};

using StepObserver = std::function<void(const StepView&)>;

struct SimulationResult {
  bool ok = false;       // no call failed, the integrator reached the end
  std::string error;     // what failed
  fmiStatus worstStatus = fmiOK;
  double endTime = 0;
  bool terminated = false;  // the model asked to end the simulation
  size_t steps = 0;         // accepted integrator steps
  std::vector<double> timeEvents, stateEvents, stepEvents;
};

// Initialises the instance (fmiSetTime, fmiInitialize) and integrates it with
// CVODE (BDF, dense Newton) to options.stopTime, handling time, state and
// step events. `observer` sees the initial point, every accepted step and,
// at an event, the point after it (kind event, same time as the step that
// reached it). The run ends at stopTime, at a terminate request, or at the
// first call that returns more than fmiWarning. The caller terminates and
// frees the instance.
SimulationResult simulate(const FmiFunctions& fmi, fmiComponent c, size_t nx, size_t ni,
                          const SimulationOptions& options, const StepObserver& observer = {});

// The same for an instance the caller has initialised (and may have given
// new states since), from options.startTime: `initialEvents` is what its
// fmiInitialize reported.
SimulationResult simulateFrom(const FmiFunctions& fmi, fmiComponent c, size_t nx, size_t ni,
                              const fmiEventInfo& initialEvents, const SimulationOptions& options,
                              const StepObserver& observer = {});

const char* statusName(fmiStatus status);

}  // namespace fmihost
