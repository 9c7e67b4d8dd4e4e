#include "block_runner.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The name of the signal in an interrupt's message.
std::string signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
  }
}

class Runner {
 public:
  Runner(const std::vector<SimStruct*>& blocks, const BlockRunSettings& settings,
         BlockCallback call)
      : blocks_(blocks), settings_(settings), call_(call), started_(blocks.size(), false) {
    result_.outputs.resize(blocks.size());
    result_.states.resize(blocks.size());
  }
  ~Runner();

  BlockRunResult run();

 private:
  static int rhs(sunrealtype t, N_Vector y, N_Vector ydot, void* self);
  static int roots(sunrealtype t, N_Vector y, sunrealtype* g, void* self);
  static void cvodeError(int, const char*, const char* function, char* message, void* self);

  bool call(std::size_t b, SimCallback which);
  bool fail(const std::string& message);
  bool forEachBlock(SimCallback which);
  bool setInputs(double t);
  void collectBreakpoints();
  double nextTarget(double t) const;
  void setTime(double t, bool major);
  void putStates(const double* y);
  void getStates(double* y) const;
  void record(double t);
  bool majorStep(double t);
  bool createIntegrator(double t);
  bool integrate(double* t, bool* restart);
  void recordCrossings(double t);
  void terminate(double t);

  const std::vector<SimStruct*>& blocks_;
  const BlockRunSettings& settings_;
  BlockCallback call_;
  std::vector<bool> started_;
  BlockRunResult result_;
  std::size_t nx_ = 0;  // states of all blocks
  std::size_t nz_ = 0;  // zero-crossing signals of all blocks
  std::vector<double> breakpoints_;  // the tables' times inside the span, ascending
  std::vector<double> values_;       // one port's values, reused

  SUNContext context_ = nullptr;
  N_Vector y_ = nullptr;
  SUNMatrix matrix_ = nullptr;
  SUNLinearSolver solver_ = nullptr;
  void* cvode_ = nullptr;
  std::string cvodeMessage_;
};

Runner::~Runner() {
  if (cvode_ != nullptr) CVodeFree(&cvode_);
  if (solver_ != nullptr) SUNLinSolFree(solver_);
  if (matrix_ != nullptr) SUNMatDestroy(matrix_);
  if (y_ != nullptr) N_VDestroy(y_);
  if (context_ != nullptr) SUNContext_Free(&context_);
}

bool Runner::fail(const std::string& message) {
  if (result_.error.empty()) result_.error = message;
  return false;
}

// The error status is Simulink's word on whether a callback failed: it is
// cleared before each call and read right after.
bool Runner::call(std::size_t b, SimCallback which) {
  SimStruct* S = blocks_[b];
  S->errorStatus = nullptr;
  call_(S, which);
  if (S->errorStatus == nullptr) return true;
  if (result_.error.empty()) {
    result_.error = S->errorStatus;
    result_.errorBlock = S->path;
    result_.callbackFailed = true;
    result_.failedCallback = which;
  }
  return false;
}

bool Runner::forEachBlock(SimCallback which) {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (which == SimCallback::Start) started_[b] = true;
    if (!call(b, which)) return false;
  }
  return true;
}

// Inputs follow the settings' signals at t; a block given signals must get
// one per input port it declared, each of the port's width, and a block
// given none has every input at zero.
bool Runner::setInputs(double t) {
  static const std::vector<InputSignal> none;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    SimStruct* S = blocks_[b];
    const auto& given = b < settings_.inputs.size() ? settings_.inputs[b] : none;
    if (given.empty()) {
      for (SimPort& p : S->inputs)
        for (std::size_t k = 0; k < static_cast<std::size_t>(p.width); ++k) p.setElement(k, 0.0);
      continue;
    }
    if (given.size() != S->inputs.size())
      return fail(formatted("Block '%.400s' has %zu input ports; values were given for %zu",
                            S->path.c_str(), S->inputs.size(), given.size()));
    for (std::size_t i = 0; i < given.size(); ++i) {
      SimPort& p = S->inputs[i];
      std::string error;
      if (!given[i].valuesAt(t, &values_, &error))
        return fail(formatted("Input port %zu of block '%.400s' at t = %.17g: %.400s", i + 1,
                              S->path.c_str(), t, error.c_str()));
      if (values_.size() != static_cast<std::size_t>(p.width))
        return fail(
            formatted("Input port %zu of block '%.400s' has width %d; %zu values were given", i + 1,
                      S->path.c_str(), p.width, values_.size()));
      for (std::size_t k = 0; k < values_.size(); ++k) {
        // A double port is handed the value as it is, and the block decides;
        // a port of another type would take a value that is not finite for
        // a number (a Boolean for true).
        if (p.dataType != SS_DOUBLE && !std::isfinite(values_[k]))
          return fail(formatted("Input port %zu of block '%.400s' at t = %.17g: the value %g is not "
                                "finite",
                                i + 1, S->path.c_str(), t, values_[k]));
        if (!p.setElement(k, values_[k]))
          return fail(formatted("Input port %zu of block '%.400s' cannot hold the value %.17g",
                                i + 1, S->path.c_str(), values_[k]));
      }
    }
  }
  return true;
}

