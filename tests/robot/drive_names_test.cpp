// The six drives' described parameters checked against the physics of the
// parts they name, through the packed FMU: a resistor's loss power is R i^2,
// the emf turns the motor speed into k times it, the gear multiplies the
// joint speed by its ratio, the spring carries c (phi_rel - phi_rel0), the
// controller sums its inputs with the weights of add3, the start
// acceleration and the rotor inertia set the torque the motor must give.
// Every variable is found by its described name; each case is a new
// instance initialised from the library's defaults, alone: the library keeps
// one model state, so no two cases are alive at once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace {

constexpr int stateCount = 36, indicatorCount = 98;
constexpr unsigned indexOf(fmiValueReference vr) { return vr & 0xFFFFFFu; }

std::string axisName(int axis, const std::string &quantity) {
  return "fullRobot.axis" + std::to_string(axis) + "." + quantity;
}

bool elastic(int axis) { return axis <= 3; }

using Changes = std::map<std::string, double>;

class DriveNames : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    findJointSpeeds();
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  const fmihost::ScalarVariable &variable(const std::string &name) const {
    const fmihost::ScalarVariable *v = fmu.description().find(name);
    if (!v)
      throw std::runtime_error("not described: " + name);
    return *v;
  }
  fmiValueReference vr(const std::string &name) const {
    return variable(name).valueReference;
  }
  unsigned state(const std::string &name) const { return indexOf(vr(name)); }
  // The default of a described parameter, as the description gives it.
  double start(const std::string &name) const {
    return std::stod(variable(name).start);
  }

  // One initialised instance with `changes` set before fmiInitialize.
  class Case {
  public:
    Case(const DriveNames &test, const Changes &changes, double time = 0)
        : test_(test),
          instance_(test.fmi(), "drive", test.fmu.description().guid, false) {
      for (const auto &[name, value] : changes)
        set(name, value);
      EXPECT_EQ(fmi().fmiSetTime(c(), time), fmiOK);
      fmiEventInfo info{};
      EXPECT_EQ(fmi().fmiInitialize(c(), fmiFalse, 0, &info), fmiOK);
      x = states();
    }
    double get(const std::string &name) {
      const fmiValueReference r = test_.vr(name);
      double value = NAN;
      EXPECT_EQ(fmi().fmiGetReal(c(), &r, 1, &value), fmiOK) << name;
      return value;
    }
    std::vector<double> states() {
      std::vector<double> s(stateCount);
      EXPECT_EQ(fmi().fmiGetContinuousStates(c(), s.data(), s.size()), fmiOK);
      return s;
    }
    void setStates(const std::vector<double> &s) {
      EXPECT_EQ(fmi().fmiSetContinuousStates(c(), s.data(), s.size()), fmiOK);
    }
    std::vector<double> derivatives() {
      std::vector<double> f(stateCount);
      EXPECT_EQ(fmi().fmiGetDerivatives(c(), f.data(), f.size()), fmiOK);
      return f;
    }
    std::vector<double> indicators() {
      std::vector<double> z(indicatorCount);
      EXPECT_EQ(fmi().fmiGetEventIndicators(c(), z.data(), z.size()), fmiOK);
      return z;
    }
    // The derivative `of` at the states x, and how much it changes when
    // state `by` moves by `step`.
    double derivative(unsigned of) {
      setStates(x);
      return derivatives()[of];
    }
    double change(unsigned of, unsigned by, double step) {
      const double before = derivative(of);
      std::vector<double> moved = x;
      moved[by] += step;
      setStates(moved);
      const double after = derivatives()[of];
      setStates(x);
      return after - before;
    }
    // At `time` with the states `s`, after the event iteration there.
    void moveTo(double time, const std::vector<double> &s) {
      EXPECT_EQ(fmi().fmiSetTime(c(), time), fmiOK);
      x = s;
      setStates(x);
      fmiEventInfo info{};
      for (int i = 0; i < 20 && !info.iterationConverged; ++i)
        ASSERT_EQ(fmi().fmiEventUpdate(c(), fmiFalse, &info), fmiOK);
    }
    std::vector<double> x; // the states derivative() and change() start from

  private:
    const fmihost::FmiFunctions &fmi() const { return test_.fmi(); }
    fmiComponent c() const { return instance_.get(); }
    void set(const std::string &name, double value) {
      const fmiValueReference r = test_.vr(name);
      EXPECT_EQ(fmi().fmiSetReal(c(), &r, 1, &value), fmiOK) << name;
    }
    const DriveNames &test_;
    fmihost::Instance instance_;
  };

  // Joint N's speed is the derivative of its angle fullRobot.mechanics.rN.phi:
  // with every state given a value of its own, it is the one state equal to
  // that derivative.
  void findJointSpeeds() {
    Case c(*this, {});
    for (size_t j = 0; j < c.x.size(); ++j)
      c.x[j] += 1e-3 * double(j + 1);
    c.setStates(c.x);
    const std::vector<double> f = c.derivatives();
    for (int axis = 1; axis <= 6; ++axis) {
      const double speed = f[state(angle(axis))];
      for (size_t j = 0; j < c.x.size(); ++j)
        if (c.x[j] == speed)
          jointSpeeds[axis] = j;
      ASSERT_TRUE(jointSpeeds.count(axis))
          << "no speed state of joint " << axis;
    }
  }
  static std::string angle(int axis) {
    return "fullRobot.mechanics.r" + std::to_string(axis) + ".phi";
  }
  unsigned jointSpeed(int axis) const { return jointSpeeds.at(axis); }

  // The states of the default run at `time`.
  std::vector<double> defaultRunAt(double time) {
    fmihost::Instance instance(fmi(), "default", fmu.description().guid, false);
    fmihost::SimulationOptions options;
    options.stopTime = time;
    const fmihost::SimulationResult r = fmihost::simulate(
        fmi(), instance.get(), stateCount, indicatorCount, options);
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<double> s(stateCount);
    fmi().fmiGetContinuousStates(instance.get(), s.data(), s.size());
    fmi().fmiTerminate(instance.get());
    return s;
  }

  fmihost::Fmu fmu;
  std::map<int, unsigned> jointSpeeds; // axis: index of its joint's speed state
};

