// What a host reads from Velkoran.fmu after a run: every variable of the
// model description is computed and finite and agrees with the variables it
// is tied to; the drives' power rows follow their circuits; the load's frame
// and shape sit where the arm's geometry puts them. And, with the model's
// pieces called directly, that no described variable and no level-3 result
// reads a cell that nothing writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arm_chain.h"
#include "fmi_host.h"
#include "robot_fixture.h"

namespace {

using armchain::Chain;
using armchain::forwardKinematics;
using armchain::resolved;

constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }
constexpr fmiValueReference derivative(unsigned i) { return 0x23000000u + i; }
constexpr fmiValueReference output(unsigned i) { return 0x14000000u + i; }
constexpr fmiValueReference auxiliary(unsigned i) { return 0x36000000u + i; }  // read at level 3

// Joint angle and speed states of axes 1 to 6.
constexpr unsigned angleStates[6] = {0, 2, 3, 5, 7, 9};
constexpr unsigned speedStates[6] = {1, 11, 4, 6, 8, 10};

constexpr double degree = 0.0174532925199433;
// The load's centre of mass in b6's frame_b.
constexpr double loadCentre[3] = {0.1, 0.25, 0.1};

class VelkoranValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(), fmihost::callbacks(), fmiFalse);
    ASSERT_NE(component, nullptr);
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }
  double get(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << std::hex << vr;
    return value;
  }
  double W(unsigned i) { return get(auxiliary(i)); }
  double described(const std::string &name) {
    const fmihost::ScalarVariable *v = fmu.description().find(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? get(v->valueReference) : NAN;
  }
  double X(unsigned i) { return get(state(i)); }
  void set(fmiValueReference vr, double value) { ASSERT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK); }
  // Runs the default path up to `stopTime`, in the middle of the motion.
  void runTo(double stopTime) {
    fmihost::SimulationOptions options;
    options.stopTime = stopTime;
    options.relativeTolerance = 1e-4;
    options.absoluteTolerance = 1e-6;
    const fmihost::SimulationResult result = fmihost::simulate(fmi(), component, 36, 98, options, {});
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_FALSE(result.terminated);
  }
  // Holds the joints at `degrees`: start and end angles equal.
  void hold(const double degrees[6]) {
    for (unsigned j = 0; j < 6; ++j) {
      set(parameter(3 + j), degrees[j]);
      set(parameter(9 + j), degrees[j]);
    }
  }
  void initialise() {
    fmiEventInfo info;
    ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

// Block starts of the axes' drives in W and DP.
constexpr unsigned blockOf[6] = {2585, 2763, 2941, 3119, 3285, 3451};
constexpr unsigned parametersOf[6] = {270, 318, 366, 414, 458, 502};
// The power rows of axes 1 and 4 by their named cells.
constexpr unsigned axis1Rows[13] = {2609, 2634, 2649, 2657, 2673, 2678, 2693, 2698, 2704, 2709, 2715, 2722, 2727};
constexpr unsigned axis4Rows[12] = {3156, 3168, 3176, 3192, 3197, 3212, 3217, 3223, 3228, 3234, 3241, 3246};

TEST_F(VelkoranValues, EveryDescribedVariableIsComputedAndConsistent) {
  runTo(0.4);
  for (const fmihost::ScalarVariable &v : fmu.description().variables) {
    ASSERT_EQ(v.type, "Real") << v.name;
    EXPECT_TRUE(std::isfinite(get(v.valueReference))) << v.name;
  }
  const double t = 0.4;

  // Outputs are the joint angles; the angles move with their speeds.
  for (unsigned j = 0; j < 6; ++j) {
    EXPECT_EQ(get(output(j)), X(angleStates[j])) << "joint " << j + 1;
    if (j != 1) {
      EXPECT_EQ(get(derivative(angleStates[j])), X(speedStates[j])) << "joint " << j + 1;
    }
  }
  EXPECT_EQ(get(derivative(2)), X(11));  // joint 2's speed is b2's w_a[1]
  // b3 turns with joint 3 on top of b2.
  EXPECT_DOUBLE_EQ(W(1533), get(derivative(11)) + get(derivative(4)));
  // The path is still running.
  EXPECT_LT(t, W(2508));
  EXPECT_EQ(W(2540), 1.0);

  for (unsigned a = 0; a < 6; ++a) {
    SCOPED_TRACE("axis " + std::to_string(a + 1));
    const std::string friction = "fullRobot.axis" + std::to_string(a + 1) + ".gear.bearingFriction.";
    auto member = [&](const char *name) { return described(friction + name); };
    const double mode = member("mode"), forward = member("startForward"), backward = member("startBackward");
    const double locked = member("locked");
    for (double flag : {forward, backward, locked}) EXPECT_TRUE(flag == 0 || flag == 1) << flag;
    EXPECT_TRUE(mode == -1 || mode == 0 || mode == 1) << mode;
    // After the event iteration the modes are their own pre values.
    EXPECT_EQ(locked, (mode == 1 || mode == -1 || forward != 0 || backward != 0) ? 0.0 : 1.0);
    // The peak factor of the friction at rest.
    const unsigned B = blockOf[a], P = parametersOf[a];
    const double peak = a < 3 ? get(parameter(P + 9)) : get(parameter(P + 7));
    EXPECT_DOUBLE_EQ(member("tau0_max"), peak * member("tau0"));
    // The elastic axes' bearing turns with the motor side of the stage.
    if (a < 3) {
      const unsigned relativeSpeed[3] = {13, 18, 23};
      EXPECT_DOUBLE_EQ(member("w"), W(B + 18) * X(speedStates[a]) - X(relativeSpeed[a]));
    }
  }
}

// A read computes only up to the level in its value reference: after new
// states, the outputs, the level-2 bearing speeds and the derivatives read
// through their described references follow the new states.
TEST_F(VelkoranValues, DescribedVariablesFollowNewStatesAtTheirLevels) {
  runTo(0.3);
  double x[36];
  ASSERT_EQ(fmi().fmiGetContinuousStates(component, x, 36), fmiOK);
  for (unsigned i = 0; i < 36; ++i) x[i] += 0.001 * (i % 5 + 1);
  ASSERT_EQ(fmi().fmiSetContinuousStates(component, x, 36), fmiOK);
  const double bearing[3] = {described("fullRobot.axis1.gear.bearingFriction.w"),
                             described("fullRobot.axis2.gear.bearingFriction.w"),
                             described("fullRobot.axis3.gear.bearingFriction.w")};
  const unsigned relativeSpeed[3] = {13, 18, 23};
  for (unsigned j = 0; j < 6; ++j) EXPECT_EQ(get(output(j)), x[angleStates[j]]) << "joint " << j + 1;
  EXPECT_EQ(described("der(fullRobot.mechanics.r5.phi)"), x[8]);
  for (unsigned a = 0; a < 3; ++a)
    EXPECT_DOUBLE_EQ(bearing[a], W(blockOf[a] + 18) * x[speedStates[a]] - x[relativeSpeed[a]]) << "axis " << a + 1;
}

TEST_F(VelkoranValues, DrivePowerRowsAndShaftAnglesFollowTheirCircuits) {
  runTo(0.3);
  struct Axis {
    unsigned number, current, voltage, speed;  // X
  };
  const Axis axes[6] = {{1, 14, 15, 13}, {2, 19, 20, 18}, {3, 24, 25, 23}, {4, 27, 28, 6}, {5, 30, 31, 8}, {6, 33, 34, 10}};
  for (const Axis &a : axes) {
    SCOPED_TRACE("axis " + std::to_string(a.number));
    const bool elastic = a.number <= 3;
    const unsigned B = blockOf[a.number - 1], M = elastic ? B : B - 15;
    const double i = X(a.current), v = X(a.voltage);
    auto w = [&](unsigned k) { return W(M + k); };
    if (elastic) {
      EXPECT_EQ(W(B + 24), W(B + 26) * X(a.speed));
      EXPECT_EQ(W(B + 49), W(B + 51) * W(B + 52));
    } else {
      EXPECT_EQ(W(B + 37), W(B + 38) * X(a.speed));
    }
    // The shaft angle relative to the emf's support (at the angle DP[P+13],
    // or DP[P+11] on axes 4 to 6): the joint angle through the gear, less
    // the elastic stage's deflection.
    const unsigned P = parametersOf[a.number - 1], deflection[3] = {12, 17, 22};
    const double shaft = elastic ? W(B + 18) * X(angleStates[a.number - 1]) - X(deflection[a.number - 1])
                                 : W(B + 13) * X(angleStates[a.number - 1]);
    EXPECT_DOUBLE_EQ(W(elastic ? B + 79 : B + 64), shaft - get(parameter(elastic ? P + 13 : P + 11)));
    // The circuit's currents and voltages: C.i (95), Vs.p.i (59), Rp1.i
    // (116), Rd4.i (126) and the voltages at 62, 65, 85, 90, 105, 115, 134.
    EXPECT_EQ(w(64), -(w(95) + w(59)));
    EXPECT_EQ(w(72), w(116) - i);
    EXPECT_EQ(w(88), w(85) * i);
    EXPECT_EQ(w(93), -w(90) * w(59));
    EXPECT_EQ(w(108), -w(105) * w(59));
    EXPECT_EQ(w(113), w(62) * w(95));
    EXPECT_EQ(w(119), w(115) * w(116));
    EXPECT_EQ(w(124), v * w(116));
    EXPECT_EQ(w(130), w(65) * w(126));
    EXPECT_EQ(w(137), w(134) * w(126));
    EXPECT_EQ(w(142), w(95) + w(126) + w(64) + w(72));
    // The named rows are the ones just checked.
    const unsigned offsets[11] = {64, 72, 88, 93, 108, 113, 119, 124, 130, 137, 142};
    for (unsigned r = 0; r < 11; ++r) {
      if (a.number == 1) {
        EXPECT_EQ(axis1Rows[r + 2], M + offsets[r]);
      }
      if (a.number == 4) {
        EXPECT_EQ(axis4Rows[r + 1], M + offsets[r]);
      }
    }
  }
  // The currents and voltages are those of the level-2 circuit: the
  // capacitor's current is the one its voltage derivative integrates.
  EXPECT_DOUBLE_EQ(get(derivative(15)), W(2680) / W(2682));
}

// The load's frame and its shape for a pose with joint 1 at `q1Degrees` and
// the other joints at 0, held there (start and end angles equal).
struct Pose {
  double q1Degrees;
  double x[3], y[3], z[3];  // the load frame's axes, in the world
};

TEST_F(VelkoranValues, LoadFrameAndShapeFollowTheArmsGeometry) {
  const Pose poses[] = {
      {0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {90, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // turning about y takes z into x
  };
  for (const Pose &pose : poses) {
    SCOPED_TRACE(pose.q1Degrees);
    TearDown();
    SetUp();
    const double degrees[6] = {pose.q1Degrees, 0, 0, 0, 0, 0};
    hold(degrees);
    initialise();
    const double q1 = pose.q1Degrees * degree;
    EXPECT_EQ(X(0), q1);

    // Joint 1's rotation and its copies.
    EXPECT_EQ(W(127), std::cos(q1));
    EXPECT_EQ(W(129), -std::sin(q1));
    EXPECT_EQ(W(952), W(127));
    EXPECT_EQ(W(1240), W(129));

    // The load frame's rotation: its rows are its axes in the world.
    const double rows[3][3] = {{W(2033), W(2034), W(2035)}, {W(2036), W(2037), W(2038)}, {W(2039), W(2040), W(2041)}};
    const double *axes[3] = {pose.x, pose.y, pose.z};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(rows[r][c], axes[r][c], 1e-15) << r << c;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(W(1825 + c), W(2036 + c));

    // Its origin: the links' translations (b0 to b5, then b6's own), all
    // along the local y and z axes when the joints 2 to 6 are at 0.
    const double local[3] = {W(1997), 0.351 + 0.324 + 0.65 + 0.414 + 0.186 + 0.125 + W(1998), 0.3 - 0.155 + W(1999)};
    double origin[3] = {0, 0.351, 0};  // the base does not turn
    for (int c = 0; c < 3; ++c)
      origin[c] += pose.x[c] * local[0] + pose.y[c] * (local[1] - 0.351) + pose.z[c] * local[2];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(W(2000 + c), origin[c], 1e-12) << c;

    // The load's shape: its position and its length direction in the world.
    const double offset[3] = {W(2414), 0.25, 0.1};
    for (int c = 0; c < 3; ++c) {
      const double expected = origin[c] + pose.x[c] * offset[0] + pose.y[c] * offset[1] + pose.z[c] * offset[2];
      EXPECT_NEAR(W(2438 + c), expected, 1e-12) << c;
    }
    const double length[3] = {0.348155311911396, 0.870388279778489, 0.348155311911396};
    EXPECT_NEAR(W(2403), pose.x[0] * length[0] + pose.y[0] * length[1] + pose.z[0] * length[2], 1e-15);
  }
}

const double shapeOffset[3] = {0.1, -0.2, 0.05};

TEST_F(VelkoranValues, FramePositionsFollowTheArmsForwardKinematics) {
  struct Pose {
    bool held;  // start and end angles set to the pose; else the default start
    double degrees[6];
  };
  const Pose poses[] = {
      {false, {-60, 20, 90, 0, -110, 0}},  // the default path's start
      {true, {30, -45, 60, 20, 70, -30}},
      {true, {-120, 10, -30, 45, -60, 90}},
  };
  for (const Pose &pose : poses) {
    SCOPED_TRACE(pose.degrees[0]);
    TearDown();
    SetUp();
    if (pose.held) {
      hold(pose.degrees);
      for (unsigned i = 0; i < 3; ++i) {
        const fmihost::ScalarVariable *v =
            fmu.description().find("fullRobot.mechanics.b3.r_shape[" + std::to_string(i + 1) + "]");
        ASSERT_NE(v, nullptr);
        set(v->valueReference, shapeOffset[i]);
      }
    }
    initialise();
    double q[6];
    for (int j = 0; j < 6; ++j) q[j] = pose.degrees[j] * degree;
    const Chain chain = forwardKinematics(q);
    for (int k = 0; k < 7; ++k)
      for (int i = 0; i < 3; ++i) {
        const std::string name =
            "fullRobot.mechanics.b" + std::to_string(k) + ".frame_b.r_0[" + std::to_string(i + 1) + "]";
        EXPECT_NEAR(described(name), chain.b[k].r[i], 1e-13) << name;
      }
    // The load hangs at b6's frame_b.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(described("fullRobot.mechanics.load.r_0[" + std::to_string(i + 1) + "]"), chain.b[6].r[i], 1e-13);

    // b3's shape, moved off its frame_a by r_shape (set below for the held
    // poses), in the world.
    double shape[3];
    resolved(chain.a[3], shapeOffset, shape);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(described("fullRobot.mechanics.b3.shape1.rvisobj[" + std::to_string(i + 1) + "]"),
                  chain.a[3].r[i] + (pose.held ? shape[i] : 0), 1e-13);

    // The load's cylinder: from frame_a towards the centre of mass, its width
    // along the load's x axis made normal to that.
    const double n = std::sqrt(loadCentre[0] * loadCentre[0] + loadCentre[1] * loadCentre[1] +
                               loadCentre[2] * loadCentre[2]);
    double length[3], width[3] = {1, 0, 0}, wn = 0;
    for (int i = 0; i < 3; ++i) length[i] = loadCentre[i] / n;
    for (int i = 0; i < 3; ++i) width[i] -= length[0] * length[i];
    for (double v : width) wn += v * v;
    for (double &v : width) v /= std::sqrt(wn);
    double lengthWorld[3], widthWorld[3];
    resolved(chain.b[6], length, lengthWorld);
    resolved(chain.b[6], width, widthWorld);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(W(2403 + i), lengthWorld[i], 1e-13);
      EXPECT_NEAR(W(2406 + i), widthWorld[i], 1e-13);
      EXPECT_NEAR(W(2409 + i), chain.b[6].r[i], 1e-13);
    }
  }
}

// A level-3 read after new states takes the arm's motion at those states.
TEST_F(VelkoranValues, FramePositionsFollowNewStates) {
  initialise();
  double x[36];
  ASSERT_EQ(fmi().fmiGetContinuousStates(component, x, 36), fmiOK);
  const double degrees[6] = {-120, 10, -30, 45, -60, 90};
  double q[6];
  for (int j = 0; j < 6; ++j) x[angleStates[j]] = q[j] = degrees[j] * degree;
  ASSERT_EQ(fmi().fmiSetContinuousStates(component, x, 36), fmiOK);
  const Chain chain = forwardKinematics(q);
  for (int k : {3, 6})
    for (int i = 0; i < 3; ++i) {
      const std::string name =
          "fullRobot.mechanics.b" + std::to_string(k) + ".frame_b.r_0[" + std::to_string(i + 1) + "]";
      EXPECT_NEAR(described(name), chain.b[k].r[i], 1e-13) << name;
    }
}

// Held at rest, the base carries the weight of b1 to b6 and the load: the
// force at b0's frame_a holds it up, its torque balances the weights about
// the world's origin.
TEST_F(VelkoranValues, TheBaseCarriesTheArmsWeight) {
  const double degrees[6] = {30, -45, 60, 20, 70, -30};
  hold(degrees);
  initialise();
  double q[6];
  for (int j = 0; j < 6; ++j) q[j] = degrees[j] * degree;
  const Chain chain = forwardKinematics(q);
  const std::string mechanics = "fullRobot.mechanics.";
  const double g = described(mechanics + "world.g");
  double mass = 0, moment[3] = {0, 0, 0};  // sum of m and of m times the centre
  for (int k = 1; k <= 7; ++k) {
    double centre[3], m;
    if (k <= 6) {
      const std::string body = mechanics + "b" + std::to_string(k) + ".body.";
      // b1's centre lies on its vertical axis: its height is no parameter.
      const double local[3] = {described(body + "r_CM[1]"), k == 1 ? 0 : described(body + "r_CM[2]"),
                               described(body + "r_CM[3]")};
      resolved(chain.a[k], local, centre);
      for (int i = 0; i < 3; ++i) centre[i] += chain.a[k].r[i];
      m = described(body + "m");
    } else {
      resolved(chain.b[6], loadCentre, centre);
      for (int i = 0; i < 3; ++i) centre[i] += chain.b[6].r[i];
      m = described(mechanics + "load.m");
    }
    mass += m;
    for (int i = 0; i < 3; ++i) moment[i] += m * centre[i];
  }
  const double weight = g * mass;
  EXPECT_NEAR(described(mechanics + "b0.frame_b.f[2]"), -weight, 1e-9 * weight);  // b0's frame_b is pushed down
  EXPECT_NEAR(W(22), 0, 1e-9 * weight);  // and its frame_a held up, without side force
  EXPECT_NEAR(W(23), 0, 1e-9 * weight);
  // About the origin: the weights -g m e_y at the centres, balanced.
  EXPECT_NEAR(described(mechanics + "b0.frame_a.t[1]"), -g * moment[2], 1e-9 * weight);
  EXPECT_NEAR(described(mechanics + "b0.frame_a.t[3]"), g * moment[0], 1e-9 * weight);
}

// The described drive quantities sit where the circuit's rows are, and the
// acceleration references follow the path's acceleration, here in its first
// phase.
TEST_F(VelkoranValues, DescribedDriveQuantitiesAndAccelerationReferences) {
  runTo(0.1);
  ASSERT_LT(0.1, W(2563));  // the end of the acceleration phase
  const char *const motorRows[11] = {"diff.i2",       "power.i2",      "Ra.LossPower",  "Rd2.LossPower",
                                     "Rd1.LossPower", "Ri.LossPower",  "Rp1.LossPower", "Rp2.LossPower",
                                     "Rd4.LossPower", "Rd3.LossPower", "ground.p.i"};
  for (unsigned a = 0; a < 6; ++a) {
    SCOPED_TRACE("axis " + std::to_string(a + 1));
    const std::string axis = "fullRobot.axis" + std::to_string(a + 1) + ".";
    // Axes 1 and 4 by the cells of their rows; the others lie in the same
    // places of their blocks.
    const bool elastic = a < 3;
    const unsigned *rows = elastic ? axis1Rows : axis4Rows;
    const int shift = int(blockOf[a]) - int(elastic ? blockOf[0] : blockOf[3]);
    auto row = [&](unsigned r) { return W(unsigned(int(rows[r]) + shift)); };
    unsigned r = 0;
    if (elastic) {
      EXPECT_EQ(described(axis + "gear.spring.lossPower"), row(r++));
    }
    EXPECT_EQ(described(axis + "gear.bearingFriction.lossPower"), row(r++));
    for (const char *name : motorRows) EXPECT_EQ(described(axis + "motor." + name), row(r++)) << name;
    // Losses of resistors and dampers are not negative.
    EXPECT_GE(described(axis + "motor.Ra.LossPower"), 0);
    EXPECT_GE(described(axis + "motor.Rd4.LossPower"), 0);
    if (elastic) {
      EXPECT_GE(described(axis + "gear.spring.lossPower"), 0);
    }
    // Accelerating along the path: sdd_max times the axis's path length.
    const double sdd = described("fullRobot.pathPlanning.path.sdd");
    EXPECT_EQ(sdd, W(2544));
    EXPECT_EQ(described("fullRobot.controlBus.axisControlBus" + std::to_string(a + 1) + ".acceleration_ref"),
              sdd * W(2533 + a));
  }
}

// The whole chain through dsblock_ with every auxiliary and derivative
// starting as NaN: a cell that nothing writes stays NaN, and so does every
// result computed from one.
class UnwrittenCells : public RobotPieceTest {
 protected:
  // Start values, then every auxiliary and derivative NaN, then the initialisation.
  void initialiseFromNaN(int &level0) {
    declareStart();
    for (double &w : W) w = NAN;
    for (double &f : F) f = NAN;
    evaluate(0, 0, level0);
  }
};

TEST_F(UnwrittenCells, NoDescribedVariableAndNoLevelThreeResultReadsOne) {
  int computed = -1;
  initialiseFromNaN(computed);
  computed = 0;
  evaluate(3, 0.3, computed);

  fmihost::ModelDescription description;
  std::string error;
  ASSERT_TRUE(fmihost::readModelDescription(VELKORAN_DESCRIPTION, description, error)) << error;
  for (const fmihost::ScalarVariable &v : description.variables) {
    const unsigned vector = (v.valueReference >> 24) & 0xF, index = v.valueReference & 0xFFFFFF;
    const double *cells[7] = {nullptr, DP, X, F, Y, nullptr, W};
    ASSERT_NE(cells[vector], nullptr) << v.name;
    EXPECT_FALSE(std::isnan(cells[vector][index])) << v.name;
  }

  // Level 3's results whose inputs the model places.
  std::vector<unsigned> results = {78, 240, 952, 1156, 1240, 2000, 2001, 2002, 2036, 2037, 2038,
                                   2403, 2438, 2439, 2440, 2540, 2571, 2584};
  for (unsigned a = 0; a < 6; ++a) {
    const unsigned B = blockOf[a], M = a < 3 ? B : B - 15;
    for (unsigned k : {64, 72, 88, 93, 108, 113, 119, 124, 130, 137, 142}) results.push_back(M + k);
    for (unsigned k : a < 3 ? std::vector<unsigned>{24, 49} : std::vector<unsigned>{37}) results.push_back(B + k);
    results.push_back(a < 3 ? B + 79 : B + 64);  // the shaft angle
    results.push_back(3617 + 5 * a);  // motion flag
    results.push_back(3620 + 5 * a);  // acceleration reference
  }
  for (unsigned cell : results) EXPECT_TRUE(std::isfinite(W[cell])) << "W[" << cell << "]";
}

// The whole chain at demand 4 with NaN work arrays, at the start and at two
// other states: every auxiliary is computed but the constants whose places
// the model leaves open (they stay as they were; nothing reads them), and
// every derivative. The list of open cells is what the model left unwritten
// when this test was written: it guards against regressions only.
struct CellRange {
  unsigned first, last;
};
const CellRange unplacedConstants[] = {
    {0, 2}, {4, 18}, {24, 27}, {34, 43}, {52, 61}, {67, 67}, {71, 72}, {74, 76}, {79, 93}, {96, 105},
    {110, 110}, {112, 126}, {128, 128}, {130, 132}, {134, 134}, {136, 136}, {138, 179}, {181, 192}, {194, 203},
    {208, 209}, {213, 213}, {217, 234}, {237, 237}, {241, 276}, {278, 281}, {283, 283}, {285, 287}, {289, 291},
    {296, 296}, {300, 300}, {304, 326}, {328, 356}, {358, 358}, {361, 363}, {365, 367}, {379, 402}, {404, 431},
    {433, 433}, {437, 439}, {441, 442}, {454, 476}, {478, 505}, {510, 512}, {514, 515}, {527, 550}, {552, 578},
    {584, 585}, {587, 653}, {655, 677}, {683, 707}, {711, 732}, {734, 734}, {736, 736}, {738, 738}, {749, 760},
    {813, 822}, {824, 824}, {829, 832}, {836, 878}, {880, 885}, {887, 912}, {916, 939}, {941, 951}, {953, 953},
    {955, 957}, {959, 959}, {961, 961}, {963, 963}, {967, 987}, {991, 999}, {1001, 1001}, {1003, 1005},
    {1007, 1007}, {1009, 1009}, {1011, 1011}, {1018, 1018}, {1029, 1040}, {1093, 1099}, {1101, 1101},
    {1106, 1109}, {1113, 1150}, {1152, 1155}, {1160, 1167}, {1171, 1171}, {1173, 1173}, {1175, 1191},
    {1193, 1201}, {1203, 1203}, {1216, 1229}, {1233, 1237}, {1239, 1239}, {1256, 1256}, {1267, 1269},
    {1271, 1271}, {1327, 1327}, {1329, 1329}, {1334, 1337}, {1341, 1370}, {1372, 1372}, {1377, 1383},
    {1390, 1404}, {1406, 1413}, {1415, 1415}, {1429, 1442}, {1446, 1448}, {1450, 1450}, {1467, 1467},
    {1536, 1536}, {1538, 1538}, {1543, 1546}, {1550, 1578}, {1580, 1580}, {1585, 1589}, {1596, 1610},
    {1612, 1619}, {1634, 1646}, {1650, 1652}, {1671, 1671}, {1740, 1740}, {1742, 1742}, {1747, 1750},
    {1754, 1781}, {1787, 1791}, {1798, 1812}, {1814, 1821}, {1836, 1848}, {1852, 1854}, {1873, 1873},
    {1942, 1942}, {1944, 1944}, {1949, 1952}, {1956, 1983}, {1995, 1996}, {2006, 2017}, {2021, 2023},
    {2025, 2032}, {2045, 2063}, {2082, 2082}, {2151, 2151}, {2153, 2153}, {2158, 2161}, {2165, 2192},
    {2198, 2211}, {2213, 2228}, {2230, 2237}, {2250, 2280}, {2293, 2296}, {2359, 2359}, {2361, 2361},
    {2366, 2369}, {2373, 2401}, {2412, 2412}, {2415, 2436}, {2442, 2442}, {2598, 2598}, {2776, 2776},
    {2954, 2954},
};

TEST_F(UnwrittenCells, EveryCellButTheUnplacedConstantsIsComputedAtDemandFour) {
  int computed = -1;
  initialiseFromNaN(computed);
  std::vector<bool> open(robot::auxiliaryCount, false);
  for (const CellRange &r : unplacedConstants)
    for (unsigned i = r.first; i <= r.last; ++i) open[i] = true;
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE("state " + std::to_string(s));
    // Other states: every joint turned and moving, every drive state moved.
    if (s > 0)
      for (unsigned i = 0; i < 36; ++i) X[i] += 0.05 * s * (int(i % 7) - 3);
    computed = 0;
    evaluate(4, 0.3 * s, computed);
    for (unsigned i = 0; i < open.size(); ++i)
      if (!open[i]) {
        EXPECT_TRUE(std::isfinite(W[i])) << "W[" << i << "]";
      }
    for (double f : F) EXPECT_TRUE(std::isfinite(f));
  }
}

}  // namespace
