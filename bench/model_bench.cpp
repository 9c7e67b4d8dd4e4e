// Per model: the integrator's step cycle in the middle of the default run,
// and the whole default run in the CVODE test host with the description's
// tolerance. "realTimeFactor" is simulated time per second of wall time.
#include <benchmark/benchmark.h>

#include "bench_models.h"

namespace {

void StepCycleBench(benchmark::State &state, const std::string &model) {
  bench::StepCycle cycle;
  if (!cycle.prepare(model, true)) {
    state.SkipWithError(cycle.error().c_str());
    return;
  }
  const size_t allocationsBefore = fmihost::allocationCalls();
  for (auto _ : state) {
    if (!cycle.run()) {
      state.SkipWithError("a step cycle failed");
      return;
    }
    benchmark::DoNotOptimize(cycle.derivatives().data());
  }
  state.counters["allocations"] = static_cast<double>(fmihost::allocationCalls() - allocationsBefore);
}

void DefaultRunBench(benchmark::State &state, const std::string &model) {
  fmihost::Fmu fmu;
  if (!fmu.open(bench::fmuPath(model))) {
    state.SkipWithError(fmu.error().c_str());
    return;
  }
  const fmihost::ModelDescription &d = fmu.description();
  const fmihost::SimulationOptions options = bench::defaultRunOptions(d);
  double simulated = 0;
  size_t steps = 0;
  for (auto _ : state) {
    fmihost::Instance instance(fmu.fmi(), "bench", d.guid, false);
    const fmihost::SimulationResult r =
        fmihost::simulate(fmu.fmi(), instance.get(), d.numberOfContinuousStates, d.numberOfEventIndicators, options);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    fmu.fmi().fmiTerminate(instance.get());
    simulated += r.endTime;
    steps = r.steps;
  }
  state.counters["realTimeFactor"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["steps"] = static_cast<double>(steps);
}

const bool registered = [] {
  for (const std::string &m : bench::benchModels()) {
    benchmark::RegisterBenchmark(("StepCycle/" + m).c_str(), StepCycleBench, m);
    benchmark::RegisterBenchmark(("DefaultRun/" + m).c_str(), DefaultRunBench, m)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
