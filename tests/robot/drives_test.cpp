// The robot's drives and path planner through the FMI exports: the path's
// switching times reported as time events, the references between and at
// events, the drives' steady state at the start, and the structural errors of
// their equations.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace {

constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }
constexpr fmiValueReference derivative(unsigned i) { return 0x23000000u + i; }
// An auxiliary computed up to `level` before it is read.
constexpr fmiValueReference auxiliary(unsigned i, unsigned level = 2) {
  return (level << 28) | 0x06000000u | i;
}

// Path planner cells.
constexpr unsigned pathSpeed = 2570, pathPosition = 2569, sdMax = 2543, sddMax = 2544;
constexpr unsigned endTime = 2508, noCruise = 2561, turnTime = 2562, accelerationEnd = 2563,
                   decelerationStart = 2564, positionAtEnd = 2567, positionAtEndWithCruise = 2568;
constexpr unsigned startAngle = 2508, pathLength = 2532;  // + axis number
// Position and speed references of axis n (1-based).
constexpr unsigned positionReference(unsigned n) { return 3618 + 5 * (n - 1); }
constexpr unsigned speedReference(unsigned n) { return 3619 + 5 * (n - 1); }

class RobotDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  void instantiate(bool logging = false) {
    component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(), fmihost::callbacks(),
                                          logging ? fmiTrue : fmiFalse);
    ASSERT_NE(component, nullptr);
  }
  void setReal(fmiValueReference vr, double value) {
    EXPECT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK) << std::hex << vr;
  }
  double getReal(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << std::hex << vr;
    return value;
  }
  double w(unsigned i) { return getReal(auxiliary(i)); }
  fmiStatus initializeAt(double t) {
    EXPECT_EQ(fmi().fmiSetTime(component, t), fmiOK);
    return fmi().fmiInitialize(component, fmiFalse, 0, &events);
  }
  // Moves on to `t` as an integrator would, without an event.
  void stepTo(double t) {
    ASSERT_EQ(fmi().fmiSetTime(component, t), fmiOK);
    std::vector<double> derivatives(36);
    ASSERT_EQ(fmi().fmiGetDerivatives(component, derivatives.data(), derivatives.size()), fmiOK);
  }
  void eventUpdate() { ASSERT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &events), fmiOK); }

  // The start angles of every axis as end angles: the planner has no move.
  void withoutMove() {
    for (unsigned i = 0; i < 6; ++i) setReal(parameter(9 + i), -10.0 * i);
    for (unsigned i = 0; i < 6; ++i) setReal(parameter(3 + i), -10.0 * i);
  }

  // References of every axis follow the path: speed * p_deltaq, position *
  // p_deltaq + start angle.
  void expectReferencesFollowThePath(double speed, double position) {
    for (unsigned n = 1; n <= 6; ++n) {
      const double length = w(pathLength + n);
      EXPECT_DOUBLE_EQ(w(speedReference(n)), speed * length) << "axis " << n;
      EXPECT_DOUBLE_EQ(w(positionReference(n)), position * length + w(startAngle + n)) << "axis " << n;
    }
  }
  void release() {
    fmi().fmiTerminate(component);
    fmi().fmiFreeModelInstance(component);
    component = nullptr;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
  fmiEventInfo events{};
};

TEST_F(RobotDrives, StartAtZeroBooksTheEndOfTheAcceleration) {
  instantiate();
  ASSERT_EQ(initializeAt(0), fmiOK);
  ASSERT_EQ(w(noCruise), 0) << "the default move has a phase of constant speed";
  EXPECT_TRUE(events.upcomingTimeEvent);
  EXPECT_EQ(events.nextEventTime, w(accelerationEnd));
  EXPECT_EQ(w(pathSpeed), 0);
  EXPECT_EQ(w(pathPosition), 0);
  expectReferencesFollowThePath(0, 0);
}

