// The robot's constant auxiliaries and bound parameters as a host sees them
// after fmiInitialize: the literal constants and their repeated patterns, the
// bodies' start orientations, the axis drives, the path planner's profile,
// the materials, and the parameter values that stop the initialisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "stored_parameter.h"

namespace {

constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference auxiliary(unsigned i) { return 0x06000000u + i; }  // level 0: no evaluation

constexpr double degree = 0.0174532925199433;

class RobotParameters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(), fmihost::callbacks(), fmiTrue);
    ASSERT_NE(component, nullptr);
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  void setParameter(unsigned i, double value) {
    if (!std::isfinite(value)) return store_parameter_directly(component, i, value);
    const fmiValueReference vr = parameter(i);
    ASSERT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK);
  }
  fmiStatus initialize() {
    fmiEventInfo info{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  void initializeOk() { ASSERT_EQ(initialize(), fmiOK); }
  double W(unsigned i) {
    const fmiValueReference vr = auxiliary(i);
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << i;
    return value;
  }
  double DP(unsigned i) {
    const fmiValueReference vr = parameter(i);
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << i;
    return value;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

// ---------------------------------------------------------------- constants

struct Entry {
  unsigned index;
  double value;
};

TEST_F(RobotParameters, ConstantsAreTheModelsLiterals) {
  initializeOk();
  const Entry table[] = {
      {32, 0.5},      {44, 0.25},   {708, 0.351}, {988, 0.441560867831378}, {1230, 0.65},
      {1443, 0.442064474935501}, {1647, 0.186}, {1849, 0.125}, {1997, 0}, {1998, 0}, {1999, 0},
      {786, 1},       {787, 2},     {788, 3},     {29, 0},  {30, -1},  {31, 0},  {47, 230},
      {50, 230},      {2443, 6},    {2507, 6},    {2539, 1e-14}, {2572, 6}, {2573, 1}, {2583, 6},
      {2614, 0},      {2616, 1},    {3652, 0},
  };
  for (const Entry &e : table) EXPECT_EQ(W(e.index), e.value) << "W[" << e.index << "]";

  // Fifteen-digit literals are stored as written, not as the fractions they round.
  EXPECT_EQ(W(1060), 0.037037037037037);
  EXPECT_NE(W(1060), 1.0 / 27);
  EXPECT_EQ(W(1056), 0.111111111111111);
  EXPECT_NE(W(1056), 1.0 / 9);
  // The frame-translation lengths are the norms of the translation vectors.
  EXPECT_NEAR(W(988), std::hypot(0.324, 0.3), 1e-15);
  EXPECT_NEAR(W(1443), std::hypot(0.414, -0.155), 1e-15);
}

TEST_F(RobotParameters, ShapeFormsCarryTheShapeCodes) {
  initializeOk();
  const Entry shapes[] = {{180, 103}, {277, 103}, {357, 103}, {432, 103}, {506, 103}, {579, 103},
                          {879, 200}, {1151, 201}, {1371, 202}, {1579, 203}, {1782, 204},
                          {1984, 205}, {2193, 206}, {2402, 103}, {2437, 102}};
  for (const Entry &s : shapes) {
    const std::string digits = "987" + std::to_string(static_cast<int>(s.value)) + "e20";
    EXPECT_EQ(W(s.index), std::strtod(digits.c_str(), nullptr)) << "W[" << s.index << "]";
  }
}

// The constants repeated at every body and every axis, by offset.
TEST_F(RobotParameters, BodyAndAxisPatterns) {
  initializeOk();
  for (unsigned R : {798u, 1078u, 1310u, 1518u, 1722u, 1924u, 2133u, 2344u}) {
    const Entry pattern[] = {{R - 33, 1}, {R - 32, 2}, {R - 31, 3}, {R - 12, 1}, {R - 11, 2}, {R - 10, 3},
                             {R - 22, 0.111111111111111}, {R - 18, 0.037037037037037},
                             {R - 20, 128}, {R - 19, 255}, {R - 16, 128}, {R - 15, 255}, {R - 13, 1}};
    for (const Entry &e : pattern) EXPECT_EQ(W(e.index), e.value) << "body at " << R << ", W[" << e.index << "]";
  }
  for (unsigned B : {2585u, 2763u, 2941u}) {
    const Entry pattern[] = {{B + 10, 1}, {B + 21, 0.0001}, {B + 22, 4}, {B + 29, 0}, {B + 31, 1},
                             {B + 40, 3}, {B + 44, -1}, {B + 150, 3}, {B + 171, 1}, {B + 172, 4}};
    for (const Entry &e : pattern) EXPECT_EQ(W(e.index), e.value) << "axis at " << B << ", W[" << e.index << "]";
  }
  for (unsigned B : {3119u, 3285u, 3451u}) {
    const Entry pattern[] = {{B + 8, 1}, {B + 16, 0}, {B + 18, 1}, {B + 28, 3},
                             {B + 32, -1}, {B + 136, 3}, {B + 159, 1}, {B + 160, 4}};
    for (const Entry &e : pattern) EXPECT_EQ(W(e.index), e.value) << "axis at " << B << ", W[" << e.index << "]";
  }
}

// ---------------------------------------------------------------- mechanics

TEST_F(RobotParameters, WorldSizesFollowTheFractions) {
  initializeOk();
  EXPECT_EQ(W(77), DP(1));
  EXPECT_EQ(W(28), 9.81);
  EXPECT_EQ(W(33), 0.5 / DP(52));
  EXPECT_EQ(W(45), 0.25 / DP(51));
  EXPECT_EQ(W(62), 5 * W(33));
  EXPECT_EQ(W(64), 0.5 - W(62));
  EXPECT_EQ(W(66), 3 * W(33));
  EXPECT_EQ(W(68), 4 * W(45));
  EXPECT_EQ(W(70), 0.25 - W(68));
  EXPECT_EQ(W(73), DP(0));
}

TEST_F(RobotParameters, ShortAxisHasNoLine) {
  setParameter(52, 2);  // the axis head would be longer than the axis
  initializeOk();
  EXPECT_EQ(W(33), 0.25);
  EXPECT_EQ(W(62), W(32));
  EXPECT_EQ(W(64), 0);
}

struct BodyLayout {
  const char *name;
  unsigned R, block, blockSource, blockLength, angleSource, vSource, quaternion, angles;
  unsigned negatedGravity;
};
constexpr BodyLayout bodyLayouts[] = {
    {"b0", 798, 739, 62, 10, 72, 78, 825, 833, 823},
    {"b1", 1078, 1019, 89, 10, 99, 105, 1102, 1110, 1100},
    {"b2", 1310, 1257, 116, 10, 126, 132, 1330, 1338, 1328},
    {"b3", 1518, 1468, 143, 10, 153, 159, 1539, 1547, 1537},
    {"b4", 1722, 1672, 170, 10, 180, 186, 1743, 1751, 1741},
    {"b5", 1924, 1874, 197, 10, 207, 213, 1945, 1953, 1943},
    {"b6", 2133, 2083, 224, 10, 234, 240, 2154, 2162, 2152},
    {"load", 2344, 2298, 248, 6, 254, 260, 2362, 2370, 2360},
};

using Matrix = double[3][3];

void rotation(int axis, double x, Matrix A) {
  const double c = std::cos(x), s = std::sin(x);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) A[i][j] = i == j;
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane turned about `axis` (0-based)
  A[a][a] = c, A[a][b] = s, A[b][a] = -s, A[b][b] = c;
}

void product(const Matrix A, const Matrix B, Matrix C) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

// Each body's copies, inertia, start orientation R_start (about axes 1, 2, 3
// in turn), its quaternion and start angles, for angles up to a half turn.
TEST_F(RobotParameters, BodiesStartOrientations) {
  const double angles[][3] = {{0.3, -0.7, 1.2}, {-3.0, 0, 0}, {0, 0, 0},     {2.5, 1.0, -2.9},
                              {0, 3.1, 0},      {0, 0, -3.1}, {1.5, 1.5, 1.5}, {-0.2, 0.1, 0.4}};
  for (int b = 0; b < 8; ++b) {
    for (int i = 0; i < 3; ++i) {
      setParameter(bodyLayouts[b].angleSource + i, angles[b][i]);
      setParameter(bodyLayouts[b].vSource + i, 0.1 * (i + 1) + b);
      setParameter(bodyLayouts[b].angleSource + 3 + i, 0.5 * i - b);
    }
  }
  initializeOk();
  for (int b = 0; b < 8; ++b) {
    const BodyLayout &body = bodyLayouts[b];
    SCOPED_TRACE(body.name);
    for (unsigned i = 0; i < body.blockLength; ++i) EXPECT_EQ(W(body.block + i), DP(body.blockSource + i));
    const unsigned c = body.block + body.blockLength - 6;  // diagonal, then the products of inertia
    const unsigned inertia[9] = {c, c + 3, c + 4, c + 3, c + 1, c + 5, c + 4, c + 5, c + 2};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(W(body.R - 9 + i), W(inertia[i])) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(W(body.R - 29 + i), 0.5 * i - b);

    Matrix A1, A2, A3, P, T;
    rotation(0, angles[b][0], A1);
    rotation(1, angles[b][1], A2);
    rotation(2, angles[b][2], A3);
    product(A3, A2, P);
    product(P, A1, T);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(W(body.R + 3 * i + j), T[i][j], 1e-15) << i << j;
    for (int i = 0; i < 3; ++i) {
      const double v = T[i][0] * (0.1 + b) + T[i][1] * (0.2 + b) + T[i][2] * (0.3 + b);
      EXPECT_NEAR(W(body.R + 12 + i), v, 1e-13);
      EXPECT_EQ(W(body.angles + i), angles[b][i]);
    }

    // The quaternion turns back into the matrix, with the sign nearest to the
    // null rotation.
    double q[4];
    for (int i = 0; i < 4; ++i) q[i] = W(body.quaternion + i);
    EXPECT_GE(q[3], 0);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-14);
    const double skew[3][3] = {{0, -q[2], q[1]}, {q[2], 0, -q[0]}, {-q[1], q[0], 0}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double fromQ = (2 * q[3] * q[3] - 1) * (i == j) + 2 * q[i] * q[j] - 2 * q[3] * skew[i][j];
        EXPECT_NEAR(fromQ, T[i][j], 1e-13) << i << j;
      }
    EXPECT_EQ(W(body.negatedGravity), -9.81);
  }
}

TEST_F(RobotParameters, DefaultBodiesStartUnrotated) {
  initializeOk();
  for (const BodyLayout &body : bodyLayouts) {
    SCOPED_TRACE(body.name);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(W(body.R + i), i % 4 == 0 ? 1 : 0) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(W(body.quaternion + i), i == 3 ? 1 : 0) << i;
  }
}

TEST_F(RobotParameters, FrameWidthsAndDoubledParameters) {
  setParameter(51, 8);
  setParameter(243, -0.3);  // fullRobot.mechanics.b6.r_shape
  setParameter(245, 0.4);
  initializeOk();
  const Entry widths[] = {{709, 708}, {989, 988}, {1231, 1230}, {1444, 1443}, {1648, 1647}, {1850, 1849}, {2019, 2018}};
  for (const Entry &w : widths) {
    EXPECT_EQ(W(w.index), W(static_cast<unsigned>(w.value)) / 8) << w.index;
    EXPECT_EQ(W(w.index + 1), W(w.index));
  }
  EXPECT_EQ(W(2018), 0.5);  // |r - r_shape| of b6
  const Entry doubled[] = {{654, 85}, {940, 112}, {1192, 139}, {1405, 166}, {1611, 193}, {1813, 220}, {2229, 266}};
  for (const Entry &d : doubled) EXPECT_EQ(W(d.index), 2 * DP(static_cast<unsigned>(d.value))) << d.index;
  EXPECT_EQ(W(2024), 2 * W(2019));
  EXPECT_EQ(W(2212), DP(0));
  EXPECT_EQ(W(2297), DP(0));
  EXPECT_EQ(W(2414), 0.1 - 0.5 * W(2229));
}

// Three materials packed from the colours, twelve copied; all follow the
// specular coefficient.
TEST_F(RobotParameters, MaterialsFollowTheSpecularCoefficient) {
  initializeOk();
  const unsigned red[] = {193, 288, 364, 440, 513, 586, 1159, 1584, 2413, 2441};
  const unsigned blue[] = {886, 1988, 2197};
  const unsigned orange[] = {1376, 1786};
  const double defaults[3] = {W(193), W(886), W(1376)};
  fmi().fmiFreeModelInstance(component);
  component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(), fmihost::callbacks(), fmiFalse);
  ASSERT_NE(component, nullptr);
  setParameter(53, 0.2);
  initializeOk();
  EXPECT_NE(W(193), defaults[0]);
  EXPECT_NE(W(886), defaults[1]);
  EXPECT_NE(W(1376), defaults[2]);
  EXPECT_NE(W(193), W(886));
  EXPECT_NE(W(193), W(1376));
  for (unsigned i : red) EXPECT_EQ(W(i), W(193)) << i;
  for (unsigned i : blue) EXPECT_EQ(W(i), W(886)) << i;
  for (unsigned i : orange) EXPECT_EQ(W(i), W(1376)) << i;
}

