// The Ambrell drive train through its FMI exports, in the project's test
// host: model equations, instance rules, value references, a whole run and
// two copies of the library in one process.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace {

namespace fs = std::filesystem;
using fmihost::logRecords;

// Value references: level << 28 | vector << 24 | index.
constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }
constexpr fmiValueReference derivative(unsigned i) { return 0x23000000u + i; }
constexpr fmiValueReference output(unsigned i) { return 0x14000000u + i; }
constexpr fmiValueReference auxiliary(unsigned level, unsigned i) { return (level << 28) + 0x06000000u + i; }
constexpr fmiValueReference tau = 0x05000000u;

class Ambrell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(AMBRELL_FMU)) << fmu.error();
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }
  const std::string &guid() const { return fmu.description().guid; }

  fmiComponent instantiate(bool loggingOn = false) {
    component = fmi().fmiInstantiateModel("drive", guid().c_str(), fmihost::callbacks(), loggingOn);
    return component;
  }
  fmiStatus initialize(fmiEventInfo *info = nullptr) {
    fmiEventInfo local{};
    return fmi().fmiInitialize(component, fmiFalse, 0, info ? info : &local);
  }
  void setReal(fmiValueReference vr, double value) {
    ASSERT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK);
  }
  double getReal(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK);
    return value;
  }
  std::vector<double> derivatives() {
    std::vector<double> F(4);
    EXPECT_EQ(fmi().fmiGetDerivatives(component, F.data(), 4), fmiOK);
    return F;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto &r : logRecords()) texts.push_back(r.message);
    return texts;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

TEST_F(Ambrell, DescriptionMatchesTheLibrary) {
  const auto &d = fmu.description();
  EXPECT_EQ(d.modelIdentifier, "Ambrell");
  EXPECT_EQ(d.guid.size(), 38u);
  EXPECT_EQ(d.numberOfContinuousStates, 4u);
  EXPECT_EQ(d.numberOfEventIndicators, 0u);
  EXPECT_STREQ(fmi().fmiGetModelTypesPlatform(), "standard32");
  EXPECT_STREQ(fmi().fmiGetVersion(), "1.0");
  ASSERT_TRUE(instantiate());
  ASSERT_EQ(initialize(), fmiOK);
  // Every variable the description lists can be read by its reference.
  for (const auto &v : d.variables) {
    double value;
    EXPECT_EQ(fmi().fmiGetReal(component, &v.valueReference, 1, &value), fmiOK) << v.name;
  }
  EXPECT_EQ(d.find("tau")->causality, "input");
  EXPECT_EQ(d.find("inertia2.J")->start, "2");
}

TEST_F(Ambrell, ZeroStateAndTorqueGiveZeroDerivativesAndOutputs) {
  ASSERT_TRUE(instantiate());
  ASSERT_EQ(initialize(), fmiOK);
  for (double f : derivatives()) EXPECT_EQ(f, 0.0);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(getReal(output(i)), 0.0);
}

TEST_F(Ambrell, UnitTorqueAcceleratesTheGearSide) {
  ASSERT_TRUE(instantiate());
  setReal(tau, 1.0);
  ASSERT_EQ(initialize(), fmiOK);
  const std::vector<double> F = derivatives();
  EXPECT_EQ(F[3], -10.0 / 12.0);
  EXPECT_EQ(F[1], 0.0);
  EXPECT_EQ(getReal(auxiliary(2, 6)), 8.333333333333334);
  EXPECT_EQ(getReal(derivative(3)), F[3]);
}

