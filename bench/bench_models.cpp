#include "bench_models.h"

#include <cstdlib>

namespace bench {

const std::vector<BenchModel> &benchModels() {
  static const std::vector<BenchModel> models = {
      {"Ambrell", 1.0, 1e-4},
      {"Drossit", 1.5, 1e-4},
      {"Velkoran", 2.0, 1e-4},
  };
  return models;
}

const BenchModel *findModel(const std::string &identifier) {
  for (const BenchModel &m : benchModels())
    if (identifier == m.identifier) return &m;
  return nullptr;
}

std::string fmuPath(const BenchModel &model) {
  const char *dir = std::getenv("FMU_DIR");
  return std::string(dir && *dir ? dir : BENCH_FMU_DIR) + "/" + model.identifier + ".fmu";
}

fmihost::SimulationOptions defaultRunOptions(const BenchModel &model) {
  fmihost::SimulationOptions options;
  options.stopTime = model.stopTime;
  options.relativeTolerance = model.tolerance;
  return options;
}

bool StepCycle::prepare(const BenchModel &model, double time) {
  if (!fmu_.open(fmuPath(model))) return error_ = fmu_.error(), false;
  const fmihost::ModelDescription &d = fmu_.description();
  instance_ = std::make_unique<fmihost::Instance>(fmu_.fmi(), "bench", d.guid, false);
  if (!*instance_) return error_ = "fmiInstantiateModel failed", false;
  const fmihost::FmiFunctions &f = fmu_.fmi();
  fmiComponent c = instance_->get();
  if (time > 0) {
    fmihost::SimulationOptions options = defaultRunOptions(model);
    options.stopTime = time;
    const fmihost::SimulationResult r =
        fmihost::simulate(f, c, d.numberOfContinuousStates, d.numberOfEventIndicators, options);
    if (!r.ok) return error_ = r.error, false;
    t_ = r.endTime;
  } else {
    fmiEventInfo info{};
    if (f.fmiSetTime(c, 0) != fmiOK || f.fmiInitialize(c, fmiFalse, model.tolerance, &info) > fmiWarning)
      return error_ = "fmiInitialize failed", false;
    t_ = 0;
  }
  x_.assign(d.numberOfContinuousStates, 0);
  dx_.assign(d.numberOfContinuousStates, 0);
  if (f.fmiGetContinuousStates(c, x_.data(), x_.size()) != fmiOK) return error_ = "fmiGetContinuousStates failed", false;
  return run() || (error_ = "the step cycle failed", false);
}

}  // namespace bench
