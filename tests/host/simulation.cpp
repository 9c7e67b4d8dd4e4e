// The simulation driver: CVODE (BDF, dense Newton) between events, and the
// event handling of an FMI 1.0 model-exchange host: state events by root
// finding on the event indicators, time events from nextEventTime, step
// events from fmiCompletedIntegratorStep, fmiEventUpdate repeated until
// the iteration converges, states re-read when the model changed them.
#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>

#include <algorithm>
#include <cstdio>

#include "dense_solver.h"
#include "fmi_host.h"
#include "serial_vector.h"

namespace fmihost {
namespace {

class Run {
 public:
  Run(const FmiFunctions& fmi, fmiComponent c, size_t nx, size_t ni,
      const SimulationOptions& options, const StepObserver& observer)
      : fmi_(fmi), c_(c), nx_(nx), ni_(ni), options_(options), observer_(observer),
        outputs_(options.outputs.size()) {}
  ~Run();

  // Initialises the instance first unless `initialEvents` is given.
  SimulationResult run(const fmiEventInfo* initialEvents);

 private:
  static int rhs(sunrealtype t, N_Vector y, N_Vector ydot, void* self);
  static int roots(sunrealtype t, N_Vector y, sunrealtype* g, void* self);
  static void cvodeError(int, const char*, const char* function, char* message, void* self);

  // Records the status of an FMI call; false when the call failed.
  bool check(fmiStatus status, const char* function, double t);
  bool setPoint(double t, const double* x);
  bool eventIteration(double t);
  bool observe(StepKind kind, double t);
  bool createIntegrator(double t);
  // The first output time after t, or `limit` when none comes before it.
  double nextOutputTime(double t, double limit);
  bool fail(const std::string& message);

  const FmiFunctions& fmi_;
  fmiComponent c_;
  size_t nx_, ni_;
  const SimulationOptions& options_;
  const StepObserver& observer_;
  std::vector<double> outputs_;
  size_t nextOutput_ = 0;
  fmiEventInfo eventInfo_{};
  SimulationResult result_;