void expectRelative(double actual, double expected, double tolerance,
                    const std::string &what) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

// Each resistor set to a value of its own, so that two names swapped would
// show; the hall sensor's gain and the motor constants changed as well. The
// loss powers follow from the circuit's states and currents: Ra carries La.i;
// Rp2 sees C.v and Rp1 carries its current; Rd3 and Rd4 divide the hall
// voltage convert1.k La.i; Ri carries C.i = C.C der(C.v), C.C = 0.004 D/w;
// Rd1 and Rd2 carry the source current, diff.i2 + C.i by the difference
// amplifier's node. Which resistor of a pair is which shows in the
// amplifier's gain on the hall voltage: Rd3 and Rd4 divide it to Rd4 /
// (Rd3 + Rd4) at the non-inverting input, whose gain is 1 + Rd1 / Rd2 with
// Rd2 at the input and Rd1 in the feedback; the output drives C.i through Ri
// into C, so der(C.v) moves with La.i by convert1.k Rd4 / (Rd3 + Rd4)
// (1 + Rd1 / Rd2) / (Ri C.C).
TEST_F(DriveNames, LossPowersFollowTheResistancesAndTheHallGain) {
  const Changes circuit = {
      {"motor.Ra.R", 310}, {"motor.Rd2.R", 120}, {"motor.Rd1.R", 85},
      {"motor.Ri.R", 13},  {"motor.Rp1.R", 170}, {"motor.Rp2.R", 65},
      {"motor.Rd4.R", 95}, {"motor.Rd3.R", 115}, {"motor.convert1.k", 1.4},
      {"motor.D", 0.7},    {"motor.w", 5000}};
  for (int axis = 1; axis <= 6; ++axis) {
    Changes changes;
    for (const auto &[quantity, value] : circuit)
      changes[axisName(axis, quantity)] = value;
    Case c(*this, changes);
    auto p = [&](const char *quantity) { return circuit.at(quantity); };
    auto loss = [&](const std::string &resistor) {
      return c.get(axisName(axis, "motor." + resistor + ".LossPower"));
    };
    const unsigned current = state(axisName(axis, "motor.La.i")),
                   voltage = state(axisName(axis, "motor.C.v"));
    // At the start, then with a current and a capacitor voltage of their own.
    for (int at = 0; at < 2; ++at) {
      if (at == 1)
        c.x[current] = 0.7, c.x[voltage] = 2.5;
      const double i = c.x[current], v = c.x[voltage];
      const std::string where = "axis " + std::to_string(axis) +
                                (at ? " at a set state" : " at the start");
      const double capacitorCurrent =
          0.004 * p("motor.D") / p("motor.w") * c.derivative(voltage);
      const double hallCurrent =
          p("motor.convert1.k") * i / (p("motor.Rd3.R") + p("motor.Rd4.R"));
      const double sourceCurrent =
          c.get(axisName(axis, "motor.diff.i2")) + capacitorCurrent;
      const double rp = v / p("motor.Rp2.R");
      const struct {
        const char *resistor;
        double current;
      } expected[] = {{"Ra", i},
                      {"Rp2", rp},
                      {"Rp1", rp},
                      {"Rd3", hallCurrent},
                      {"Rd4", hallCurrent},
                      {"Ri", capacitorCurrent},
                      {"Rd1", sourceCurrent},
                      {"Rd2", sourceCurrent}};
      for (const auto &e : expected) {
        const double R = p((std::string("motor.") + e.resistor + ".R").c_str());
        expectRelative(loss(e.resistor), R * e.current * e.current, 1e-12,
                       where + " " + e.resistor);
      }
      const double capacitance = 0.004 * p("motor.D") / p("motor.w");
      expectRelative(c.change(voltage, current, 0.1) / 0.1,
                     p("motor.convert1.k") * p("motor.Rd4.R") / (p("motor.Rd3.R") + p("motor.Rd4.R")) *
                         (1 + p("motor.Rd1.R") / p("motor.Rd2.R")) / (p("motor.Ri.R") * capacitance),
                     1e-9, where + " amplifier gain");
      if (at == 0 && axis >= 2 && axis <= 5) {
        EXPECT_GT(std::fabs(i), 0.1)
            << where << ": the arm's weight needs a current";
      }
    }
  }
}