TEST_F(RobotDrives, BeforeThePathStartsReferencesRestAtTheStartAngles) {
  instantiate();
  ASSERT_EQ(initializeAt(-0.25), fmiOK);
  EXPECT_TRUE(events.upcomingTimeEvent);
  EXPECT_EQ(events.nextEventTime, 0.0);
  EXPECT_EQ(w(pathSpeed), 0);
  EXPECT_EQ(w(pathPosition), 0);
  for (unsigned n = 1; n <= 6; ++n) {
    EXPECT_EQ(w(speedReference(n)), 0) << "axis " << n;
    EXPECT_EQ(w(positionReference(n)), w(startAngle + n)) << "axis " << n;
  }
}

// Between events the phase flags keep their values: past the end of the
// acceleration the speed still grows until the time event is handled.
TEST_F(RobotDrives, PhaseSwitchesOnlyAtItsTimeEvent) {
  instantiate();
  ASSERT_EQ(initializeAt(0), fmiOK);
  const double T = w(accelerationEnd), sdd = w(sddMax), sd = w(sdMax);
  ASSERT_GT(T, 0);

  stepTo(0.5 * T);
  EXPECT_DOUBLE_EQ(w(pathSpeed), sdd * 0.5 * T);
  stepTo(T * 1.01);
  EXPECT_DOUBLE_EQ(w(pathSpeed), sdd * T * 1.01) << "no event yet: still accelerating";
  EXPECT_DOUBLE_EQ(w(pathPosition), 0.5 * sdd * T * 1.01 * T * 1.01);

  stepTo(T);
  eventUpdate();
  EXPECT_EQ(w(pathSpeed), sd);
  EXPECT_TRUE(events.upcomingTimeEvent);
  EXPECT_EQ(events.nextEventTime, w(decelerationStart));
  expectReferencesFollowThePath(sd, w(pathPosition));
}

// A switching time within (|time| + timeEventScale) * 4e-14 above the time
// counts as reached and is not booked.
TEST_F(RobotDrives, SwitchingTimeWithinTheToleranceCountsAsReached) {
  instantiate();
  ASSERT_EQ(initializeAt(0), fmiOK);
  const double T = w(accelerationEnd);
  stepTo(T - T * 1e-14);
  eventUpdate();
  EXPECT_EQ(w(pathSpeed), w(sdMax));
  EXPECT_EQ(events.nextEventTime, w(decelerationStart));
}

TEST_F(RobotDrives, AfterTheEndTheReferencesHoldTheEndOfTheMove) {
  struct Case {
    const char *name;
    bool shortMove;  // no phase of constant speed
  };
  for (const Case c : {Case{"with constant speed", false}, Case{"without constant speed", true}}) {
    SCOPED_TRACE(c.name);
    instantiate();
    // A short move of axis 1 alone leaves no room for cruising.
    if (c.shortMove) {
      for (unsigned i = 0; i < 6; ++i) setReal(parameter(9 + i), i == 0 ? 1.0 : 0.0);
      for (unsigned i = 0; i < 6; ++i) setReal(parameter(3 + i), 0.0);
    }
    ASSERT_EQ(initializeAt(0), fmiOK);
    ASSERT_EQ(w(noCruise), c.shortMove ? 1 : 0);
    const double end = w(endTime);
    release();

    instantiate();
    if (c.shortMove) {
      for (unsigned i = 0; i < 6; ++i) setReal(parameter(9 + i), i == 0 ? 1.0 : 0.0);
      for (unsigned i = 0; i < 6; ++i) setReal(parameter(3 + i), 0.0);
    }
    // Before the end-of-path test at end + DP[2] (0.5) ends the run.
    const double t0 = end + 0.25;
    ASSERT_EQ(initializeAt(t0), fmiOK);
    EXPECT_EQ(w(pathSpeed), 0);
    EXPECT_EQ(w(pathPosition), w(c.shortMove ? positionAtEnd : positionAtEndWithCruise));
    EXPECT_NEAR(w(pathPosition), 1.0, 1e-9) << "the whole path";
    for (unsigned n = 1; n <= 6; ++n) {
      EXPECT_EQ(w(speedReference(n)), 0) << "axis " << n;
      EXPECT_NEAR(w(positionReference(n)), w(startAngle + 6 + n), 1e-9) << "the end angle of axis " << n;
    }
    if (events.upcomingTimeEvent) {
      EXPECT_GT(events.nextEventTime, t0) << "no path time event";
    }
    release();
  }
}

