// One integrator-step cycle on Ambrell: set time, set states, get
// derivatives through the FMI exports, beside the model's equation chain
// called directly. The ratio of the two is the cost of the FMI layer and the
// driver.
#include <benchmark/benchmark.h>

#include "bench_models.h"
#include "model_contract.h"

namespace {

void FmiStepCycle(benchmark::State &state) {
  bench::StepCycle cycle;
  if (!cycle.prepare("Ambrell", false)) {
    state.SkipWithError(cycle.error().c_str());
    return;
  }
  const size_t allocationsBefore = fmihost::allocationCalls();
  for (auto _ : state) {
    cycle.run();
    benchmark::DoNotOptimize(cycle.derivatives().data());
  }
  state.counters["allocations"] = static_cast<double>(fmihost::allocationCalls() - allocationsBefore);
  state.counters["log records"] = static_cast<double>(fmihost::logRecords().size());
}
BENCHMARK(FmiStepCycle);

void DirectEquationChain(benchmark::State &state) {
  double X[5] = {1e-3, 0, 0, 0}, F[5] = {}, U[2] = {}, DP[11] = {}, Y[4] = {}, W[32] = {}, Z[1] = {};
  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
  int QiErr = 0, computedLevel = 0, demand = 0;
  double t = 0;
  declare_(X, DP, nullptr, &QiErr);
  dsblock_(&demand, &computedLevel, &t, X, nullptr, U, DP, nullptr, nullptr, F, Y, W, Z, DUSER, IUSER, nullptr,
           &QiErr);
  demand = 2;
  initialFlag = parametersChanged = eventFlag = 0;
  for (auto _ : state) {
    t += 1e-6;
    computedLevel = 0;
    modelEquations(&demand, &computedLevel, &t, X, nullptr, U, DP, nullptr, nullptr, F, Y, W, Z, DUSER, IUSER,
                   nullptr, &QiErr);
    X[1] += 1e-9 * F[1];
    benchmark::DoNotOptimize(F);
  }
}
BENCHMARK(DirectEquationChain);

}  // namespace

BENCHMARK_MAIN();