void Runner::collectBreakpoints() {
  for (const auto& block : settings_.inputs)
    for (const InputSignal& signal : block)
      for (double t : signal.times)
        if (t > settings_.startTime && t < settings_.stopTime) breakpoints_.push_back(t);
  std::sort(breakpoints_.begin(), breakpoints_.end());
  breakpoints_.erase(std::unique(breakpoints_.begin(), breakpoints_.end()), breakpoints_.end());
}

// Where the variable-step solver may go from t: the next table time, else
// the stop time.
double Runner::nextTarget(double t) const {
  auto next = std::upper_bound(breakpoints_.begin(), breakpoints_.end(), t);
  return next != breakpoints_.end() ? *next : settings_.stopTime;
}

void Runner::setTime(double t, bool major) {
  for (SimStruct* S : blocks_) {
    S->t = t;
    S->majorTimeStep = major;
  }
}

void Runner::putStates(const double* y) {
  for (SimStruct* S : blocks_) {
    std::copy(y, y + S->contStates.size(), S->contStates.begin());
    y += S->contStates.size();
  }
}

void Runner::getStates(double* y) const {
  y[0] = 0.0;  // the dummy state of a run without states
  for (SimStruct* S : blocks_) y = std::copy(S->contStates.begin(), S->contStates.end(), y);
}

void Runner::record(double t) {
  result_.times.push_back(t);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    std::vector<double> row;
    for (const SimPort& p : blocks_[b]->outputs)
      for (std::size_t k = 0; k < static_cast<std::size_t>(p.width); ++k)
        row.push_back(p.element(k));
    result_.outputs[b].push_back(std::move(row));
    result_.states[b].push_back(blocks_[b]->contStates);
  }
}

// One major time step: every block's outputs, then the record of the step.
bool Runner::majorStep(double t) {
  setTime(t, true);
  if (!setInputs(t) || !forEachBlock(SimCallback::Outputs)) return false;
  record(t);
  for (SimStruct* S : blocks_) result_.stopRequested = result_.stopRequested || S->stopRequested;
  return true;
}

// Minor steps: outputs then derivatives of every block at a trial point.
int Runner::rhs(sunrealtype t, N_Vector y, N_Vector ydot, void* self) {
  Runner& r = *static_cast<Runner*>(self);
  r.setTime(t, false);
  r.putStates(N_VGetArrayPointer(y));
  if (!r.setInputs(t)) return -1;
  double* dx = N_VGetArrayPointer(ydot);
  dx[0] = 0.0;
  for (std::size_t b = 0; b < r.blocks_.size(); ++b) {
    if (!r.call(b, SimCallback::Outputs) || !r.call(b, SimCallback::Derivatives)) return -1;
    SimStruct* S = r.blocks_[b];
    for (std::size_t i = 0; i < S->derivatives.size(); ++i) {
      if (!std::isfinite(S->derivatives[i])) {
        r.fail(formatted("Derivative of state %zu in block '%.400s' at time %.17g is not finite",
                         i + 1, S->path.c_str(), static_cast<double>(t)));
        return -1;
      }
    }
    dx = std::copy(S->derivatives.begin(), S->derivatives.end(), dx);
  }
  return 0;
}

int Runner::roots(sunrealtype t, N_Vector y, sunrealtype* g, void* self) {
  Runner& r = *static_cast<Runner*>(self);
  r.setTime(t, false);
  r.putStates(N_VGetArrayPointer(y));
  if (!r.setInputs(t)) return -1;
  for (std::size_t b = 0; b < r.blocks_.size(); ++b) {
    SimStruct* S = r.blocks_[b];
    if (S->nonsampledZCs.empty()) continue;
    if (!r.call(b, SimCallback::ZeroCrossings)) return -1;
    g = std::copy(S->nonsampledZCs.begin(), S->nonsampledZCs.end(), g);
  }
  return 0;
}