// der(La.i) = (power.v2 - Ra.R La.i - emf.k w_motor) / La.L, La.L = 250/(2 D
// w), with power.v2 fixed by C.v: moving the motor speed alone moves der(La.i)
// by -k/La.L per rad/s. The motor speed is gear.i times the joint speed, less
// the elastic stage's relative speed on axes 1 to 3.
TEST_F(DriveNames, EmfAndGearTurnTheJointSpeedIntoTheInductorVoltage) {
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string k = axisName(axis, "motor.emf.k"),
                      D = axisName(axis, "motor.D"),
                      w = axisName(axis, "motor.w"),
                      ratio = axisName(axis, "gear.i");
    const Changes changes = {{k, 1.3 * start(k)},
                             {D, 0.9 * start(D)},
                             {w, 1.2 * start(w)},
                             {ratio, 1.1 * start(ratio)}};
    Case c(*this, changes);
    const double L = 250 / (2 * changes.at(D) * changes.at(w)),
                 perMotorSpeed = -changes.at(k) / L;
    const unsigned current = state(axisName(axis, "motor.La.i"));
    const std::string where = "axis " + std::to_string(axis);
    expectRelative(c.change(current, jointSpeed(axis), 1.0),
                   perMotorSpeed * changes.at(ratio), 1e-9,
                   where + ", joint speed");
    if (elastic(axis)) {
      expectRelative(
          c.change(current, state(axisName(axis, "gear.spring.w_rel")), 1.0),
          -perMotorSpeed, 1e-9,
          where + ", relative speed of the elastic stage");
    }
  }
}