// The four bound parameters, set by their described names before the
// initialisation, in the closed forms of the two scalar equations:
// der(damper.w_rel) = -(d w_rel + c phi_rel + ratio tau) / (J2 + J1 ratio^2),
// der(inertia3.w) = -c phi_rel / J3.
TEST_F(Ambrell, DescribedParametersDriveTheEquations) {
  ASSERT_TRUE(instantiate());
  const auto &d = fmu.description();
  const struct {
    const char *name;
    double value;
  } settings[] = {{"inertia1.J", 5}, {"inertia3.J", 4}, {"idealGear.ratio", 3}, {"damper.d", 7}, {"tau", 1}};
  for (const auto &s : settings) {
    ASSERT_NE(d.find(s.name), nullptr) << s.name;
    setReal(d.find(s.name)->valueReference, s.value);
  }
  setReal(auxiliary(3, 16), -0.5);   // damper.w_rel := 0.5
  setReal(auxiliary(2, 17), 0.001);  // spring.phi_rel
  ASSERT_EQ(initialize(), fmiOK);
  for (const auto &s : settings) EXPECT_EQ(getReal(d.find(s.name)->valueReference), s.value) << s.name;
  const std::vector<double> F = derivatives();
  EXPECT_DOUBLE_EQ(F[3], -(7 * 0.5 + 1e4 * 0.001 + 3 * 1) / (2 + 5 * 3 * 3));
  EXPECT_DOUBLE_EQ(F[1], -1e4 * 0.001 / 4);
  EXPECT_EQ(getReal(output(0)), -3 * 0.5);
  EXPECT_EQ(getReal(auxiliary(0, 3)), 5);  // the bound copies follow
  EXPECT_EQ(getReal(auxiliary(0, 25)), 7);
}

TEST_F(Ambrell, HeavierFirstInertiaChangesTheRun) {
  const auto outputsAtOne = [this](double J1) {
    EXPECT_TRUE(instantiate());
    setReal(fmu.description().find("inertia1.J")->valueReference, J1);
    setReal(tau, 1);
    fmihost::SimulationOptions options;
    options.outputs = {output(0), output(1), output(2)};
    std::vector<double> last;
    const auto result = fmihost::simulate(fmi(), component, 4, 0, options, [&](const fmihost::StepView &step) {
      last.assign(step.outputs.begin(), step.outputs.end());
    });
    EXPECT_TRUE(result.ok) << result.error;
    fmi().fmiFreeModelInstance(component);
    component = nullptr;
    return last;
  };
  const std::vector<double> standard = outputsAtOne(0.1), heavier = outputsAtOne(5);
  ASSERT_EQ(standard.size(), 3u);
  ASSERT_EQ(heavier.size(), 3u);
  // The heavier gear side follows the torque more slowly: |y[2]| = |damper.w_rel|.
  EXPECT_LT(std::fabs(heavier[1]), 0.5 * std::fabs(standard[1]));
}

TEST_F(Ambrell, InitialEquationsFollowTheSetAuxiliaries) {
  ASSERT_TRUE(instantiate());
  setReal(auxiliary(3, 16), 0.5);
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(getReal(state(3)), -0.5);
  EXPECT_EQ(getReal(state(0)), 0.0);
  EXPECT_EQ(getReal(state(2)), 0.0);
}

// The fixed attribute of the variable with reference vr, as the shipped
// description writes it.
std::string fixedAttribute(const std::string &folder, fmiValueReference vr) {
  std::ifstream file(folder + "/modelDescription.xml");
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t at = xml.find("valueReference=\"" + std::to_string(vr) + "\"");
  const size_t end = xml.find("</ScalarVariable>", at);
  const size_t fixed = xml.find("fixed=\"", at);
  if (at == std::string::npos || fixed > end) return "";
  return xml.substr(fixed + 7, xml.find('"', fixed + 7) - fixed - 7);
}

TEST_F(Ambrell, StartsOfStatesAreKeptExactlyWhereTheDescriptionFixesThem) {
  ASSERT_TRUE(instantiate());
  for (unsigned i = 0; i < 4; ++i) setReal(state(i), 0.25);
  ASSERT_EQ(initialize(), fmiOK);
  for (unsigned i = 0; i < 4; ++i) {
    const bool kept = getReal(state(i)) == 0.25;
    EXPECT_EQ(fixedAttribute(fmu.folder(), state(i)), kept ? "true" : "false") << "X[" << i << "]";
  }
}