void Runner::cvodeError(int, const char*, const char* function, char* message, void* self) {
  static_cast<Runner*>(self)->cvodeMessage_ = std::string(function) + ": " + message;
}

bool Runner::createIntegrator(double t) {
  for (SimStruct* S : blocks_) {
    nx_ += S->contStates.size();
    nz_ += S->nonsampledZCs.size();
  }
  const sunindextype n = static_cast<sunindextype>(std::max<std::size_t>(nx_, 1));
  if (SUNContext_Create(nullptr, &context_) != 0) return fail("Cannot create the solver's context");
  y_ = N_VNew_Serial(n, context_);
  matrix_ = y_ != nullptr ? SUNDenseMatrix(n, n, context_) : nullptr;
  solver_ = matrix_ != nullptr ? SUNLinSol_Dense(y_, matrix_, context_) : nullptr;
  cvode_ = CVodeCreate(CV_BDF, context_);
  if (solver_ == nullptr || cvode_ == nullptr) return fail("Cannot create the solver");
  getStates(N_VGetArrayPointer(y_));
  const double span = settings_.stopTime - settings_.startTime;
  const double maxStep = settings_.fixedStep > 0 ? settings_.fixedStep
                         : settings_.maxStep > 0 ? settings_.maxStep
                                                 : span / 50;
  const bool locateCrossings = settings_.fixedStep <= 0 && nz_ > 0;
  const bool ok =
      CVodeSetErrHandlerFn(cvode_, cvodeError, this) == CV_SUCCESS &&
      CVodeInit(cvode_, rhs, t, y_) == CV_SUCCESS && CVodeSetUserData(cvode_, this) == CV_SUCCESS &&
      CVodeSStolerances(cvode_, settings_.relativeTolerance, settings_.absoluteTolerance) ==
          CV_SUCCESS &&
      CVodeSetLinearSolver(cvode_, solver_, matrix_) == CV_SUCCESS &&
      CVodeSetMaxNumSteps(cvode_, 100000) == CV_SUCCESS &&
      (!(maxStep > 0) || CVodeSetMaxStep(cvode_, maxStep) == CV_SUCCESS) &&
      CVodeSetStopTime(cvode_, settings_.stopTime) == CV_SUCCESS &&
      (!locateCrossings || CVodeRootInit(cvode_, static_cast<int>(nz_), roots) == CV_SUCCESS);
  return ok || fail("Cannot set up the solver: " + cvodeMessage_);
}

// Advances to the next major step: one integrator step, ended early just
// past a located crossing or at a table's time (restart: the solver must
// start afresh there); with a fixed step, exactly one step.
bool Runner::integrate(double* t, bool* restart) {
  sunrealtype reached = *t;
  int flag;
  if (settings_.fixedStep > 0) {
    const double target = std::min(*t + settings_.fixedStep, settings_.stopTime);
    flag = CVode(cvode_, target, y_, &reached, CV_NORMAL);
  } else {
    const double target = nextTarget(*t);
    flag = CVodeSetStopTime(cvode_, target);
    if (flag == CV_SUCCESS) flag = CVode(cvode_, target, y_, &reached, CV_ONE_STEP);
  }
  if (flag < 0) {
    if (result_.error.empty())
      fail(formatted("The solver failed at t = %.17g: %.400s", static_cast<double>(reached),
                     cvodeMessage_.c_str()));
    return false;
  }
  const bool crossed = flag == CV_ROOT_RETURN;
  *restart = crossed || (flag == CV_TSTOP_RETURN && reached < settings_.stopTime);
  if (crossed) {
    recordCrossings(reached);
    // The solver may stop where a signal is exactly 0; the major step goes
    // just past that point, inside the step the solver took, so that the
    // blocks see the new sign there.
    sunrealtype reachedBySolver = reached;
    CVodeGetCurrentTime(cvode_, &reachedBySolver);
    const double span = settings_.stopTime - settings_.startTime;
    const double after =
        std::min({static_cast<double>(reached) +
                      1e-12 * std::max({std::fabs(static_cast<double>(reached)), span, 1e-3}),
                  static_cast<double>(reachedBySolver), settings_.stopTime});
    if (after > reached && CVodeGetDky(cvode_, after, 0, y_) == CV_SUCCESS) reached = after;
  }
  *t = reached;
  putStates(N_VGetArrayPointer(y_));
  return true;
}

