// The three model libraries as the benchmarks and the instruction probe use
// them: each FMU with the default experiment of its model description, an
// instance brought to a point of that run, and the integrator's step cycle
// at that point (fmiSetTime, fmiSetContinuousStates, fmiGetDerivatives).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace bench {

// The identifiers of the model libraries.
const std::vector<std::string> &benchModels();

// <FMU_DIR or the build's FMU folder>/<identifier>.fmu
std::string fmuPath(const std::string &identifier);

// The description's default experiment.
fmihost::SimulationOptions defaultRunOptions(const fmihost::ModelDescription &d);

// An opened FMU with an initialised instance, just initialised or brought
// to the middle of the default run, and the step cycle at that point.
class StepCycle {
 public:
  bool prepare(const std::string &identifier, bool middle);
  const std::string &error() const { return error_; }
  double time() const { return t_; }

  // One integrator step cycle at the prepared states, a little later each
  // time; false when a call fails.
  bool run() {
    t_ += 1e-9;
    const fmihost::FmiFunctions &f = fmu_.fmi();
    fmiComponent c = instance_->get();
    return f.fmiSetTime(c, t_) == fmiOK && f.fmiSetContinuousStates(c, x_.data(), x_.size()) == fmiOK &&
           f.fmiGetDerivatives(c, dx_.data(), dx_.size()) == fmiOK;
  }
  const std::vector<double> &derivatives() const { return dx_; }

 private:
  fmihost::Fmu fmu_;
  std::unique_ptr<fmihost::Instance> instance_;
  std::vector<double> x_, dx_;
  double t_ = 0;
  std::string error_;
};

}  // namespace bench
