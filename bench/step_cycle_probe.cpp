// Runs a model's step cycle a given number of times at the start or in the
// middle of its default run, inside measuredStepCycles, so that callgrind
// can count the cycles' instructions alone (--toggle-collect).
//   step_cycle_probe <identifier> start|middle <cycles>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_models.h"

extern "C" __attribute__((noinline)) bool measuredStepCycles(bench::StepCycle *cycle, long count) {
  bool ok = true;
  for (long k = 0; k < count; ++k) ok = cycle->run() && ok;
  return ok;
}

int main(int argc, char **argv) {
  const auto &models = bench::benchModels();
  const bool known = argc == 4 && std::find(models.begin(), models.end(), argv[1]) != models.end();
  const bool middle = argc == 4 && std::strcmp(argv[2], "middle") == 0;
  const long count = argc == 4 ? std::atol(argv[3]) : 0;
  if (!known || (!middle && std::strcmp(argv[2], "start") != 0) || count <= 0) {
    std::fprintf(stderr, "usage: step_cycle_probe Ambrell|Drossit|Velkoran start|middle <cycles>\n");
    return 2;
  }
  bench::StepCycle cycle;
  const char *model = argv[1];
  if (!cycle.prepare(model, middle)) {
    std::fprintf(stderr, "%s: %s\n", model, cycle.error().c_str());
    return 1;
  }
  if (!measuredStepCycles(&cycle, count)) {
    std::fprintf(stderr, "%s: a step cycle failed\n", model);
    return 1;
  }
  std::printf("%s %s t = %.6g: %ld cycles\n", model, argv[2], cycle.time(), count);
  return 0;
}