// ---------------------------------------------------------------- drives

struct AxisBlock {
  unsigned W, DP, leading;
  unsigned motorW, motorD, quotient1, quotient2, tauPos, tau0, tau0Max, J;
  unsigned resistances[8][2];
};
constexpr AxisBlock axisBlocks[] = {
    {2585, 270, 27, 56, 57, 84, 97, 29, 33, 34, 149,
     {{87, 15}, {92, 18}, {107, 21}, {112, 24}, {118, 27}, {123, 30}, {129, 33}, {136, 36}}},
    {2763, 318, 30, 56, 57, 84, 97, 29, 33, 34, 149,
     {{87, 15}, {92, 18}, {107, 21}, {112, 24}, {118, 27}, {123, 30}, {129, 33}, {136, 36}}},
    {2941, 366, 33, 56, 57, 84, 97, 29, 33, 34, 149,
     {{87, 15}, {92, 18}, {107, 21}, {112, 24}, {118, 27}, {123, 30}, {129, 33}, {136, 36}}},
    {3119, 414, 36, 41, 42, 69, 82, 16, 21, 22, 135,
     {{72, 13}, {77, 16}, {92, 19}, {97, 22}, {103, 25}, {108, 28}, {114, 31}, {121, 34}}},
    {3285, 458, 39, 41, 42, 69, 82, 16, 21, 22, 135,
     {{72, 13}, {77, 16}, {92, 19}, {97, 22}, {103, 25}, {108, 28}, {114, 31}, {121, 34}}},
    {3451, 502, 42, 41, 42, 69, 82, 16, 21, 22, 135,
     {{72, 13}, {77, 16}, {92, 19}, {97, 22}, {103, 25}, {108, 28}, {114, 31}, {121, 34}}},
};