TEST_F(Ambrell, ZeroInertiaIsAStructuralSingularity) {
  ASSERT_TRUE(instantiate(true));
  setReal(parameter(3), 0.0);
  fmihost::clearLog();
  EXPECT_EQ(initialize(), fmiError);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{
                "The following error was detected at time: 0",
                "Error: Scalar system is always singular for der(inertia3.w) = ( -spring.tau)/(inertia3.J) = -0/0",
                "fmiInitialize: dsblock_ failed, QiErr = 1"}));
  EXPECT_EQ(logRecords().back().status, fmiError);
  // The failed initialisation leaves the instance instantiated: parameters may change again.
  setReal(parameter(3), 2.0);
  EXPECT_EQ(initialize(), fmiOK);
}

TEST_F(Ambrell, LifecycleIsLoggedOnlyWithDebugLogging) {
  ASSERT_TRUE(instantiate(true));
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  EXPECT_EQ(messages(), (std::vector<std::string>{"Instantiation succeeded", "Initialization succeeded",
                                                  "Terminating", "Freeing instance"}));
  fmihost::clearLog();
  ASSERT_TRUE(instantiate(false));
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_TRUE(logRecords().empty());
}

TEST_F(Ambrell, SecondInstanceIsRefusedThroughTheFirst) {
  ASSERT_TRUE(instantiate());
  for (const char *name : {"second", static_cast<const char *>(nullptr)}) {
    fmihost::clearLog();
    EXPECT_EQ(fmi().fmiInstantiateModel(name, guid().c_str(), fmihost::callbacks(), fmiFalse), nullptr);
    ASSERT_EQ(logRecords().size(), 1u);
    EXPECT_EQ(logRecords()[0].status, fmiFatal);
    EXPECT_EQ(logRecords()[0].instanceName, name ? name : "drive");
    EXPECT_EQ(logRecords()[0].message, "fmiInstantiateModel: multiple instances not supported");
  }
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  EXPECT_TRUE(instantiate());
}

TEST_F(Ambrell, GuidDifferingInOneCharacterIsRefused) {
  std::string wrong = guid();
  wrong[5] = wrong[5] == '0' ? '1' : '0';
  EXPECT_EQ(fmi().fmiInstantiateModel("drive", wrong.c_str(), fmihost::callbacks(), fmiFalse), nullptr);
  ASSERT_EQ(logRecords().size(), 1u);
  EXPECT_EQ(logRecords()[0].status, fmiError);
  EXPECT_EQ(logRecords()[0].message, "Invalid GUID: " + wrong + ", expected " + guid());
  EXPECT_EQ(fmi().fmiInstantiateModel("drive", nullptr, fmihost::callbacks(), fmiFalse), nullptr);
  EXPECT_EQ(fmihost::liveBlocks(), 0u);
  EXPECT_TRUE(instantiate());
}

TEST_F(Ambrell, EveryFailedAllocationFreesEverything) {
  // The record, the name, DUSER, IUSER and the eight vectors.
  for (size_t n = 1; n <= 12; ++n) {
    fmihost::clearLog();
    fmihost::failAllocation(n);
    EXPECT_EQ(fmi().fmiInstantiateModel("drive", guid().c_str(), fmihost::callbacks(), fmiFalse), nullptr) << n;
    EXPECT_EQ(fmihost::liveBlocks(), 0u) << n;
    EXPECT_EQ(fmihost::foreignFrees(), 0u) << n;
    if (n == 1) {
      EXPECT_TRUE(logRecords().empty());  // no record, nothing to log through
    } else {
      ASSERT_EQ(logRecords().size(), 1u) << n;
      EXPECT_EQ(logRecords()[0].message, "Instantiation failed");
      EXPECT_EQ(logRecords()[0].status, fmiFatal);
    }
  }
  fmihost::failAllocation(0);
  ASSERT_TRUE(instantiate());
  EXPECT_EQ(fmihost::allocationCalls(), 12u);
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  EXPECT_EQ(fmihost::liveBlocks(), 0u);
}

TEST_F(Ambrell, InstanceNamesAreCopiedAndBounded) {
  const std::string longName(2000, 'a');
  component = fmi().fmiInstantiateModel(longName.c_str(), guid().c_str(), fmihost::callbacks(), fmiTrue);
  ASSERT_TRUE(component);
  fmi().fmiSetString(component, nullptr, 0, nullptr);
  EXPECT_EQ(logRecords().back().instanceName, std::string(1024, 'a'));
  fmi().fmiFreeModelInstance(component);
  component = fmi().fmiInstantiateModel(nullptr, guid().c_str(), fmihost::callbacks(), fmiTrue);
  ASSERT_TRUE(component);
  fmi().fmiSetString(component, nullptr, 0, nullptr);
  EXPECT_EQ(logRecords().back().instanceName, "<NULL>");
}