void Runner::recordCrossings(double t) {
  std::vector<int> found(nz_, 0);
  if (CVodeGetRootInfo(cvode_, found.data()) != CV_SUCCESS) return;
  std::size_t signal = 0;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    for (std::size_t i = 0; i < blocks_[b]->nonsampledZCs.size(); ++i, ++signal) {
      if (found[signal] != 0) result_.zeroCrossings.push_back({t, b, i});
    }
  }
}

void Runner::terminate(double t) {
  setTime(t, true);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (started_[b]) call(b, SimCallback::Terminate);
  }
}

BlockRunResult Runner::run() {
  double t = settings_.startTime;
  result_.endTime = t;
  if (!(settings_.stopTime >= settings_.startTime) || !(settings_.relativeTolerance > 0) ||
      !(settings_.absoluteTolerance > 0)) {
    fail("The start and stop times or the tolerances are not valid");
    return result_;
  }
  for (SimStruct* S : blocks_) {
    S->errorStatus = nullptr;
    S->sfcnParamsCount = 0;
    S->userData = nullptr;
    S->stopRequested = false;
    S->solverNeedsReset = false;
    S->t = S->tStart = t;
    S->tFinal = settings_.stopTime;
    S->majorTimeStep = true;
    S->fixedStepSolver = settings_.fixedStep > 0;
    S->relTol = settings_.relativeTolerance;
  }
  if (!forEachBlock(SimCallback::InitializeSizes) ||
      !forEachBlock(SimCallback::InitializeSampleTimes) || !setInputs(t))
    return result_;
  collectBreakpoints();

  bool ok = forEachBlock(SimCallback::Start) && forEachBlock(SimCallback::InitializeConditions) &&
            createIntegrator(t);
  bool restart = false;
  for (std::size_t step = 0; ok; ++step) {
    if (!majorStep(t) || result_.stopRequested || t >= settings_.stopTime) break;
    if (settings_.interrupt != nullptr && *settings_.interrupt != 0) {
      result_.interruptedBy = *settings_.interrupt;
      ok = fail(formatted("The run was interrupted by %s at t = %.17g",
                          signalName(result_.interruptedBy).c_str(), t));
      break;
    }
    if (step == settings_.maxMajorSteps) {
      ok = fail(formatted(
          "More than %zu major steps before t = %.17g (the option maxSteps sets the limit)",
          settings_.maxMajorSteps, t));
      break;
    }
    // The solver starts afresh where a block asked for it (its states may
    // have jumped), after a crossing (its inputs may have jumped) and at a
    // table's time (an input's slope changes there).
    bool reset = restart;
    for (SimStruct* S : blocks_) {
      reset = reset || S->solverNeedsReset;
      S->solverNeedsReset = false;
    }
    if (reset) {
      getStates(N_VGetArrayPointer(y_));
      if (CVodeReInit(cvode_, t, y_) != CV_SUCCESS) {
        ok = fail("Cannot restart the solver: " + cvodeMessage_);
        break;
      }
      ++result_.solverResets;
    }
    ok = integrate(&t, &restart);
  }
  result_.endTime = t;
  terminate(t);
  result_.ok = result_.error.empty();
  return result_;
}

}  // namespace

InputSignal InputSignal::constant(std::vector<double> values) {
  InputSignal signal;
  signal.rows.push_back(std::move(values));
  return signal;
}

bool InputSignal::valuesAt(double t, std::vector<double>* values, std::string* error) const {
  if (function) return function(t, values, error);
  if (rows.empty()) {
    values->clear();
    return true;
  }
  // The first row after t; the row before it holds at t exactly.
  const std::size_t after = static_cast<std::size_t>(
      std::upper_bound(times.begin(), times.end(), t) - times.begin());
  if (times.empty() || after == 0 || after == times.size()) {
    *values = rows[times.empty() || after == 0 ? 0 : rows.size() - 1];
    return true;
  }
  const std::vector<double>& a = rows[after - 1];
  const std::vector<double>& b = rows[after];
  const double w = (t - times[after - 1]) / (times[after] - times[after - 1]);
  values->resize(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) (*values)[k] = a[k] + w * (b[k] - a[k]);
  return true;
}

BlockRunResult run_blocks(const std::vector<SimStruct*>& blocks, const BlockRunSettings& settings,
                          BlockCallback call) {
  Runner runner(blocks, settings, call);
  return runner.run();
}
