// Every cell of a shipped library's parameter vector DP, described or not,
// is changed in turn, in a new instance before fmiInitialize, and the
// library read as a host reads it: after fmiInitialize and at a few states
// of the default run (time and states set from that run, then an event
// iteration there). A cell acts when the states, derivatives, event
// indicators, outputs, the next time event or a described variable other
// than the cell's own value differ from the unchanged evaluation, or when
// the changed instance is refused. Every described parameter must act (else
// it is dead), and every cell that acts must be described (else it is
// hidden).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "shipped_libraries.h"

namespace {

// Cells first .. last, changed by `factor` as well.
struct FarChange {
  unsigned first, last;
  double factor;
};

// What the test needs of one library beyond the rule.
struct Probe {
  const char *identifier;
  // Times of the default run at which each changed instance is read again:
  // while the path accelerates, cruises and brakes, and after it ends, when
  // the next time event is the end of the run.
  std::vector<double> times;
  // Cells that act only after an event (a friction mode leaving "stuck", a
  // speed that is zero at the start): each must act, and not at the start,
  // or the later readings would not be needed.
  std::vector<unsigned> lateCells;
  std::vector<FarChange> farChanges;
};

// The path planner's speed and acceleration limits (Velkoran DP[15..26]):
// the path's duration follows from the axis whose limit binds, so the limit
// of any other axis acts only once lowered below that one's.
constexpr FarChange pathLimits{15, 26, 0.05};

// w_small of each bearing friction, then the third PI weight (of the motor
// speed) of each axis.
const std::vector<unsigned> velkoranLateCells = {280, 328, 376, 422, 466, 510, 314, 362, 410, 456, 500, 544};

const Probe probes[] = {
    {"Ambrell", {0.25, 0.5}, {}, {}},
    {"Drossit", {0.5, 1.0, 1.4}, {}, {}},
    {"Velkoran", {0.1, 0.5, 1.3, 1.5}, velkoranLateCells, {pathLimits}},
};

const Probe &probeOf(const ShippedLibrary &library) {
  for (const Probe &p : probes)
    if (std::strcmp(p.identifier, library.identifier) == 0) return p;
  ADD_FAILURE() << "no probe for " << library.identifier;
  return probes[0];
}

// What one reading shows.
struct Reading {
  bool ok = false;
  std::vector<double> readable;     // states, derivatives, indicators, outputs, next time event
  std::vector<double> described;    // every described variable, in the description's order
  std::vector<double> cells;        // all of DP
};

// What changing one cell changed, over its changes and all readings.
struct Effect {
  bool refused = false;   // fmiInitialize or an event iteration failed
  bool readable = false;  // a state, derivative, indicator, output or the next time event
  bool atStart = false;   // something that counts, right after fmiInitialize
  bool readBack = true;   // the cell holds the value set, after fmiInitialize
  std::vector<size_t> described;  // variables of the description, the cell's own value aside
  bool acts() const { return refused || readable || !described.empty(); }
};

class ParameterEffect : public ::testing::TestWithParam<ShippedLibrary> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(fmuPath(GetParam()))) << fmu.error();
    const auto &d = fmu.description();
    for (const fmihost::ScalarVariable &v : d.variables) describedRefs.push_back(v.valueReference);
    for (unsigned i = 0; i < GetParam().outputs; ++i) outputRefs.push_back(reference(3, outputs, i));
    for (unsigned i = 0; i < GetParam().cells; ++i) cellRefs.push_back(reference(0, parameters, i));
    describedCell.assign(GetParam().cells, nullptr);
    for (const fmihost::ScalarVariable &v : d.variables)
      if (vectorOf(v.valueReference) == parameters && indexOf(v.valueReference) < GetParam().cells)
        describedCell[indexOf(v.valueReference)] = &v;

    const std::vector<double> &times = probeOf(GetParam()).times;
    fmihost::Instance instance(fmu.fmi(), "default", d.guid, false);
    setInputs(instance.get());
    fmihost::SimulationOptions options;
    options.stopTime = times.back();
    options.outputTimes = times;
    const auto keep = [&](const fmihost::StepView &step) {
      if (storedStates.size() < times.size() && step.kind == fmihost::StepKind::step &&
          step.time == times[storedStates.size()])
        storedStates.emplace_back(step.states.begin(), step.states.end());
    };
    const fmihost::SimulationResult r = fmihost::simulate(fmu.fmi(), instance.get(), d.numberOfContinuousStates,
                                                          d.numberOfEventIndicators, options, keep);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(storedStates.size(), times.size());
  }

  // Inputs at 1 rather than 0, so that the model moves.
  void setInputs(fmiComponent c) {
    const double one = 1;
    for (const fmihost::ScalarVariable &v : fmu.description().variables)
      if (v.causality == "input") fmu.fmi().fmiSetReal(c, &v.valueReference, 1, &one);
  }

  Reading read(fmiComponent c, const fmiEventInfo &info) {
    const fmihost::FmiFunctions &fmi = fmu.fmi();
    const size_t nx = fmu.description().numberOfContinuousStates, ni = fmu.description().numberOfEventIndicators;
    Reading r;
    std::vector<double> x(nx), f(nx), z(ni), y(outputRefs.size());
    r.described.resize(describedRefs.size());
    r.cells.resize(cellRefs.size());
    const auto get = [&](const std::vector<fmiValueReference> &refs, std::vector<double> &values) {
      return fmi.fmiGetReal(c, refs.data(), refs.size(), values.data()) <= fmiWarning;
    };
    r.ok = fmi.fmiGetContinuousStates(c, x.data(), nx) <= fmiWarning &&
           fmi.fmiGetDerivatives(c, f.data(), nx) <= fmiWarning &&
           fmi.fmiGetEventIndicators(c, z.data(), ni) <= fmiWarning && get(outputRefs, y) &&
           get(describedRefs, r.described) && get(cellRefs, r.cells);
    for (const auto *part : {&x, &f, &z, &y}) r.readable.insert(r.readable.end(), part->begin(), part->end());
    r.readable.push_back(info.upcomingTimeEvent ? info.nextEventTime : -1);
    return r;
  }

  // A new instance with `cell` set to `value` (nothing set when `cell` is
  // null), read after fmiInitialize, then again at each stored state after
  // an event iteration there. Ends at the first refused call.
  std::vector<Reading> evaluate(const unsigned *cell, double value) {
    const fmihost::FmiFunctions &fmi = fmu.fmi();
    std::vector<Reading> readings;
    fmihost::Instance instance(fmi, "effect", fmu.description().guid, false);
    if (!instance) return readings;
    const fmiComponent c = instance.get();
    setInputs(c);
    if (cell) {
      EXPECT_EQ(fmi.fmiSetReal(c, &cellRefs[*cell], 1, &value), fmiOK) << "DP[" << *cell << "]";
    }
    fmiEventInfo info{};
    if (fmi.fmiInitialize(c, fmiFalse, 0, &info) > fmiWarning) return readings;
    readings.push_back(read(c, info));
    const std::vector<double> &times = probeOf(GetParam()).times;
    for (size_t k = 0; k < times.size() && readings.back().ok; ++k) {
      fmi.fmiSetTime(c, times[k]);
      fmi.fmiSetContinuousStates(c, storedStates[k].data(), storedStates[k].size());
      info.iterationConverged = fmiFalse;
      bool refused = false;
      for (int i = 0; i < 20 && !info.iterationConverged && !refused; ++i)
        refused = fmi.fmiEventUpdate(c, fmiFalse, &info) > fmiWarning;
      if (refused) break;
      readings.push_back(read(c, info));
    }
    fmi.fmiTerminate(c);
    return readings;
  }

  // Changes away from the start, up and down (and by the probe's far
  // factor), inside the bounds a description gives.
  std::vector<double> changesOf(unsigned cell, double start) const {
    const fmihost::ScalarVariable *v = describedCell[cell];
    const double min = v && !v->min.empty() ? number(v->min) : -INFINITY;
    const double max = v && !v->max.empty() ? number(v->max) : INFINITY;
    std::vector<double> values = {start == 0 ? 0.5 : start * 1.25, start == 0 ? -0.5 : start * 0.8};
    for (const FarChange &far : probeOf(GetParam()).farChanges)
      if (cell >= far.first && cell <= far.last) values.push_back(start * far.factor);
    std::erase_if(values, [&](double value) { return value < min || value > max || value == start; });
    return values;
  }

  // What changing `cell` from `start` to `value` changes, added to `e`.
  void addEffect(unsigned cell, const std::vector<Reading> &defaults, double start, double value, Effect &e) {
    const std::vector<Reading> changed = evaluate(&cell, value);
    e.refused |= changed.size() < defaults.size() ||
                 std::any_of(changed.begin(), changed.end(), [](const Reading &r) { return !r.ok; });
    if (!changed.empty()) e.readBack &= sameBits(changed[0].cells[cell], value);
    const auto &variables = fmu.description().variables;
    // A described variable that equals the cell wherever it is read, with
    // and without the change, is the cell's own value.
    std::vector<bool> mirror(variables.size(), true), differsAtStart(variables.size(), false),
        differs(variables.size(), false);
    for (size_t k = 0; k < std::min(changed.size(), defaults.size()); ++k) {
      const Reading &a = defaults[k], &b = changed[k];
      for (size_t i = 0; i < a.readable.size(); ++i)
        if (!sameBits(a.readable[i], b.readable[i])) e.readable = true, e.atStart |= k == 0;
      for (size_t i = 0; i < variables.size(); ++i) {
        mirror[i] = mirror[i] && sameBits(a.described[i], start) && sameBits(b.described[i], value);
        if (!sameBits(a.described[i], b.described[i]))
          differs[i] = true, differsAtStart[i] = differsAtStart[i] || k == 0;
      }
    }
    for (size_t i = 0; i < variables.size(); ++i) {
      const fmiValueReference vr = variables[i].valueReference;
      const bool other = vr != cellRefs[cell] && !mirror[i];
      if (!differs[i] || !other) continue;
      e.atStart |= differsAtStart[i];
      if (std::find(e.described.begin(), e.described.end(), i) == e.described.end()) e.described.push_back(i);
    }
  }

  fmihost::Fmu fmu;
  std::vector<fmiValueReference> describedRefs, outputRefs, cellRefs;
  std::vector<const fmihost::ScalarVariable *> describedCell;  // null for an undescribed cell
  std::vector<std::vector<double>> storedStates;  // of the default run, at the probe's times
};

