// Replaying a reference run in the test host and keeping its table as CSV.
#include "reference_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fmi_host.h"

namespace reference {

const std::vector<ReferenceRun>& referenceRuns() {
  static const std::vector<ReferenceRun> runs = {
      // The damper's loss power is what the drive train's energy balance rests on.
      {"Ambrell", "models/drivetrain", 1.0, {{"tau", 1.0}}, {"damper.lossPower"}},
      // The driving torque on J1, 10 sin(2 pi 5 t), enters every speed.
      {"Drossit", "models/clutches", 1.5, {}, {"coupledClutches.sin1.y"}},
      // The robot ends its own run half a second after the end of its path.
      {"Velkoran", "models/robot", 2.0, {}, {}},
  };
  return runs;
}

bool replay(const ReferenceRun& run, const std::string& fmuDir, Table& table, std::string& error,
            Tolerances tolerances) {
  fmihost::Fmu fmu;
  if (!fmu.open(fmuDir + "/" + run.identifier + ".fmu")) return error = fmu.error(), false;
  const fmihost::ModelDescription& d = fmu.description();

  table = Table{{"time"}, {}};
  fmihost::SimulationOptions options;
  options.stopTime = run.stopTime;
  options.relativeTolerance = tolerances.relative;
  options.absoluteTolerance = tolerances.absolute;
  for (const fmihost::ScalarVariable& v : d.variables)
    if (v.causality == "output") {
      table.names.push_back(v.name);
      options.outputs.push_back(v.valueReference);
    }
  for (const char* name : run.auxiliaries) {
    const fmihost::ScalarVariable* v = d.find(name);
    if (!v) return error = std::string("no variable ") + name, false;
    table.names.push_back(name);
    options.outputs.push_back(v->valueReference);
  }
  // k / perSecond is the double nearest each grid time, the same as the
  // literal the model's own event times are written with.
  const double perSecond = std::round(1 / outputInterval);
  for (int k = 0; k <= std::lround(run.stopTime * perSecond); ++k)
    options.outputTimes.push_back(k / perSecond);

  fmihost::Instance instance(fmu.fmi(), run.identifier, d.guid, false);
  if (!instance) return error = "fmiInstantiateModel failed", false;
  for (const auto& [name, value] : run.inputs) {
    const fmihost::ScalarVariable* v = d.find(name);
    if (!v || fmu.fmi().fmiSetReal(instance.get(), &v->valueReference, 1, &value) != fmiOK)
      return error = std::string("cannot set ") + name, false;
  }
  // At an event on the grid the point after it is kept: it comes last.
  size_t next = 0;
  const fmihost::SimulationResult result = fmihost::simulate(
      fmu.fmi(), instance.get(), d.numberOfContinuousStates, d.numberOfEventIndicators, options,
      [&](const fmihost::StepView& step) {
        while (next < options.outputTimes.size() && options.outputTimes[next] < step.time) ++next;
        if (next == options.outputTimes.size() || options.outputTimes[next] != step.time) return;
        if (table.rows.empty() || table.rows.back()[0] != step.time) table.rows.emplace_back();
        std::vector<double>& row = table.rows.back();
        row.assign(1, step.time);
        row.insert(row.end(), step.outputs.begin(), step.outputs.end());
      });
  fmu.fmi().fmiTerminate(instance.get());
  if (!result.ok) return error = result.error, false;
  return true;
}

std::string toCsv(const Table& table) {
  std::string text;
  for (size_t i = 0; i < table.names.size(); ++i) text += (i ? "," : "") + table.names[i];
  text += "\n";
  for (const std::vector<double>& row : table.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      char number[32];
      std::snprintf(number, sizeof number, "%s%.15g", i ? "," : "", row[i]);
      text += number;
    }
    text += "\n";
  }
  return text;
}

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

}  // namespace

bool fromCsv(const std::string& text, Table& table, std::string& error) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return error = "no header line", false;
  table = Table{fields(line), {}};
  for (size_t number = 2; std::getline(in, line); ++number) {
    std::vector<double>& row = table.rows.emplace_back();
    for (const std::string& field : fields(line)) {
      char* end = nullptr;
      row.push_back(std::strtod(field.c_str(), &end));
      if (field.empty() || *end != '\0')
        return error = "line " + std::to_string(number) + ": not a number: " + field, false;
    }
    if (row.size() != table.names.size())
      return error = "line " + std::to_string(number) + " has " + std::to_string(row.size()) +
                     " values for " + std::to_string(table.names.size()) + " names",
             false;
  }
  return true;
}

std::string firstMismatch(const Table& fresh, const Table& expected, double relative,
                          double absolute) {
  if (fresh.names != expected.names) return "the recorded names differ";
  for (size_t r = 0; r < fresh.rows.size() && r < expected.rows.size(); ++r) {
    const std::vector<double>&got = fresh.rows[r], &want = expected.rows[r];
    for (size_t i = 0; i < want.size(); ++i) {
      if (std::fabs(got[i] - want[i]) <= relative * std::fabs(want[i]) + absolute) continue;
      char text[256];
      std::snprintf(text, sizeof text, "t = %.15g: %s is %.15g, expected %.15g", want[0],
                    expected.names[i].c_str(), got[i], want[i]);
      return text;
    }
  }
  if (fresh.rows.size() != expected.rows.size())
    return "the run has " + std::to_string(fresh.rows.size()) + " rows, the reference " +
           std::to_string(expected.rows.size());
  return "";
}

}  // namespace reference
