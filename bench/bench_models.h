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

struct BenchModel {
  const char *identifier;
  double stopTime;   // the description's default experiment, from 0
  double tolerance;  // its relative tolerance
};

const std::vector<BenchModel> &benchModels();
const BenchModel *findModel(const std::string &identifier);

// <FMU_DIR or the build's FMU folder>/<identifier>.fmu
std::string fmuPath(const BenchModel &model);

fmihost::SimulationOptions defaultRunOptions(const BenchModel &model);

// An opened FMU with an initialised instance, brought to `time` by the
// default run (0: just initialised), and the step cycle at that point.
class StepCycle {
 public:
  bool prepare(const BenchModel &model, double time);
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