  SUNContext context_ = nullptr;
  N_Vector y_ = nullptr;
  SUNMatrix matrix_ = nullptr;
  SUNLinearSolver solver_ = nullptr;
  void* cvode_ = nullptr;
  std::string cvodeMessage_;
};

Run::~Run() {
  if (cvode_) CVodeFree(&cvode_);
  if (solver_) SUNLinSolFree(solver_);
  if (matrix_) SUNMatDestroy(matrix_);
  if (y_) N_VDestroy(y_);
  if (context_) SUNContext_Free(&context_);
}

bool Run::fail(const std::string& message) {
  if (result_.error.empty()) result_.error = message;
  return false;
}

bool Run::check(fmiStatus status, const char* function, double t) {
  result_.worstStatus = std::max(result_.worstStatus, status);
  if (status <= fmiWarning) return true;
  char where[64];
  std::snprintf(where, sizeof where, " at t = %.17g", t);
  return fail(std::string(function) + " returned " + statusName(status) + where);
}

// A model without states still integrates one dummy state whose derivative
// is 0, so that time advances and roots are found as for any other model.
bool Run::setPoint(double t, const double* x) {
  return check(fmi_.fmiSetTime(c_, t), "fmiSetTime", t) &&
         check(fmi_.fmiSetContinuousStates(c_, x, nx_), "fmiSetContinuousStates", t);
}

int Run::rhs(sunrealtype t, N_Vector y, N_Vector ydot, void* self) {
  Run& run = *static_cast<Run*>(self);
  double* dx = N_VGetArrayPointer(ydot);
  dx[0] = 0;
  if (!run.setPoint(t, N_VGetArrayPointer(y))) return -1;
  fmiStatus status = run.fmi_.fmiGetDerivatives(run.c_, dx, run.nx_);
  if (status == fmiDiscard) {
    run.result_.worstStatus = std::max(run.result_.worstStatus, status);
    return 1;  // CVODE retries with a smaller step
  }
  return run.check(status, "fmiGetDerivatives", t) ? 0 : -1;
}

int Run::roots(sunrealtype t, N_Vector y, sunrealtype* g, void* self) {
  Run& run = *static_cast<Run*>(self);
  if (!run.setPoint(t, N_VGetArrayPointer(y))) return -1;
  return run.check(run.fmi_.fmiGetEventIndicators(run.c_, g, run.ni_), "fmiGetEventIndicators", t)
             ? 0
             : -1;
}

void Run::cvodeError(int, const char*, const char* function, char* message, void* self) {
  static_cast<Run*>(self)->cvodeMessage_ = std::string(function) + ": " + message;
}

bool Run::observe(StepKind kind, double t) {
  if (!outputs_.empty() &&
      !check(fmi_.fmiGetReal(c_, options_.outputs.data(), outputs_.size(), outputs_.data()),
             "fmiGetReal", t))
    return false;
  if (observer_) {
    const double* x = N_VGetArrayPointer(y_);
    observer_(StepView{kind, t, std::span<const double>(x, nx_), outputs_});
  }
  return true;
}

// Calls fmiEventUpdate until the model reports the iteration converged,
// then re-reads the states when any round changed them.
bool Run::eventIteration(double t) {
  bool statesChanged = false;
  eventInfo_.iterationConverged = fmiFalse;
  for (size_t round = 0; !eventInfo_.iterationConverged; ++round) {
    if (round == options_.maxEventIterations)
      return fail("event iteration did not converge at t = " + std::to_string(t));
    if (!check(fmi_.fmiEventUpdate(c_, fmiFalse, &eventInfo_), "fmiEventUpdate", t)) return false;
    statesChanged = statesChanged || eventInfo_.stateValuesChanged;
    if (eventInfo_.terminateSimulation) break;
  }
  if (statesChanged &&
      !check(fmi_.fmiGetContinuousStates(c_, N_VGetArrayPointer(y_), nx_),
             "fmiGetContinuousStates", t))
    return false;
  return true;
}

bool Run::createIntegrator(double t) {
  const sunindextype n = static_cast<sunindextype>(std::max<size_t>(nx_, 1));
  if (SUNContext_Create(nullptr, &context_) != 0) return fail("SUNContext_Create failed");
  y_ = serialVector(n, context_);
  matrix_ = denseMatrix(n, context_);
  solver_ = y_ && matrix_ ? denseSolver(y_, matrix_, context_) : nullptr;
  cvode_ = CVodeCreate(CV_BDF, context_);
  if (!solver_ || !cvode_) return fail("cannot create the integrator");
  N_VConst(0.0, y_);
  if (!check(fmi_.fmiGetContinuousStates(c_, N_VGetArrayPointer(y_), nx_),
             "fmiGetContinuousStates", t))
    return false;
  bool ok = CVodeSetErrHandlerFn(cvode_, cvodeError, this) == CV_SUCCESS &&
            CVodeInit(cvode_, rhs, t, y_) == CV_SUCCESS &&
            CVodeSetUserData(cvode_, this) == CV_SUCCESS &&
            CVodeSStolerances(cvode_, options_.relativeTolerance, options_.absoluteTolerance) ==
                CV_SUCCESS &&
            CVodeSetLinearSolver(cvode_, solver_, matrix_) == CV_SUCCESS &&
            CVodeSetMaxNumSteps(cvode_, 100000) == CV_SUCCESS &&
            (options_.maxStep <= 0 || CVodeSetMaxStep(cvode_, options_.maxStep) == CV_SUCCESS) &&
            (ni_ == 0 || CVodeRootInit(cvode_, static_cast<int>(ni_), roots) == CV_SUCCESS);
  return ok || fail("cannot set up CVODE: " + cvodeMessage_);
}

double Run::nextOutputTime(double t, double limit) {
  const std::vector<double>& times = options_.outputTimes;
  while (nextOutput_ < times.size() && times[nextOutput_] <= t) ++nextOutput_;
  return nextOutput_ < times.size() ? std::min(times[nextOutput_], limit) : limit;
}

SimulationResult Run::run(const fmiEventInfo* initialEvents) {
  double t = options_.startTime;
  result_.endTime = t;
  if (initialEvents) {
    eventInfo_ = *initialEvents;
  } else if (!check(fmi_.fmiSetTime(c_, t), "fmiSetTime", t) ||
             !check(fmi_.fmiInitialize(c_, options_.toleranceControlled,
                                       options_.relativeTolerance, &eventInfo_),
                    "fmiInitialize", t)) {
    return result_;
  }
  if (!createIntegrator(t)) return result_;
  if (!eventInfo_.iterationConverged &&
      (!eventIteration(t) || CVodeReInit(cvode_, t, y_) != CV_SUCCESS))
    return result_;
  if (!observe(StepKind::initial, t)) return result_;

  // Every round takes a step or handles an event; a model that keeps
  // asking for events at one instant must not hang the host.
  for (size_t round = 0; !eventInfo_.terminateSimulation && t < options_.stopTime; ++round) {
    if (round == options_.maxSteps)
      return fail("too many steps or events before t = " + std::to_string(t)), result_;
    const bool timeEventAhead =
        eventInfo_.upcomingTimeEvent && eventInfo_.nextEventTime < options_.stopTime;
    const double target =
        nextOutputTime(t, timeEventAhead ? eventInfo_.nextEventTime : options_.stopTime);
    int flag = CV_SUCCESS;
    fmiBoolean stepEvent = fmiFalse;
    if (target > t) {  // a time event at or before t is due now
      CVodeSetStopTime(cvode_, target);
      flag = CVode(cvode_, target, y_, &t, CV_ONE_STEP);
      result_.endTime = t;
      if (flag < 0) {
        fail("CVODE failed at t = " + std::to_string(t) + ": " + cvodeMessage_);
        return result_;
      }
      ++result_.steps;
      if (!setPoint(t, N_VGetArrayPointer(y_)) ||
          !check(fmi_.fmiCompletedIntegratorStep(c_, &stepEvent), "fmiCompletedIntegratorStep",
                 t) ||
          !observe(StepKind::step, t))
        return result_;
    }
    const bool timeEvent = timeEventAhead && t >= eventInfo_.nextEventTime;
    const bool stateEvent = flag == CV_ROOT_RETURN;
    if (!timeEvent && !stateEvent && !stepEvent) continue;
    if (timeEvent) result_.timeEvents.push_back(t);
    if (stateEvent) result_.stateEvents.push_back(t);
    if (stepEvent) result_.stepEvents.push_back(t);
    if (!eventIteration(t)) return result_;
    if (eventInfo_.terminateSimulation) break;
    if (!observe(StepKind::event, t)) return result_;
    if (CVodeReInit(cvode_, t, y_) != CV_SUCCESS) return fail("CVodeReInit failed"), result_;
  }
  result_.terminated = eventInfo_.terminateSimulation;
  result_.ok = result_.error.empty();
  return result_;
}

}  // namespace

SimulationResult simulate(const FmiFunctions& fmi, fmiComponent c, size_t nx, size_t ni,
                          const SimulationOptions& options, const StepObserver& observer) {
  Run run(fmi, c, nx, ni, options, observer);
  return run.run(nullptr);
}

SimulationResult simulateFrom(const FmiFunctions& fmi, fmiComponent c, size_t nx, size_t ni,
                              const fmiEventInfo& initialEvents, const SimulationOptions& options,
                              const StepObserver& observer) {
  Run run(fmi, c, nx, ni, options, observer);
  return run.run(&initialEvents);
}

}  // namespace fmihost