TEST_P(ParameterEffect, DescribedCellsAndOnlyTheyAct) {
  const Probe &probe = probeOf(GetParam());
  const std::vector<Reading> defaults = evaluate(nullptr, 0);
  ASSERT_EQ(defaults.size(), probe.times.size() + 1);
  // The comparison is sound only if an unchanged evaluation repeats exactly.
  const std::vector<Reading> again = evaluate(nullptr, 0);
  ASSERT_EQ(again.size(), defaults.size());
  for (size_t k = 0; k < defaults.size(); ++k) {
    ASSERT_TRUE(defaults[k].ok) << "reading " << k;
    for (const auto part : {&Reading::readable, &Reading::described})
      ASSERT_TRUE(sameBits(defaults[k].*part, again[k].*part)) << "reading " << k;
  }

  const std::vector<double> &starts = defaults[0].cells;
  std::vector<Effect> effects(GetParam().cells);
  for (unsigned cell = 0; cell < GetParam().cells; ++cell)
    for (double value : changesOf(cell, starts[cell])) addEffect(cell, defaults, starts[cell], value, effects[cell]);

  const auto &variables = fmu.description().variables;
  for (unsigned cell = 0; cell < GetParam().cells; ++cell) {
    const Effect &e = effects[cell];
    const fmihost::ScalarVariable *v = describedCell[cell];
    const std::string name = "DP[" + std::to_string(cell) + "] " + (v ? v->name : "(not described)");
    std::string others;
    for (size_t i : e.described) others += " " + variables[i].name;
    const bool dead = v && !e.acts(), hidden = !v && e.acts();
    EXPECT_FALSE(dead) << name << " changes nothing a user can read";
    EXPECT_FALSE(hidden) << name << " acts:" << (e.refused ? " a change is refused;" : "")
                         << (e.readable ? " states, derivatives, outputs or indicators change;" : "")
                         << (others.empty() ? "" : " described variables change:" + others);
    if (v) {
      EXPECT_TRUE(e.readBack) << name << " does not keep the value set";
    }
  }

  for (unsigned cell : probe.lateCells)
    EXPECT_TRUE(effects[cell].acts() && !effects[cell].atStart) << "DP[" << cell << "] should act only after an event";
}

INSTANTIATE_TEST_SUITE_P(Fmus, ParameterEffect, ::testing::ValuesIn(shippedLibraries),
                         [](const auto &info) { return std::string(info.param.identifier); });

}  // namespace