TEST_F(RobotParameters, AxisDrives) {
  // Give each resistance's temperature coefficient a value, which the copied
  // reference temperature makes irrelevant.
  for (const AxisBlock &a : axisBlocks)
    for (const auto &r : a.resistances) setParameter(a.DP + r[1] + 1, 0.004);
  initializeOk();
  for (int n = 0; n < 6; ++n) {
    const AxisBlock &a = axisBlocks[n];
    SCOPED_TRACE("axis " + std::to_string(n + 1));
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(W(a.W + i), DP(a.leading + i));
    const double w = DP(a.DP + 1), D = DP(a.DP + 2);
    EXPECT_EQ(W(a.W + a.motorW), w);
    EXPECT_EQ(W(a.W + a.motorD), D);
    EXPECT_EQ(W(a.W + a.quotient1), 250 / (2 * D * w));
    EXPECT_EQ(W(a.W + a.quotient2), 0.004 * D / w);
    EXPECT_EQ(W(a.W + a.J), DP(a.DP + 3));
    for (const auto &r : a.resistances) {
      EXPECT_EQ(W(a.W + r[0]), DP(a.DP + r[1])) << r[0];
      EXPECT_EQ(W(a.W + r[0] + 2), DP(a.DP + r[1] - 1)) << r[0];
    }
  }
}