// At rest the elastic stage passes the torque that holds the arm, whatever
// its stiffness: c (phi_rel - phi_rel0) stays when c doubles and phi_rel0
// moves; its damper's loss power is d w_rel^2.
TEST_F(DriveNames, ElasticStageCarriesSpringAndDamperTorques) {
  for (int axis = 1; axis <= 3; ++axis) {
    const std::string c = axisName(axis, "gear.spring.c"),
                      phi0 = axisName(axis, "gear.spring.phi_rel0"),
                      d = axisName(axis, "gear.spring.d"),
                      accelerating = axisName(axis, "const.k");
    const unsigned phi = state(axisName(axis, "gear.spring.phi_rel")),
                   wRel = state(axisName(axis, "gear.spring.w_rel"));
    const std::string where = "axis " + std::to_string(axis);
    // Accelerating, so that axis 1, which carries no weight, has a torque too.
    const double reference =
        Case(*this, {{accelerating, -0.1}}).x[phi] * start(c);
    EXPECT_GT(std::fabs(reference), 1e-3) << where;
    const double stiffer = 2 * start(c), shifted = 0.01;
    const double deflection =
        Case(*this, {{accelerating, -0.1}, {c, stiffer}, {phi0, shifted}})
            .x[phi];
    expectRelative(stiffer * (deflection - shifted), reference, 1e-12,
                   where + ", spring torque");

    const double damping = 1.7 * start(d);
    Case damped(*this, {{d, damping}});
    damped.x[wRel] = 0.3;
    damped.derivative(wRel);
    expectRelative(damped.get(axisName(axis, "gear.spring.lossPower")),
                   damping * 0.3 * 0.3, 1e-12, where + ", damper loss power");
  }
}

// The initial equations hold the axis's acceleration at const.k, and the
// drive is solved for it: the joint's acceleration at the start is const.k,
// and a heavier rotor J + dJ needs the extra motor torque
// emf.k dLa.i = dJ gear.i const.k.
TEST_F(DriveNames, StartAccelerationAndRotorInertiaSetTheMotorTorque) {
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string a = axisName(axis, "const.k"),
                      J = axisName(axis, "motor.Jmotor.J");
    const unsigned current = state(axisName(axis, "motor.La.i")),
                   speed = jointSpeed(axis);
    const std::string where = "axis " + std::to_string(axis);
    const double acceleration = -0.1, heavier = 3 * start(J);
    double lightCurrent = 0;
    {
      Case light(*this, {{a, acceleration}});
      expectRelative(light.derivative(speed), acceleration, 1e-12,
                     where + ", joint acceleration");
      lightCurrent = light.x[current];
    }
    const double heavyCurrent =
        Case(*this, {{a, acceleration}, {J, heavier}}).x[current];
    expectRelative(
        start(axisName(axis, "motor.emf.k")) * (heavyCurrent - lightCurrent),
        (heavier - start(J)) * start(axisName(axis, "gear.i")) * acceleration,
        1e-9, where + ", rotor inertia");
  }
}