TEST_F(Ambrell, ToleranceControlIsAWarning) {
  ASSERT_TRUE(instantiate(true));
  fmiEventInfo info{};
  info.nextEventTime = 9;
  EXPECT_EQ(fmi().fmiInitialize(component, fmiTrue, 1e-6, &info), fmiWarning);
  EXPECT_EQ(messages()[1], "fmiInitialize: tolerance control not supported");
  EXPECT_FALSE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, 9);
  EXPECT_TRUE(info.iterationConverged);
  // Initialised despite the warning: parameters are frozen, events accepted.
  const fmiValueReference vr = parameter(0);
  const double v = 1;
  EXPECT_EQ(fmi().fmiSetReal(component, &vr, 1, &v), fmiError);
  EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiOK);
  EXPECT_FALSE(info.upcomingTimeEvent);
  EXPECT_FALSE(info.terminateSimulation);
}

TEST_F(Ambrell, ValueReferencesAreCheckedAndConverted) {
  ASSERT_TRUE(instantiate(true));
  struct Refused {
    fmiValueReference vr;
  } refused[] = {{0x00000000u}, {0x07000000u}, {0x0F000000u}, {parameter(10)}, {state(4)}, {0x03000004u},
                 {output(3)},   {0x05000001u}, {auxiliary(0, 31)}};
  for (const Refused &r : refused) {
    double d = 0;
    fmiInteger i = 0;
    fmiBoolean b = 0;
    const std::string n = std::to_string(r.vr);
    fmihost::clearLog();
    EXPECT_EQ(fmi().fmiSetReal(component, &r.vr, 1, &d), fmiError);
    EXPECT_EQ(fmi().fmiSetInteger(component, &r.vr, 1, &i), fmiError);
    EXPECT_EQ(fmi().fmiSetBoolean(component, &r.vr, 1, &b), fmiError);
    EXPECT_EQ(fmi().fmiGetReal(component, &r.vr, 1, &d), fmiError);
    EXPECT_EQ(fmi().fmiGetInteger(component, &r.vr, 1, &i), fmiError);
    EXPECT_EQ(fmi().fmiGetBoolean(component, &r.vr, 1, &b), fmiError);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "fmiSetReal: cannot set #r" + n + "#  ", "fmiSetInteger: cannot set #i" + n + "#  ",
                              "fmiSetBoolean: cannot set #b" + n + "#  ", "fmiGetReal: cannot get r#" + n + "#",
                              "fmiGetInteger: cannot get i#" + n + "#", "fmiGetBoolean: cannot get b#" + n + "#"}))
        << n;
  }

  // Integer and Boolean values are stored as doubles.
  const fmiValueReference w = auxiliary(0, 30);
  const fmiInteger seven = 7;
  ASSERT_EQ(fmi().fmiSetInteger(component, &w, 1, &seven), fmiOK);
  EXPECT_EQ(getReal(w), 7.0);
  const fmiBoolean yes = fmiTrue;
  ASSERT_EQ(fmi().fmiSetBoolean(component, &w, 1, &yes), fmiOK);
  EXPECT_EQ(getReal(w), 1.0);
  struct Read {
    double stored;
    fmiInteger asInteger;
    fmiBoolean asBoolean;
  } reads[] = {{-2.7, -2, static_cast<fmiBoolean>(-2)}, {0.5, 0, fmiFalse}, {3.9, 3, 3},
               {1e300, 2147483647, static_cast<fmiBoolean>(0xff)}, {NAN, 0, fmiFalse}};
  // fmiSetReal refuses NaN, so the NaN is stored as a state, which
  // fmiSetContinuousStates takes as it is.
  const fmiValueReference x0 = state(0);
  for (const Read &r : reads) {
    const bool nan = std::isnan(r.stored);
    if (nan) {
      const double x[4] = {r.stored, 0, 0, 0};
      ASSERT_EQ(fmi().fmiSetContinuousStates(component, x, 4), fmiOK);
    } else {
      setReal(w, r.stored);
    }
    const fmiValueReference &read = nan ? x0 : w;
    fmiInteger i = -1;
    fmiBoolean b = 9;
    EXPECT_EQ(fmi().fmiGetInteger(component, &read, 1, &i), fmiOK);
    EXPECT_EQ(fmi().fmiGetBoolean(component, &read, 1, &b), fmiOK);
    EXPECT_EQ(i, r.asInteger) << r.stored;
    EXPECT_EQ(b, r.asBoolean) << r.stored;
  }
}

