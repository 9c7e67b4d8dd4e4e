// Velkoran's mechanics and path-planner parameters under the names its packed
// description gives them, held against physics written out here: a mass
// weighs on the base by its weight, a centre of mass turns the base's moment
// by the weight's lever, a shape offset moves the shape through its body's
// rotation, the controller's integrator runs at the rate its time constant
// sets and the path planner's limits give the profile's closed form. Every
// case is a new instance, which starts from the model's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "arm_chain.h"
#include "fmi_host.h"

namespace {

using armchain::Chain;
using armchain::forwardKinematics;
using armchain::resolved;

constexpr double degree = 0.0174532925199433;
const std::string mechanics = "fullRobot.mechanics.";

std::string indexed(const std::string &name, int i) { return name + "[" + std::to_string(i) + "]"; }
std::string body(int k) { return mechanics + "b" + std::to_string(k) + "."; }

// The packed FMU, opened once for all cases.
fmihost::Fmu &packed() {
  static fmihost::Fmu fmu;
  static const bool opened = fmu.open(VELKORAN_FMU);
  EXPECT_TRUE(opened) << fmu.error();
  return fmu;
}

// A parameter's start value, as the packed description gives it.
double start(const std::string &name) {
  const fmihost::ScalarVariable *v = packed().description().find(name);
  EXPECT_NE(v, nullptr) << name;
  return v ? std::stod(v->start) : NAN;
}

// One instance (the library runs one at a time): named parameters set before fmiInitialize, named variables
// read after it.
class Robot {
 public:
  using Settings = std::vector<std::pair<std::string, double>>;

