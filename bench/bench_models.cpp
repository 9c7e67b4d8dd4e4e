#include "bench_models.h"

#include <cstdlib>

namespace bench {

const std::vector<std::string> &benchModels() {
  static const std::vector<std::string> models = {"Ambrell", "Drossit", "Velkoran"};
  return models;
}

std::string fmuPath(const std::string &identifier) {
  const char *dir = std::getenv("FMU_DIR");
  return std::string(dir && *dir ? dir : BENCH_FMU_DIR) + "/" + identifier + ".fmu";
}

fmihost::SimulationOptions defaultRunOptions(const fmihost::ModelDescription &d) {
  fmihost::SimulationOptions options;
  options.stopTime = d.defaultStopTime;
  options.relativeTolerance = d.defaultTolerance;
  return options;
}

bool StepCycle::prepare(const std::string &identifier, bool middle) {
  if (!fmu_.open(fmuPath(identifier))) return error_ = fmu_.error(), false;
  const fmihost::ModelDescription &d = fmu_.description();
  instance_ = std::make_unique<fmihost::Instance>(fmu_.fmi(), "bench", d.guid, false);
  if (!*instance_) return error_ = "fmiInstantiateModel failed", false;
  const fmihost::FmiFunctions &f = fmu_.fmi();
  fmiComponent c = instance_->get();
  if (middle) {
    fmihost::SimulationOptions options = defaultRunOptions(d);
    options.stopTime = d.defaultStopTime / 2;
    const fmihost::SimulationResult r =
        fmihost::simulate(f, c, d.numberOfContinuousStates, d.numberOfEventIndicators, options);
    if (!r.ok) return error_ = r.error, false;
    t_ = r.endTime;
  } else {
    fmiEventInfo info{};
    if (f.fmiSetTime(c, 0) != fmiOK || f.fmiInitialize(c, fmiFalse, d.defaultTolerance, &info) > fmiWarning)
      return error_ = "fmiInitialize failed", false;
    t_ = 0;
  }
  x_.assign(d.numberOfContinuousStates, 0);
  dx_.assign(d.numberOfContinuousStates, 0);
  if (f.fmiGetContinuousStates(c, x_.data(), x_.size()) != fmiOK) return error_ = "fmiGetContinuousStates failed", false;
  return run() || (error_ = "the step cycle failed", false);
}

}  // namespace bench