TEST_F(RobotDrives, WithoutAMoveNoPathTimeEventIsBooked) {
  instantiate();
  withoutMove();
  ASSERT_EQ(initializeAt(-1), fmiOK);
  EXPECT_EQ(w(turnTime), 0);
  EXPECT_EQ(w(pathSpeed), 0);
  EXPECT_EQ(w(pathPosition), 0);
  if (events.upcomingTimeEvent) {
    EXPECT_GT(events.nextEventTime, 0) << "time 0 is not booked";
  }
  for (unsigned n = 1; n <= 6; ++n) {
    EXPECT_EQ(w(speedReference(n)), 0) << "axis " << n;
    EXPECT_EQ(w(positionReference(n)), w(startAngle + n)) << "axis " << n;
  }
}

// Motor current, capacitor voltage: F indices of the six axes.
constexpr unsigned currentDerivatives[6] = {14, 19, 24, 27, 30, 33};
constexpr unsigned voltageDerivatives[6] = {15, 20, 25, 28, 31, 34};

// Solved backwards at the start, the drives are in steady state: the level-2
// equations give no change of any motor current or capacitor voltage.
TEST_F(RobotDrives, DrivesStartInSteadyState) {
  for (double t0 : {0.0, -0.5}) {
    SCOPED_TRACE(t0);
    instantiate();
    ASSERT_EQ(initializeAt(t0), fmiOK);
    for (unsigned a = 0; a < 6; ++a) {
      // A drive out of balance changes by volts over La.L (about 0.05) or
      // C.C (about 1e-6); rounding leaves far less.
      const double tolerance = 1e-6 * (1 + std::fabs(getReal(state(voltageDerivatives[a]))));
      EXPECT_NEAR(getReal(derivative(currentDerivatives[a])), 0, tolerance) << "der(La.i) of axis " << a + 1;
      EXPECT_NEAR(getReal(derivative(voltageDerivatives[a])), 0, tolerance) << "der(C.v) of axis " << a + 1;
    }
    release();
  }
}

// With every prescribed acceleration 0 (the defaults) each motor current is
// the torque that the gear side puts on the motor over emf.k, and each spring
// carries the elastic stage's torque.
TEST_F(RobotDrives, AtRestTheMotorsCarryTheGearTorques) {
  struct Axis {
    unsigned block, current;
    int deflection, parameters;  // -1: no elastic stage
  };
  const Axis axes[] = {{2585, 14, 12, 270}, {2763, 19, 17, 318}, {2941, 24, 22, 366},
                       {3119, 27, -1, -1},  {3285, 30, -1, -1},  {3451, 33, -1, -1}};
  instantiate();
  ASSERT_EQ(initializeAt(0), fmiOK);
  int loaded = 0;  // axes whose gear carries a torque (gravity)
  for (const Axis &a : axes) {
    SCOPED_TRACE(a.block);
    const bool elastic = a.deflection >= 0;
    const unsigned motor = a.block + (elastic ? 0 : -15);
    const double gearSide = w(a.block + 3), emfK = w(motor + 77);
    loaded += gearSide != 0;
    EXPECT_DOUBLE_EQ(getReal(state(a.current)), gearSide / emfK);
    if (elastic) {
      const double c = w(a.block + 19), tauC = -w(a.block + 16);
      EXPECT_DOUBLE_EQ(getReal(state(a.deflection)), getReal(parameter(a.parameters + 8)) + tauC / c);
    }
  }
  EXPECT_GT(loaded, 0);
}

