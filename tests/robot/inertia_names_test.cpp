// The bodies' and the load's inertia entries under the names the packed
// description gives them: set in DP and bound by the model's own
// initialisation, each changes the arm's mass matrix by J_r' dI J_c, with J
// the joints' axes resolved in the body's frame (written out here with
// their rotations), in the generalised coordinates of the arm's equations:
// joint 1, joint 2, joint 2 + joint 3, joints 4 to 6.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "arm_chain.h"
#include "arm_dynamics.h"
#include "fmi_host.h"
#include "robot_fixture.h"

namespace {

constexpr double degree = 0.0174532925199433;
const double pose[6] = {30, -45, 60, 20, 70, -30};

struct Element {
  const char *name;
  int row, column;  // 0-based
};
const Element elements[6] = {{"I_11", 0, 0}, {"I_22", 1, 1}, {"I_33", 2, 2},
                             {"I_21", 1, 0}, {"I_31", 2, 0}, {"I_32", 2, 1}};

class InertiaNames : public RobotPieceTest {
 protected:
  // The mass matrix at the pose, with DP[cell] moved by `delta` before the
  // initialisation binds the parameters.
  void massMatrix(int cell, double delta, double M[36]) {
    SetUp();
    declareStart();
    if (cell >= 0) DP[cell] += delta;
    int level0 = -1;
    evaluate(0, 0, level0);
    robot::ArmState s{};
    for (int j = 0; j < 6; ++j) s.q[j] = pose[j] * degree;
    double h[36];
    robot::armCoefficients(W, s, M, h);
  }
};

TEST_F(InertiaNames, EachEntryChangesTheMassMatrixThroughTheJointAxes) {
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
  double q[6];
  for (int j = 0; j < 6; ++j) q[j] = pose[j] * degree;
  const armchain::Chain chain = armchain::forwardKinematics(q);
  double base[36];
  massMatrix(-1, 0, base);

  // b1 to b6, then the load (carried by joints 1 to 6, turned as b6).
  for (int k = 1; k <= 7; ++k) {
    const armchain::Frame &frame = chain.a[k < 7 ? k : 6];
    // Joint j's axis (a row of its body's rotation), resolved in this frame.
    double a[6][3] = {};
    for (int j = 0; j < std::min(k, 6); ++j) {
      const double *axis = chain.a[j + 1].T[armchain::jointAxes[j]];
      for (int i = 0; i < 3; ++i)
        a[j][i] = frame.T[i][0] * axis[0] + frame.T[i][1] * axis[1] + frame.T[i][2] * axis[2];
    }
    // Joint 3 turns with joint 2 + joint 3; joint 2 alone with joint 2 less it.
    double J[6][3];
    for (int c = 0; c < 6; ++c)
      for (int i = 0; i < 3; ++i) J[c][i] = c == 1 ? a[1][i] - a[2][i] : a[c][i];
    const std::string prefix =
        k < 7 ? "fullRobot.mechanics.b" + std::to_string(k) + ".body." : std::string("fullRobot.mechanics.load.body.");
    for (const Element &e : elements) {
      const fmihost::ScalarVariable *v = fmu.description().find(prefix + e.name);
      if (k == 1 && !v) continue;  // b1 turns about its y axis only
      ASSERT_NE(v, nullptr) << prefix + e.name;
      SCOPED_TRACE(v->name);
      ASSERT_EQ((v->valueReference >> 24) & 0xF, 1u);
      const double delta = 0.25;
      double M[36];
      massMatrix(int(v->valueReference & 0xFFFFFF), delta, M);
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
          // J_r' dI J_c with dI = delta at (row, column) and its mirror.
          double expected = J[r][e.row] * J[c][e.column];
          if (e.row != e.column) expected += J[r][e.column] * J[c][e.row];
          EXPECT_NEAR(M[6 * r + c] - base[6 * r + c], delta * expected, 1e-12) << r << ", " << c;
        }
    }
  }
}

}  // namespace
