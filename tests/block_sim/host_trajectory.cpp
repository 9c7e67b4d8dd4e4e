// Runs an FMU in the C++ test host, so that Octave tests can hold a block's
// run against an independent host's:
//   host_trajectory <fmu> <stopTime> [name=value ...] <output name> ...
// sets each name=value Real before the initialisation, integrates with tight
// tolerances and prints one line per point: the time, then the outputs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fmi_host.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: host_trajectory <fmu> <stopTime> [name=value ...] <output> ...\n");
    return 2;
  }
  fmihost::Fmu fmu;
  if (!fmu.open(argv[1])) {
    std::fprintf(stderr, "%s\n", fmu.error().c_str());
    return 1;
  }
  const fmihost::ModelDescription& d = fmu.description();
  fmihost::SimulationOptions options;
  options.stopTime = std::atof(argv[2]);
  options.relativeTolerance = 1e-10;
  options.absoluteTolerance = 1e-12;
  options.maxStep = 1e-3;
  std::vector<std::pair<fmiValueReference, double>> settings;
  for (int k = 3; k < argc; ++k) {
    std::string arg = argv[k];
    const std::size_t eq = arg.find('=');
    const fmihost::ScalarVariable* v = d.find(arg.substr(0, eq));
    if (v == nullptr) {
      std::fprintf(stderr, "no variable %s\n", arg.c_str());
      return 1;
    }
    if (eq == std::string::npos)
      options.outputs.push_back(v->valueReference);
    else
      settings.emplace_back(v->valueReference, std::atof(arg.c_str() + eq + 1));
  }
  fmihost::Instance instance(fmu.fmi(), "host", d.guid, false);
  if (!instance) return 1;
  for (const auto& [vr, value] : settings) fmu.fmi().fmiSetReal(instance.get(), &vr, 1, &value);
  const fmihost::SimulationResult result =
      fmihost::simulate(fmu.fmi(), instance.get(), d.numberOfContinuousStates,
                        d.numberOfEventIndicators, options, [](const fmihost::StepView& step) {
                          std::printf("%.17g", step.time);
                          for (double y : step.outputs) std::printf(" %.17g", y);
                          std::printf("\n");
                        });
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  fmu.fmi().fmiTerminate(instance.get());
  return 0;
}