  explicit Robot(const Settings &settings = {}) : fmu(packed()) {
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("names", fmu.description().guid.c_str(), fmihost::callbacks(), fmiTrue);
    EXPECT_NE(component, nullptr);
    for (const auto &[name, value] : settings) set(name, value);
  }
  ~Robot() {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  Robot(const Robot &) = delete;
  Robot &operator=(const Robot &) = delete;

  fmiValueReference reference(const std::string &name) const {
    const fmihost::ScalarVariable *v = fmu.description().find(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->valueReference : fmiUndefinedValueReference;
  }
  void set(const std::string &name, double value) {
    const fmiValueReference vr = reference(name);
    EXPECT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK) << name;
  }
  double get(const std::string &name) {
    const fmiValueReference vr = reference(name);
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << name;
    return value;
  }
  // Holds the joints at `degrees`: the path's start and end angles equal.
  void hold(const double degrees[6]) {
    for (int j = 1; j <= 6; ++j) {
      set(indexed("fullRobot.pathPlanning.angleBegDeg", j), degrees[j - 1]);
      set(indexed("fullRobot.pathPlanning.angleEndDeg", j), degrees[j - 1]);
    }
  }
  fmiStatus initialise() {
    fmiEventInfo info{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  fmihost::Fmu &fmu;
  fmiComponent component = nullptr;
};

// A pose away from every symmetry of the arm, held at rest.
const double pose[6] = {30, -45, 60, 20, 70, -30};

Chain heldChain() {
  double q[6];
  for (int j = 0; j < 6; ++j) q[j] = pose[j] * degree;
  return forwardKinematics(q);
}

// What the base passes to the world at rest: the arm's force on b0's
// frame_b and the world's torque on b0 about the origin (its first and
// third components; the second is joint 1's).
struct BaseReaction {
  double f[3], tx, tz;
};

BaseReaction heldReaction(const Robot::Settings &settings) {
  Robot robot(settings);
  robot.hold(pose);
  EXPECT_EQ(robot.initialise(), fmiOK);
  BaseReaction r{};
  for (int i = 0; i < 3; ++i) r.f[i] = robot.get(indexed(body(0) + "frame_b.f", i + 1));
  r.tx = robot.get(indexed(body(0) + "frame_a.t", 1));
  r.tz = robot.get(indexed(body(0) + "frame_a.t", 3));
  return r;
}

std::vector<std::string> massNames() {
  std::vector<std::string> names;
  for (int k = 1; k <= 6; ++k) names.push_back(body(k) + "body.m");
  names.push_back(mechanics + "load.m");
  return names;
}

TEST(MechanicsNames, EachMassWeighsOnTheBaseByItsWeight) {
  const double g = start(mechanics + "world.g");
  double mass = 0;
  for (const std::string &name : massNames()) mass += start(name);
  const BaseReaction base = heldReaction({});
  const double weight = g * mass;
  // At rest the arm pushes the base straight down with all of its weight.
  EXPECT_NEAR(base.f[1], -weight, 1e-12 * weight);
  EXPECT_NEAR(base.f[0], 0, 1e-12 * weight);
  EXPECT_NEAR(base.f[2], 0, 1e-12 * weight);

  const double delta = 2.5;
  for (const std::string &name : massNames()) {
    SCOPED_TRACE(name);
    const BaseReaction changed = heldReaction({{name, start(name) + delta}});
    EXPECT_NEAR(changed.f[1] - base.f[1], -delta * g, 1e-12 * weight);
    EXPECT_NEAR(changed.f[0], base.f[0], 1e-12 * weight);
    EXPECT_NEAR(changed.f[2], base.f[2], 1e-12 * weight);
  }
  // Twice the gravity, twice the weight.
  const BaseReaction heavier = heldReaction({{mechanics + "world.g", 2 * g}});
  EXPECT_NEAR(heavier.f[1], 2 * base.f[1], 1e-12 * weight);
  EXPECT_NEAR(heavier.tx, 2 * base.tx, 1e-12 * weight);
  EXPECT_NEAR(heavier.tz, 2 * base.tz, 1e-12 * weight);
}

// Moving body k's centre of mass by d (resolved in its frame_a) moves its
// weight -m g e_y by d turned into the world, w: the world's torque on the
// base changes by -(w x (-m g e_y)) = m g (-w_z, 0, w_x).
TEST(MechanicsNames, ACentreOfMassTurnsTheBasesMomentByTheWeightsLever) {
  const Chain chain = heldChain();
  const double g = start(mechanics + "world.g");
  const BaseReaction base = heldReaction({});
  const double scale = std::fabs(base.f[1]);
  const double d = 0.05;
  for (int k = 1; k <= 6; ++k)
    for (int i = 1; i <= 3; ++i) {
      if (k == 1 && i == 2) continue;  // b1's vertical axis: no lever, not described
      const std::string name = indexed(body(k) + "body.r_CM", i);
      SCOPED_TRACE(name);
      const double m = start(body(k) + "body.m");
      const BaseReaction changed = heldReaction({{name, start(name) + d}});
      double local[3] = {0, 0, 0}, w[3];
      local[i - 1] = d;
      resolved(chain.a[k], local, w);
      EXPECT_NEAR(changed.tx - base.tx, -m * g * w[2], 1e-12 * scale);
      EXPECT_NEAR(changed.tz - base.tz, m * g * w[0], 1e-12 * scale);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(changed.f[c], base.f[c], 1e-12 * scale);
    }
}

// b1 turns about its own y axis only, with speed w and acceleration w':
// its products of inertia I_21 and I_32 leave the joints alone and add
// dI_21 (w', 0, -w^2) and dI_32 (w^2, 0, w') to the torque that b1 needs,
// resolved in b1, which the world supplies through the base.
TEST(MechanicsNames, B1sProductsOfInertiaTurnTheBaseWithB1sMotion) {
  struct Motion {
    double q, w, dw, tx, tz;
  };
  auto runWith = [](const Robot::Settings &settings) {
    Robot robot(settings);
    fmihost::SimulationOptions options;
    options.stopTime = 0.1;  // accelerating
    const fmihost::SimulationResult result = fmihost::simulate(robot.fmi(), robot.component, 36, 98, options);
    EXPECT_TRUE(result.ok) << result.error;
    return Motion{robot.get(mechanics + "r1.phi"), robot.get(mechanics + "r1.w"),
                  robot.get("der(" + mechanics + "r1.w)"), robot.get(indexed(body(0) + "frame_a.t", 1)),
                  robot.get(indexed(body(0) + "frame_a.t", 3))};
  };
  const Motion base = runWith({});
  ASSERT_GT(std::fabs(base.w), 0.05);
  ASSERT_GT(std::fabs(base.dw), 0.05);
  const double d = 0.4;
  for (const char *entry : {"I_21", "I_32"}) {
    SCOPED_TRACE(entry);
    const Motion m = runWith({{body(1) + "body." + entry, d}});
    EXPECT_EQ(m.q, base.q);
    EXPECT_EQ(m.w, base.w);
    const bool i21 = std::string(entry) == "I_21";
    const double local[3] = {i21 ? d * m.dw : d * m.w * m.w, 0, i21 ? -d * m.w * m.w : d * m.dw};
    const double q[6] = {m.q, 0, 0, 0, 0, 0};
    double world[3];
    resolved(forwardKinematics(q).a[1], local, world);
    EXPECT_NEAR(m.tx - base.tx, world[0], 1e-9);
    EXPECT_NEAR(m.tz - base.tz, world[2], 1e-9);
  }
}

// b3's start acceleration is only where the arm's equations start their
// iteration: the solution they reach is the same to rounding.
TEST(MechanicsNames, B3sStartAccelerationIsAGuessOnly) {
  auto derivatives = [](double guess) {
    Robot robot({{body(3) + "body.z_0_start[1]", guess}});
    EXPECT_EQ(robot.initialise(), fmiOK);
    std::vector<double> f(36);
    EXPECT_EQ(robot.fmi().fmiGetDerivatives(robot.component, f.data(), f.size()), fmiOK);
    return f;
  };
  const std::vector<double> base = derivatives(0);
  for (double guess : {-1000.0, 50.0}) {
    const std::vector<double> f = derivatives(guess);
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], base[i], 1e-9 * (1 + std::fabs(base[i]))) << i;
  }
}

// A shape sits at its body's frame_a moved by r_shape, which is resolved in
// frame_a: in the world the offset turns with the body.
TEST(MechanicsNames, AShapeOffsetMovesTheShapeThroughItsBodysRotation) {
  const Chain chain = heldChain();
  const double offset[3] = {0.1, -0.2, 0.05};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    for (bool moved : {false, true}) {
      Robot robot;
      robot.hold(pose);
      if (moved)
        for (int i = 1; i <= 3; ++i) robot.set(indexed(body(k) + "r_shape", i), offset[i - 1]);
      ASSERT_EQ(robot.initialise(), fmiOK);
      double turned[3];
      resolved(chain.a[k], offset, turned);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(robot.get(indexed(body(k) + "shape1.rvisobj", i + 1)), chain.a[k].r[i] + (moved ? turned[i] : 0),
                    1e-13)
            << i;
    }
  }
}

// The speed controller's integrator: der(PI.x) = PI.u / Ts, where PI.u adds
// the position controller's output kp e to terms that do not depend on the
// gains. At one state, der(PI.x) Ts is the same for every Ts and affine in kp.
TEST(MechanicsNames, ControllerGainsSetTheSpeedControllersIntegrator) {
  // The state of a held pose with every angle state moved a little, so that
  // each axis has a position error.
  std::vector<double> states(36);
  {
    Robot robot;
    robot.hold(pose);
    ASSERT_EQ(robot.initialise(), fmiOK);
    ASSERT_EQ(robot.fmi().fmiGetContinuousStates(robot.component, states.data(), states.size()), fmiOK);
    for (int j : {0, 2, 3, 5, 7, 9}) states[j] += 0.01;
  }
  auto rate = [&](const std::string &gain, double value, int axis) {
    Robot robot({{gain, value}});
    robot.hold(pose);
    EXPECT_EQ(robot.initialise(), fmiOK);
    EXPECT_EQ(robot.fmi().fmiSetContinuousStates(robot.component, states.data(), states.size()), fmiOK);
    return robot.get("der(fullRobot.axis" + std::to_string(axis) + ".controller.PI.x)");
  };
  for (int axis = 1; axis <= 6; ++axis) {
    SCOPED_TRACE(axis);
    const std::string controller = "fullRobot.axis" + std::to_string(axis) + ".controller.";
    const double Ts = start(controller + "Ts"), kp = start(controller + "kp");
    const double u = rate(controller + "Ts", Ts, axis) * Ts;
    EXPECT_NEAR(rate(controller + "Ts", 2 * Ts, axis) * 2 * Ts, u, 1e-12 * std::fabs(u));
    const double u2 = rate(controller + "kp", 2 * kp, axis) * Ts, u3 = rate(controller + "kp", 3 * kp, axis) * Ts;
    EXPECT_GT(std::fabs(u2 - u), 1e-6 * std::fabs(u));
    EXPECT_NEAR(u3 - u2, u2 - u, 1e-9 * std::fabs(u3));
  }
}

// A zero gain ks or time constant Ts is reported under the name of the PI
// block's member it becomes.
TEST(MechanicsNames, ControllerGainsAreTheirPIBlocksMembers) {
  for (int axis = 1; axis <= 6; ++axis)
    for (const auto &[parameter, member] : {std::pair{"ks", "PI.k"}, std::pair{"Ts", "PI.T"}}) {
      const std::string controller = "fullRobot.axis" + std::to_string(axis) + ".controller.";
      SCOPED_TRACE(controller + parameter);
      Robot robot({{controller + parameter, 0}});
      EXPECT_EQ(robot.initialise(), fmiError);
      EXPECT_TRUE(fmihost::logContains(") / (" + controller + member + ")"));
    }
}

// The path planner's profile from its limits: the path parameter s runs
// from 0 to 1 with |s''| <= sdd_max = min(accMax / |dq|) and s' <= sd_max =
// min(speedMax / |dq|) over the axes, dq the end angle minus the start angle
// in radians. It ends at 1 / sd_max + sd_max / sdd_max when it reaches the
// top speed, else at 2 sqrt(1 / sdd_max); axis j starts at its start angle
// and accelerates at sdd_max dq_j.
struct PathCase {
  const char *what;
  Robot::Settings settings;
};

TEST(MechanicsNames, PathLimitsGiveTheProfilesClosedForm) {
  const std::string path = "fullRobot.pathPlanning.";
  const PathCase cases[] = {
      {"defaults", {}},
      {"slow axis 2", {{path + "speedMax[2]", 0.2}}},
      {"slow axis 6 to top speed", {{path + "speedMax[6]", 0.5}, {path + "accMax[6]", 1}}},
      {"weak axis 4", {{path + "accMax[4]", 0.5}}},
      {"long way for axis 3", {{path + "angleBegDeg[3]", -150}, {path + "angleEndDeg[3]", 170}}},
      {"axis 1 standing", {{path + "angleBegDeg[1]", 10}, {path + "angleEndDeg[1]", 10}}},
  };
  int reachingTopSpeed = 0;
  for (const PathCase &c : cases) {
    SCOPED_TRACE(c.what);
    Robot robot(c.settings);
    ASSERT_EQ(robot.initialise(), fmiOK);
    double sd = INFINITY, sdd = INFINITY, dq[6];
    for (int j = 1; j <= 6; ++j) {
      const double begin = robot.get(indexed(path + "angleBegDeg", j));
      dq[j - 1] = (robot.get(indexed(path + "angleEndDeg", j)) - begin) * degree;
      if (dq[j - 1] != 0) {
        sd = std::min(sd, robot.get(indexed(path + "speedMax", j)) / std::fabs(dq[j - 1]));
        sdd = std::min(sdd, robot.get(indexed(path + "accMax", j)) / std::fabs(dq[j - 1]));
      }
      EXPECT_NEAR(robot.get(indexed("fullRobot.q", j)), begin * degree, 1e-15 * 180) << j;
    }
    const bool topSpeed = sd * sd < sdd;
    reachingTopSpeed += topSpeed;
    const double end = topSpeed ? 1 / sd + sd / sdd : 2 * std::sqrt(1 / sdd);
    EXPECT_NEAR(robot.get(path + "path.endTime"), end, 1e-13 * end);
    for (int j = 1; j <= 6; ++j)
      EXPECT_NEAR(robot.get("fullRobot.controlBus.axisControlBus" + std::to_string(j) + ".acceleration_ref"),
                  sdd * dq[j - 1], 1e-13 * sdd)
          << j;
  }
  // Both forms of the profile are among the cases.
  EXPECT_GT(reachingTopSpeed, 0);
  EXPECT_LT(reachingTopSpeed, int(std::size(cases)));
}

// The run ends swingTime after the path has come to rest.
TEST(MechanicsNames, TheRunEndsTheSwingTimeAfterThePath) {
  for (double swing : {0.1, 0.35}) {
    SCOPED_TRACE(swing);
    Robot robot({{"fullRobot.pathPlanning.swingTime", swing}});
    fmihost::SimulationOptions options;
    options.stopTime = 5;
    options.relativeTolerance = 1e-4;
    options.absoluteTolerance = 1e-6;
    const fmihost::SimulationResult result = fmihost::simulate(robot.fmi(), robot.component, 36, 98, options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.terminated);
    const double end = robot.get("fullRobot.pathPlanning.path.endTime");
    EXPECT_NEAR(result.endTime, end + swing, 1e-12);
  }
}

}  // namespace