// At the start the references are the joint angles at rest, so each
// controller sees only the deflection of its elastic stage, and with the unit
// converter gains and equal bridge resistors its current reference is the
// motor current itself.
TEST_F(RobotDrives, ControllersAtTheStartAskForTheMotorCurrent) {
  struct Axis {
    unsigned block, current, pi, leading;
    int deflection;  // -1: no elastic stage
  };
  const Axis axes[] = {{2585, 14, 16, 27, 12}, {2763, 19, 21, 30, 17}, {2941, 24, 26, 33, 22},
                       {3119, 27, 29, 36, -1}, {3285, 30, 32, 39, -1}, {3451, 33, 35, 42, -1}};
  instantiate();
  ASSERT_EQ(initializeAt(0), fmiOK);
  for (const Axis &a : axes) {
    SCOPED_TRACE(a.block);
    const bool elastic = a.deflection >= 0;
    const double current = getReal(state(a.current));
    // The axis's control-bus entries follow its path references.
    const unsigned axis = static_cast<unsigned>(&a - axes);
    const double currentRef = w(3621 + 5 * axis);
    EXPECT_NEAR(currentRef, current, 1e-12 * (1 + std::fabs(current)));
    const double kp = getReal(parameter(a.leading)), Ts = getReal(parameter(a.leading + 2));
    const double deflection = elastic ? getReal(state(a.deflection)) : 0.0;
    EXPECT_NEAR(getReal(derivative(a.pi)), kp * deflection / Ts, 1e-12) << "der(PI.x)";
  }
}

// Structural errors of the drive equations end the initialisation with the
// texts of the equation that failed.
struct DriveFault {
  const char *what;
  std::vector<std::pair<unsigned, double>> parameters;
  const char *message;
  friend void PrintTo(const DriveFault &f, std::ostream *os) { *os << f.what; }
};

class RobotDriveFaults : public RobotDrives, public ::testing::WithParamInterface<DriveFault> {};

TEST_P(RobotDriveFaults, EndTheEvaluationNamingTheEquation) {
  instantiate(true);
  for (const auto &[index, value] : GetParam().parameters) setReal(parameter(index), value);
  EXPECT_EQ(initializeAt(0), fmiError);
  EXPECT_TRUE(fmihost::logContains(GetParam().message)) << GetParam().message;
}