// tau_pos = {{0, p}, {1, p + q}} gives the torque p at rest; tau0_max scales it
// by the axis's peak factor.
TEST_F(RobotParameters, FrictionTorquesAtRest) {
  struct Friction {
    unsigned p, q, peak;  // DP offsets in the axis block
  };
  const Friction elastic{5, 6, 9}, rigid{5, 6, 7};
  for (int n = 0; n < 6; ++n) {
    const Friction &f = n < 3 ? elastic : rigid;
    setParameter(axisBlocks[n].DP + f.p, 0.1 * (n + 1));
    setParameter(axisBlocks[n].DP + f.q, 0.05);
    setParameter(axisBlocks[n].DP + f.peak, 1.5 + n);
  }
  initializeOk();
  for (int n = 0; n < 6; ++n) {
    const AxisBlock &a = axisBlocks[n];
    SCOPED_TRACE("axis " + std::to_string(n + 1));
    const double p = 0.1 * (n + 1);
    EXPECT_EQ(W(a.W + a.tauPos), 0);
    EXPECT_EQ(W(a.W + a.tauPos + 1), p);
    EXPECT_EQ(W(a.W + a.tauPos + 2), 1);
    EXPECT_EQ(W(a.W + a.tauPos + 3), p + 0.05);
    EXPECT_EQ(W(a.W + a.tau0), p);
    EXPECT_EQ(W(a.W + a.tau0Max), (1.5 + n) * p);
  }
}