// The current reference PI.k (PI.x + PI.u) drives the source voltage
// convert2.k times it, and with it der(C.v): a change of PI.u shows as that
// of PI.x times the weight of its input. PI.u = k1 gear.i speed_ref +
// k2 (position term) + k3 w_motor; the speed reference is the acceleration
// reference times the time while the path accelerates from rest.
TEST_F(DriveNames, ControllerWeighsItsInputsAndDrivesTheSource) {
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string k1 = axisName(axis, "controller.add3.k1"),
                      k2 = axisName(axis, "controller.add3.k2"),
                      k3 = axisName(axis, "controller.add3.k3"),
                      convert = axisName(axis, "motor.convert2.k");
    const unsigned voltage = state(axisName(axis, "motor.C.v")),
                   pi = state(axisName(axis, "controller.PI.x"));
    const unsigned speed = jointSpeed(axis);
    // The motor angle moves by -1 with the stage's deflection (axes 1 to 3) or
    // by gear.i with the joint angle.
    const unsigned motorAngle =
        elastic(axis) ? state(axisName(axis, "gear.spring.phi_rel"))
                      : state(angle(axis));
    const double ratio = start(axisName(axis, "gear.i")),
                 perAngle = elastic(axis) ? -1 : ratio;
    const std::string where = "axis " + std::to_string(axis);

    double perPi = 0, positionGain = 0; // positionGain: k2 P.k
    std::vector<double> startStates;
    {
      Case defaults(*this, {});
      perPi = defaults.change(voltage, pi, 1.0);
      positionGain =
          -defaults.change(voltage, motorAngle, 1.0) / perAngle / perPi;
      startStates = defaults.x;
    }
    EXPECT_NE(perPi, 0) << where;
    EXPECT_GT(positionGain, 0) << where;
    {
      const double weight3 = -2.5, weight2 = 1.5, doubled = 2;
      Case weighted(*this, {{k3, weight3}, {k2, weight2}, {convert, doubled}});
      const double perPiDoubled = weighted.change(voltage, pi, 1.0);
      expectRelative(perPiDoubled, doubled * perPi, 1e-9,
                     where + ", convert2.k");
      expectRelative(weighted.change(voltage, speed, 1.0) / perPiDoubled,
                     weight3 * ratio, 1e-9, where + ", k3");
      expectRelative(-weighted.change(voltage, motorAngle, 1.0) / perAngle /
                         perPiDoubled,
                     weight2 * positionGain, 1e-9, where + ", k2");
    }
    const double t = 0.05, faster = 3;
    double accelerationRef = 0, slow = 0;
    {
      Case moving(*this, {});
      moving.moveTo(t, startStates);
      accelerationRef = moving.get("fullRobot.controlBus.axisControlBus" +
                                   std::to_string(axis) + ".acceleration_ref");
      slow = moving.derivative(voltage);
    }
    EXPECT_NE(accelerationRef, 0) << where;
    Case moving(*this, {{k1, faster}});
    moving.moveTo(t, startStates);
    expectRelative((moving.derivative(voltage) - slow) / perPi,
                   (faster - 1) * ratio * accelerationRef * t, 1e-9,
                   where + ", k1");
  }
}

// A bearing that slides backwards starts forwards once its speed w passes
// w_small, and one that slides forwards starts backwards below -w_small: the
// switching functions are w - w_small and w + w_small, at states of the
// default run where the bearings slide.
TEST_F(DriveNames, WSmallIsTheBearingsReversalSpeed) {
  const double times[] = {0.05, 0.1};
  std::vector<std::vector<double>> runStates;
  for (double t : times)
    runStates.push_back(defaultRunAt(t));
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string wSmall = axisName(axis, "gear.bearingFriction.w_small");
    const std::string where = "axis " + std::to_string(axis);
    bool sliding = false;
    for (size_t k = 0; k < std::size(times) && !sliding; ++k) {
      std::vector<double> before;
      {
        Case defaults(*this, {});
        defaults.moveTo(times[k], runStates[k]);
        before = defaults.indicators();
      }
      Case changed(*this, {{wSmall, 5}});
      changed.moveTo(times[k], runStates[k]);
      const double mode =
          changed.get(axisName(axis, "gear.bearingFriction.mode"));
      if (mode == 0)
        continue;
      sliding = true;
      const double w =
          elastic(axis) ? changed.get(axisName(axis, "gear.bearingFriction.w"))
                        : changed.x[jointSpeed(axis)];
      const double switching = mode < 0 ? w - 5 : w + 5;
      const std::vector<double> after = changed.indicators();
      int moved = 0;
      for (int j = 0; j < indicatorCount; ++j) {
        if (before[j] == after[j])
          continue;
        ++moved;
        EXPECT_NEAR(after[j], switching, 1e-9 * std::fabs(switching))
            << where << ", indicator " << j;
      }
      EXPECT_GT(moved, 0) << where;
    }
    EXPECT_TRUE(sliding) << where << " does not slide in the default run";
  }
}

} // namespace
