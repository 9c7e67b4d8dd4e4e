// The reference runs of the three model libraries: which run each model
// folder's reference_output.csv records, how to replay it in the test host,
// and the CSV it is kept in (a header of names, then one row per output
// time: time first, then the values).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace reference {

struct ReferenceRun {
  const char* identifier;  // the FMU's model identifier
  const char* folder;      // the model folder, relative to the source tree
  double stopTime;         // the description's default experiment (from 0)
  std::vector<std::pair<const char*, double>> inputs;  // set before fmiInitialize
  std::vector<const char*> auxiliaries;  // recorded after the outputs
};

// Ambrell driven by tau = 1 from rest, Drossit and Velkoran with their defaults.
const std::vector<ReferenceRun>& referenceRuns();

// Every run records every 0.05 s and integrates with these tolerances.
constexpr double outputInterval = 0.05;
struct Tolerances {
  double relative = 1e-10;
  double absolute = 1e-12;
};

struct Table {
  std::vector<std::string> names;          // "time", then the recorded variables
  std::vector<std::vector<double>> rows;  // one value per name
};

// Opens <fmuDir>/<identifier>.fmu and replays the run: the description's
// outputs in its order, then the run's auxiliaries, at every output time the
// run reaches (after any event there). False with `error` on any failure.
bool replay(const ReferenceRun& run, const std::string& fmuDir, Table& table, std::string& error,
            Tolerances tolerances = {});

std::string toCsv(const Table& table);
bool fromCsv(const std::string& text, Table& table, std::string& error);

// The first value of `fresh` farther from `expected` than
// relative * |expected| + absolute, as "t = <time>: <name> is <fresh>,
// expected <value>"; also differing names or row counts. Empty when they agree.
std::string firstMismatch(const Table& fresh, const Table& expected, double relative, double absolute);

}  // namespace reference