// ---------------------------------------------------------------- path planner

constexpr unsigned sdMax = 2543, sddMax = 2544, endTime = 2508;

TEST_F(RobotParameters, PathInputsInRadians) {
  initializeOk();
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(W(2509 + i), degree * DP(3 + i)) << i;
    EXPECT_EQ(W(2515 + i), degree * DP(9 + i)) << i;
    EXPECT_EQ(W(2521 + i), DP(15 + i)) << i;
    EXPECT_EQ(W(2527 + i), DP(21 + i)) << i;
    EXPECT_EQ(W(2533 + i), W(2515 + i) - W(2509 + i)) << i;
    EXPECT_EQ(W(2545 + i), W(2533 + i) / W(2521 + i)) << i;
    EXPECT_EQ(W(2551 + i), W(2533 + i) / W(2527 + i)) << i;
  }
  EXPECT_EQ(W(2511), 1.570796326794897);  // 90 degrees, not the double nearest to pi/2
  EXPECT_NE(W(2511), M_PI / 2);
  EXPECT_EQ(W(2469), DP(2));
}

struct Profile {
  const char *name;
  double qdMax;  // all six speed limits; 0 keeps the defaults
  double cruise;  // expected W[2561]: 0 with a phase of constant speed
};

void PrintTo(const Profile &profile, std::ostream *out) { *out << profile.name; }

class PathProfile : public RobotParameters, public ::testing::WithParamInterface<Profile> {};

// Accelerate, (cruise,) decelerate: the path parameter runs from 0 to 1.
TEST_P(PathProfile, EndsAtTheEndOfThePath) {
  const Profile &profile = GetParam();
  if (profile.qdMax > 0)
    for (unsigned i = 0; i < 6; ++i) setParameter(15 + i, profile.qdMax);
  initializeOk();
  double m1 = 0, m2 = 0;
  for (unsigned i = 0; i < 6; ++i) {
    m1 = std::fmax(m1, std::fabs(W(2545 + i)));
    m2 = std::fmax(m2, std::fabs(W(2551 + i)));
  }
  EXPECT_EQ(W(2541), m1);
  EXPECT_EQ(W(2542), m2);
  const double sd = W(sdMax), sdd = W(sddMax);
  EXPECT_EQ(sd, 1 / m1);
  EXPECT_EQ(sdd, 1 / m2);
  EXPECT_EQ(W(2561), profile.cruise);
  if (profile.cruise == 0) {
    EXPECT_NEAR(W(endTime), 1 / sd + sd / sdd, 1e-14);
    EXPECT_NEAR(W(2568), 1, 1e-14);
    EXPECT_EQ(W(2563), sd / sdd);  // end of the acceleration
    EXPECT_EQ(W(2564), 1 / sd);    // start of the deceleration
  } else {
    EXPECT_NEAR(W(endTime), 2 * std::sqrt(1 / sdd), 1e-14);
    EXPECT_NEAR(W(2567), 1, 1e-14);
    EXPECT_EQ(W(2562), std::sqrt(1 / sdd));  // the turning point
  }
}