TEST_F(Ambrell, OnlyStatesAndInputsChangeAfterInitialisation) {
  ASSERT_TRUE(instantiate(true));
  ASSERT_EQ(initialize(), fmiOK);
  const double v = 0.25;
  for (fmiValueReference vr : {state(1), tau}) EXPECT_EQ(fmi().fmiSetReal(component, &vr, 1, &v), fmiOK);
  for (fmiValueReference vr : {parameter(0), derivative(0), output(0), auxiliary(0, 3)}) {
    fmihost::clearLog();
    EXPECT_EQ(fmi().fmiSetReal(component, &vr, 1, &v), fmiError);
    EXPECT_EQ(messages(), (std::vector<std::string>{"fmiSetReal: may not change #r" + std::to_string(vr) +
                                                    "# after initialization"}));
  }
  EXPECT_EQ(messages()[0].find("#r16777216#") == std::string::npos, true);
  const fmiValueReference p0 = parameter(0);
  const fmiInteger i = 1;
  fmihost::clearLog();
  EXPECT_EQ(fmi().fmiSetInteger(component, &p0, 1, &i), fmiError);
  EXPECT_EQ(messages()[0], "fmiSetInteger: may not change #i16777216# after initialization");
  // A refusal in the middle keeps the earlier values but not the level.
  const fmiValueReference pair[] = {state(0), parameter(1)};
  const double values[] = {0.125, 1.0};
  EXPECT_EQ(fmi().fmiSetReal(component, pair, 2, values), fmiError);
  EXPECT_EQ(getReal(state(0)), 0.125);
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(fmi().fmiSetReal(component, &p0, 1, &v), fmiOK);  // allowed again after termination
}

TEST_F(Ambrell, WrongCountsAreWarningsAndCopyTheCommonPart) {
  ASSERT_TRUE(instantiate(true));
  setReal(tau, 1.0);
  ASSERT_EQ(initialize(), fmiOK);
  fmihost::clearLog();
  std::vector<double> F(5, 99.0);
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F.data(), 5), fmiWarning);
  EXPECT_EQ(F[3], -10.0 / 12.0);
  EXPECT_EQ(F[4], 99.0);
  double x[3] = {1, 2, 3};
  EXPECT_EQ(fmi().fmiSetContinuousStates(component, x, 3), fmiWarning);
  EXPECT_EQ(fmi().fmiGetContinuousStates(component, F.data(), 2), fmiWarning);
  EXPECT_EQ(F[1], 2.0);
  double nominal[4];
  EXPECT_EQ(fmi().fmiGetNominalContinuousStates(component, nominal, 4), fmiOK);
  for (double n : nominal) EXPECT_EQ(n, 1.0);
  fmiValueReference vrs[4];
  EXPECT_EQ(fmi().fmiGetStateValueReferences(component, vrs, 4), fmiOK);
  EXPECT_EQ(vrs[3], state(3));
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, nullptr, 0), fmiOK);
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, F.data(), 1), fmiWarning);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "fmiGetDerivatives: argument nx = 5 is incorrect, should be 4",
                            "fmiSetContinuousStates: argument nx = 3 is incorrect, should be 4",
                            "fmiGetContinuousStates: argument nx = 2 is incorrect, should be 4",
                            "fmiGetEventIndicators: argument ni = 1 is incorrect, should be 0"}));
}