INSTANTIATE_TEST_SUITE_P(
    Drives, RobotDriveFaults,
    ::testing::Values(
        DriveFault{"PI.T of axis 2",
                   {{32, 0}},
                   "division by zero: (fullRobot.axis2.controller.PI.u) / (fullRobot.axis2.controller.PI.T)"},
        DriveFault{"Rd3 and Rd4 of axis 2",
                   {{318 + 32, 0}, {318 + 35, 0}},
                   "Scalar system is always singular for fullRobot.axis2.motor.Rd4.i = "
                   "(fullRobot.axis2.motor.hall2.p.v)/"
                   "(fullRobot.axis2.motor.Rd3.R_actual+fullRobot.axis2.motor.Rd4.R_actual)"},
        DriveFault{"Rp1 and Rp2 of axis 5",
                   {{458 + 24, 0}, {458 + 27, 0}},
                   "Scalar system is always singular for fullRobot.axis5.motor.Rp1.i = "
                   "( -fullRobot.axis5.motor.power.v2)/"
                   "(fullRobot.axis5.motor.Rp1.R_actual+fullRobot.axis5.motor.Rp2.R_actual)"},
        DriveFault{
            "emf.k of axis 4",
            {{414, 0}},
            "division by zero: (fullRobot.axis4.motor.emf.flange.tau) / (fullRobot.axis4.motor.emf.k)"},
        DriveFault{"convert2.k of axis 6",
                   {{502 + 9 + 28, 0}},
                   "division by zero: (fullRobot.axis6.motor.Vs.p.v) / (fullRobot.axis6.motor.convert2.k)"},
        DriveFault{"PI.k of axis 1",
                   {{28, 0}},
                   "division by zero: (fullRobot.axis1.controller.PI.k*fullRobot.axis1.controller.PI.u-"
                   "fullRobot.controlBus.axisControlBus1.current_ref) / (fullRobot.axis1.controller.PI.k)"},
        DriveFault{"spring c of axis 3",
                   {{366 + 46, 0}},
                   "division by zero: (fullRobot.axis3.gear.spring.tau_c+fullRobot.axis3.gear.spring.c*"
                   "fullRobot.axis3.gear.spring.phi_rel0) / (fullRobot.axis3.gear.spring.c)"},
        DriveFault{"Rd1 of axis 2",
                   {{318 + 20, 0}},
                   "division by zero: (fullRobot.axis2.motor.Rd1.v) / (fullRobot.axis2.motor.Rd1.R_actual)"},
        // Only the level-2 circuit divides by these.
        DriveFault{"Rd2 of axis 3",
                   {{366 + 17, 0}},
                   "Scalar system is always singular for fullRobot.axis3.motor.Vs.p.i = "
                   "( -fullRobot.axis3.motor.Rd2.v)/(fullRobot.axis3.motor.Rd2.R_actual)"},
        DriveFault{"Ri of axis 6",
                   {{502 + 21, 0}},
                   "Scalar system is always singular for fullRobot.axis6.motor.C.i = "
                   "( -fullRobot.axis6.motor.diff.v2)/( -fullRobot.axis6.motor.Ri.R_actual)"},
        DriveFault{"Rp2 of axis 4",
                   {{414 + 27, 0}},
                   "Scalar system is always singular for fullRobot.axis4.motor.Rp1.i = "
                   "( -fullRobot.axis4.motor.C.v)/( -fullRobot.axis4.motor.Rp2.R_actual)"}),
    [](const auto &info) {
      std::string name = info.param.what;
      for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace

namespace {

// Over the default experiment the host meets the path's switching times as
// time events, in order, then the end-of-path event that ends the run; the
// controllers bring every joint to its end angle.
TEST(RobotDrivesRun, PathSwitchingTimesAreTheRunsTimeEvents) {
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
  fmihost::Instance instance(fmu.fmi(), "robot", fmu.description().guid, fmiFalse);
  ASSERT_TRUE(instance);
  fmihost::SimulationOptions options;
  options.stopTime = 2;
  options.relativeTolerance = 1e-6;
  options.absoluteTolerance = 1e-8;
  for (unsigned i = 0; i < 6; ++i) options.outputs.push_back(0x14000000u + i);
  std::vector<double> lastOutputs(6, NAN);
  const fmihost::SimulationResult result = fmihost::simulate(
      fmu.fmi(), instance.get(), 36, 98, options,
      [&](const fmihost::StepView &step) { lastOutputs.assign(step.outputs.begin(), step.outputs.end()); });
  ASSERT_TRUE(result.ok) << result.error;

  auto w = [&](unsigned i) {
    const fmiValueReference vr = auxiliary(i);
    double value = NAN;
    EXPECT_EQ(fmu.fmi().fmiGetReal(instance.get(), &vr, 1, &value), fmiOK);
    return value;
  };
  const std::vector<double> expected = {w(accelerationEnd), w(decelerationStart), w(endTime),
                                        w(endTime) + 0.5};
  ASSERT_GE(result.timeEvents.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(result.timeEvents[i], expected[i], 1e-12) << i;
  // Half a second after the end of the path the joints have settled within a
  // few milliradians; an elastic stage that did not stretch would leave
  // axes 1 to 3 a tenth of a radian and more away.
  for (unsigned n = 1; n <= 6; ++n)
    EXPECT_NEAR(lastOutputs[n - 1], w(startAngle + 6 + n), 5e-3) << "axis " << n;
}

}  // namespace