INSTANTIATE_TEST_SUITE_P(Robot, PathProfile,
                         ::testing::Values(Profile{"WithConstantSpeed", 0, 0}, Profile{"WithoutConstantSpeed", 100, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RobotParameters, NoMoveLeavesThePlannerAtRest) {
  for (unsigned i = 0; i < 6; ++i) setParameter(9 + i, DP(3 + i));
  initializeOk();
  EXPECT_EQ(W(2541), 0);
  EXPECT_EQ(W(2542), 0);
  for (unsigned i : {sdMax, sddMax, 2557u, 2558u, 2559u, 2560u, 2561u, 2562u, 2563u, 2564u, 2565u, 2566u,
                     2567u, 2568u, endTime})
    EXPECT_EQ(W(i), 0) << i;
}

// ---------------------------------------------------------------- failures

struct Failure {
  const char *name;
  std::vector<Entry> parameters;
  const char *report;
};

void PrintTo(const Failure &failure, std::ostream *out) { *out << failure.name; }

class InitializationFailure : public RobotParameters, public ::testing::WithParamInterface<Failure> {};

TEST_P(InitializationFailure, StopsWithTheReport) {
  for (const Entry &p : GetParam().parameters) setParameter(p.index, p.value);
  EXPECT_EQ(initialize(), fmiError);
  EXPECT_TRUE(fmihost::logContains(GetParam().report)) << GetParam().report;
}

const Failure failures[] = {
    {"AxisDiameterFraction", {{52, 0}},
     "division by zero: (fullRobot.mechanics.world.axisLength) / "
     "(fullRobot.mechanics.world.defaultFrameDiameterFraction) = (0.5) / (0)"},
    {"WidthFraction", {{51, 0}},
     "division by zero: (fullRobot.mechanics.world.gravityArrowLength) / "
     "(fullRobot.mechanics.world.defaultWidthFraction) = (0.25) / (0)"},
    {"Body6Shape", {{244, NAN}}, "Model error - sqrt ((fullRobot.mechanics.b6.r[1]-fullRobot.mechanics.b6.r_shape[1])"},
    {"Axis3MotorSpeed", {{367, 0}},
     "division by zero: (250) / (2.0*(fullRobot.axis3.motor.D*fullRobot.axis3.motor.w)) = (250) / (0)"},
    {"Axis5MotorDamping", {{460, 0}},
     "division by zero: (250) / (2.0*(fullRobot.axis5.motor.D*fullRobot.axis5.motor.w)) = (250) / (0)"},
    // The limit of an axis that does not move is divided all the same.
    {"SpeedLimitOfAStillAxis", {{16, 0}, {10, 20}},
     "division by zero: (fullRobot.pathPlanning.path.p_deltaq[2]) / (fullRobot.pathPlanning.path.p_qd_max[2])"},
    {"AccelerationLimit", {{23, 0}},
     "division by zero: (fullRobot.pathPlanning.path.p_deltaq[3]) / (fullRobot.pathPlanning.path.p_qdd_max[3])"},
    // A failure inside a Frames function names the call that led there.
    {"BodyAngle", {{126, NAN}},
     "Modelica.Mechanics.MultiBody.Frames.to_Q(\nfullRobot.mechanics.b2.body.R_start, \n"
     "Modelica.Mechanics.MultiBody.Frames.Quaternions.nullRotation())"},
};

INSTANTIATE_TEST_SUITE_P(Robot, InitializationFailure, ::testing::ValuesIn(failures),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