TEST_F(Ambrell, NaNStatesPassThroughWithoutHarm) {
  ASSERT_TRUE(instantiate());
  ASSERT_EQ(initialize(), fmiOK);
  const double x[4] = {NAN, INFINITY, -1e308, 0};
  ASSERT_EQ(fmi().fmiSetContinuousStates(component, x, 4), fmiOK);
  std::vector<double> F(4);
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F.data(), 4), fmiOK);
  EXPECT_TRUE(std::isnan(F[1]));
}

// Mechanical energy of the inertias and the spring, from the states and the
// default parameters.
double mechanicalEnergy(std::span<const double> x) {
  const double J1 = 0.1, J2 = 2, J3 = 2, ratio = 10, c = 1e4;
  const double springAngle = x[0] + x[2];
  return 0.5 * (J2 + J1 * ratio * ratio) * x[3] * x[3] + 0.5 * J3 * x[1] * x[1] +
         0.5 * c * springAngle * springAngle;
}

TEST_F(Ambrell, FreeRunLosesEnergyOnlyThroughTheDamper) {
  ASSERT_TRUE(instantiate());
  setReal(auxiliary(2, 17), 0.001);  // spring.phi_rel: the initial equations set X[0] from it
  fmihost::SimulationOptions options;
  options.stopTime = 1;
  options.relativeTolerance = 1e-10;
  options.absoluteTolerance = 1e-12;
  options.outputs = {auxiliary(3, 27)};  // damper.lossPower
  std::vector<double> times, energies, losses;
  const auto result = fmihost::simulate(fmi(), component, 4, 0, options, [&](const fmihost::StepView &step) {
    times.push_back(step.time);
    energies.push_back(mechanicalEnergy(step.states));
    losses.push_back(step.outputs[0]);
  });
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.endTime, 1.0);
  ASSERT_GT(times.size(), 50u);
  EXPECT_DOUBLE_EQ(energies[0], 0.5 * 1e4 * 1e-6);
  double dissipated = 0;
  for (size_t k = 1; k < times.size(); ++k) {
    EXPECT_LE(energies[k], energies[k - 1] + 1e-12) << times[k];
    dissipated += 0.5 * (losses[k] + losses[k - 1]) * (times[k] - times[k - 1]);
  }
  EXPECT_LT(energies.back(), 0.95 * energies.front());
  EXPECT_NEAR(energies.front() - energies.back(), dissipated, 1e-3 * energies.front());
}

TEST(AmbrellCopies, TwoCopiesKeepTheirOwnInstancesAndState) {
  const fs::path folder = fs::temp_directory_path() / ("ambrell-copies-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path first = folder / "first.so", second = folder / "second.so";
  fs::copy_file(AMBRELL_LIBRARY, first, fs::copy_options::overwrite_existing);
  fs::copy_file(AMBRELL_LIBRARY, second, fs::copy_options::overwrite_existing);
  fmihost::ModelLibrary a, b;
  ASSERT_TRUE(a.load(first, "Ambrell")) << a.error();
  ASSERT_TRUE(b.load(second, "Ambrell")) << b.error();
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(AMBRELL_FMU));
  const std::string guid = fmu.description().guid;
  fmihost::Instance ia(a.fmi(), "a", guid, false), ib(b.fmi(), "b", guid, false);
  ASSERT_TRUE(ia);
  ASSERT_TRUE(ib);
  fmiEventInfo info{};
  const double torques[] = {1.0, -3.0};
  const fmihost::FmiFunctions *libraries[] = {&a.fmi(), &b.fmi()};
  const fmiComponent components[] = {ia.get(), ib.get()};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(libraries[k]->fmiSetReal(components[k], &tau, 1, &torques[k]), fmiOK);
    ASSERT_EQ(libraries[k]->fmiInitialize(components[k], fmiFalse, 0, &info), fmiOK);
  }
  for (int k = 0; k < 2; ++k) {
    double F[4];
    ASSERT_EQ(libraries[k]->fmiGetDerivatives(components[k], F, 4), fmiOK);
    EXPECT_DOUBLE_EQ(F[3], -10.0 * torques[k] / 12.0);
  }
  ia.free();
  ib.free();
  a.unload();
  b.unload();
  fs::remove_all(folder);
}

}  // namespace
