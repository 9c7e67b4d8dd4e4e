// The auxiliaries of level 3 that follow from the arm's motion: the bodies'
// orientations copied into the variables of their other frames, the
// positions of every frame and shape in the world, the world-resolved
// velocities, accelerations and cut forces, the joints' powers, and the
// base's reaction on the world. No derivative needs them. The arm's motion
// is that of the dynamics' last pass, at the states of this evaluation.
#include "arm_dynamics.h"
#include "robot_chain.h"

namespace robot {
namespace {

// Vectors of one part (b1 .. b6, then the load) that the table below reads,
// resolved in the world but the last.
enum Vector {
  frameA,               // the part's frame origin (the joint before it)
  frameB,               // the next part's frame origin (frame_b of a body; the load has none)
  shape,                // a body's shape origin: frame_a plus r_shape
  angularVelocity,      // of the body
  angularAcceleration,  // of the body
  accelerationA,        // of frame_a's origin, gravity not included
  forceA,               // what the part and the parts beyond it need at frame_a
  torqueA,              // about frame_a's origin
  centreOfMass,         // the load's only
  ownAngularVelocity,   // of the body, resolved in the body
  vectorCount
};

struct PartVectors {
  double v[vectorCount][3];
};

// Where each body's r_shape lies in DP (the 20th to 22nd value of its block).
constexpr int shapeOffsetParameters[armParts - 1] = {108, 135, 162, 189, 216, 243};

// T^T v: a vector resolved in a part's frame, resolved in the world.
void toWorld(const double *T, const double *v, double *out) {
  for (int i = 0; i < 3; ++i) out[i] = T[i] * v[0] + T[3 + i] * v[1] + T[6 + i] * v[2];
}

void partVectors(const ArmMotion &m, const double *DP, PartVectors p[armParts]) {
  for (int k = 0; k < armParts; ++k) {
    const PartMotion &pm = m.part[k];
    const bool isLoad = k == armParts - 1;
    double(&v)[vectorCount][3] = p[k].v;
    // The bodies' shapes and the load's centre of mass, from the frame origin.
    double offset[3];
    for (int i = 0; i < 3; ++i) offset[i] = isLoad ? loadCentre[i] : DP[shapeOffsetParameters[k] + i];
    toWorld(pm.T, offset, v[isLoad ? centreOfMass : shape]);
    for (int i = 0; i < 3; ++i) {
      v[isLoad ? centreOfMass : shape][i] += pm.position[i];
      v[frameA][i] = pm.position[i];
      v[frameB][i] = m.part[isLoad ? k : k + 1].position[i];
      v[accelerationA][i] = pm.originWorld[i];
      v[ownAngularVelocity][i] = pm.w[i];
    }
    toWorld(pm.T, pm.w, v[angularVelocity]);
    toWorld(pm.T, pm.z, v[angularAcceleration]);
    toWorld(pm.T, pm.carriedForce, v[forceA]);
    toWorld(pm.T, pm.carriedTorque, v[torqueA]);
  }
}

// One auxiliary: a copy of a cell of W, X or F; a joint's power (its torque
// in W times its speed state); or a component of a vector of a part.
enum class Source { w, x, f, power, arm };
struct Entry {
  int cell;
  Source source;
  int a;         // the W, X or F index; the torque's cell; the part
  int b = 0;     // the speed state; the vector
  int c = 0;     // the component
};
constexpr Entry arm(int cell, int part, Vector v, int component) { return {cell, Source::arm, part, v, component}; }
constexpr Entry copyW(int cell, int from) { return {cell, Source::w, from}; }
constexpr Entry copyX(int cell, int from) { return {cell, Source::x, from}; }
constexpr Entry copyF(int cell, int from) { return {cell, Source::f, from}; }
constexpr Entry power(int cell, int torque, int speed) { return {cell, Source::power, torque, speed}; }

// A body's frame_b keeps its frame_a's orientation. The orientation of each
// body is its rotation T (row-major, nine cells) then its angular velocity w
// (three), resolved in the body; on b1 (turning about y) the entries 1, 3, 4,
// 5, 7, 9 and 11 are constant, as entry 1 of b2's and b3's first row. The
// angular velocity comes from the arm's motion: the bodies' own cells of it
// (b3's W[1423..1425] and the like) keep the start values they were given.
constexpr int b1 = 0, b2 = 1, b3 = 2, b4 = 3, b5 = 4, b6 = 5, load = 6;
// clang-format off
constexpr Entry entries[] = {
    // joints: speeds and accelerations, the power each delivers, and where
    // joints 2, 4, 5 and 6 sit (on b1 only x and z move)
    power(204, 206, 1), copyX(205, 1), copyF(207, 1), power(211, 210, 11), copyF(212, 11),
    copyX(240, 11), arm(282, b1, frameB, 0), arm(284, b1, frameB, 2),
    copyX(292, 4), power(327, 1834, 4), copyF(359, 4), copyW(360, 1834), power(403, 371, 6),
    arm(434, b3, frameB, 0), arm(435, b3, frameB, 1), arm(436, b3, frameB, 2), power(477, 446, 8),
    arm(507, b4, frameB, 0), arm(508, b4, frameB, 1), arm(509, b4, frameB, 2), power(551, 519, 10),
    arm(580, b5, frameB, 0), arm(581, b5, frameB, 1), arm(582, b5, frameB, 2),
    copyF(78, 11), copyX(137, 1),

    // b1: frame_a's and frame_b's orientation, frame_a's cut force and
    // torque, frame_b's and the shape's position, frame_b's acceleration
    copyW(952, 127), copyW(954, 129), copyW(958, 133), copyW(960, 135), copyX(962, 1),
    copyW(1000, 127), copyW(1002, 129), copyW(1006, 133), copyW(1008, 135), copyX(1010, 1),
    arm(964, b1, forceA, 0), arm(966, b1, forceA, 2), arm(1015, b1, torqueA, 0), arm(1017, b1, torqueA, 2),
    arm(1156, b1, shape, 0), arm(1158, b1, shape, 2),
    arm(1168, b1, frameB, 0), arm(1170, b1, frameB, 2),
    copyW(1172, 1270), copyW(1174, 1272),

    // b2: frame_a's orientation (the first row is b1's, the middle entry is
    // joint 2's), frame_b's, then frame_b's and the shape's position and the
    // angular velocity in the world
    copyW(1202, 127), copyW(1204, 129), copyW(1206, 235), copyW(1209, 238), copyX(1211, 11),
    copyW(1238, 127), copyW(1240, 129), copyW(1241, 1205), copyW(1242, 235), copyW(1243, 1207),
    copyW(1244, 1208), copyW(1245, 238), copyW(1246, 1210), copyX(1247, 11), copyW(1248, 1212), copyW(1249, 1213),
    arm(1373, b2, frameB, 0), arm(1374, b2, frameB, 1), arm(1375, b2, frameB, 2),
    arm(1384, b2, shape, 0), arm(1385, b2, shape, 1), arm(1386, b2, shape, 2),
    arm(1387, b2, angularVelocity, 0), arm(1388, b2, angularVelocity, 1), arm(1389, b2, angularVelocity, 2),

    // b3: the first row is b1's
    copyW(1414, 127), copyW(1416, 129),
    copyW(1449, 127), copyW(1451, 129), copyW(1452, 1417), copyW(1453, 1418), copyW(1454, 1419),
    copyW(1455, 1420), copyW(1456, 1421), copyW(1457, 1422), arm(1458, b3, ownAngularVelocity, 0), arm(1459, b3, ownAngularVelocity, 1),
    arm(1460, b3, ownAngularVelocity, 2),
    arm(1581, b3, frameB, 0), arm(1582, b3, frameB, 1), arm(1583, b3, frameB, 2),
    arm(1590, b3, shape, 0), arm(1591, b3, shape, 1), arm(1592, b3, shape, 2),
    arm(1593, b3, angularVelocity, 0), arm(1594, b3, angularVelocity, 1), arm(1595, b3, angularVelocity, 2),

    // b4: the middle row is b3's
    copyW(1623, 1417), copyW(1624, 1418), copyW(1625, 1419),
    copyW(1653, 1620), copyW(1654, 1621), copyW(1655, 1622), copyW(1656, 1417), copyW(1657, 1418),
    copyW(1658, 1419), copyW(1659, 1626), copyW(1660, 1627), copyW(1661, 1628), arm(1662, b4, ownAngularVelocity, 0),
    arm(1663, b4, ownAngularVelocity, 1), arm(1664, b4, ownAngularVelocity, 2),
    arm(1783, b4, frameB, 0), arm(1784, b4, frameB, 1), arm(1785, b4, frameB, 2),
    arm(1792, b4, shape, 0), arm(1793, b4, shape, 1), arm(1794, b4, shape, 2),
    arm(1795, b4, angularVelocity, 0), arm(1796, b4, angularVelocity, 1), arm(1797, b4, angularVelocity, 2),

    // b5: the first row is b4's
    copyW(1822, 1620), copyW(1823, 1621), copyW(1824, 1622),
    copyW(1855, 1620), copyW(1856, 1621), copyW(1857, 1622), copyW(1858, 1825), copyW(1859, 1826),
    copyW(1860, 1827), copyW(1861, 1828), copyW(1862, 1829), copyW(1863, 1830), arm(1864, b5, ownAngularVelocity, 0),
    arm(1865, b5, ownAngularVelocity, 1), arm(1866, b5, ownAngularVelocity, 2),
    arm(1985, b5, frameB, 0), arm(1986, b5, frameB, 1), arm(1987, b5, frameB, 2),
    arm(2003, b5, shape, 0), arm(2004, b5, shape, 1), arm(2005, b5, shape, 2),

    // b6: frame_b's position (the load's frame_a), the load's middle row (b5's),
    // frame_a's orientation, the shape's position
    arm(2000, b6, frameB, 0), arm(2001, b6, frameB, 1), arm(2002, b6, frameB, 2),
    copyW(2036, 1825), copyW(2037, 1826), copyW(2038, 1827),
    copyW(2064, 2033), copyW(2065, 2034), copyW(2066, 2035), copyW(2067, 1825), copyW(2068, 1826),
    copyW(2069, 1827), copyW(2070, 2039), copyW(2071, 2040), copyW(2072, 2041), arm(2073, b6, ownAngularVelocity, 0),
    arm(2074, b6, ownAngularVelocity, 1), arm(2075, b6, ownAngularVelocity, 2),
    arm(2194, b6, shape, 0), arm(2195, b6, shape, 1), arm(2196, b6, shape, 2),

    // the load: frame_a's orientation, its centre of mass and frame_a in the
    // world, its angular velocity and acceleration, frame_a's acceleration
    copyW(2238, 2033), copyW(2239, 2034), copyW(2240, 2035), copyW(2241, 1825), copyW(2242, 1826),
    copyW(2243, 1827), copyW(2244, 2039), copyW(2245, 2040), copyW(2246, 2041), arm(2247, load, ownAngularVelocity, 0),
    arm(2248, load, ownAngularVelocity, 1), arm(2249, load, ownAngularVelocity, 2),
    arm(2281, load, centreOfMass, 0), arm(2282, load, centreOfMass, 1), arm(2283, load, centreOfMass, 2),
    arm(2284, load, frameA, 0), arm(2285, load, frameA, 1), arm(2286, load, frameA, 2),
    arm(2287, load, angularVelocity, 0), arm(2288, load, angularVelocity, 1),
    arm(2289, load, angularVelocity, 2),
    arm(2290, load, accelerationA, 0), arm(2291, load, accelerationA, 1), arm(2292, load, accelerationA, 2),
    arm(2304, load, angularAcceleration, 0), arm(2305, load, angularAcceleration, 1),
    arm(2306, load, angularAcceleration, 2),
    // the load's cylinder: where it starts, in the world
    arm(2409, load, frameA, 0), arm(2410, load, frameA, 1), arm(2411, load, frameA, 2),
};
// clang-format on

// The load's visual shapes. The cylinder points from frame_a to the centre
// of mass (0.1, 0.25, 0.1), and its width direction is the load's x axis
// made normal to that: both are constant unit vectors in the load's frame.
// The sphere sits on the centre of mass, moved back by its radius along x.
const double cylinderLength[3] = {0.348155311911396, 0.870388279778489, 0.348155311911396};
const double cylinderWidth[3] = {0.937436866561092, -0.323254091917618, -0.129301636767047};

void loadShapes(double *W) {
  // The load's rotation rows: W[2033], W[1825] (b5's middle row) and W[2039].
  const int rows[3] = {2033, 1825, 2039};
  for (int i = 0; i < 3; ++i) {
    W[2403 + i] = cylinderLength[0] * W[rows[0] + i] + cylinderLength[1] * W[rows[1] + i] +
                  cylinderLength[2] * W[rows[2] + i];
    W[2406 + i] = cylinderWidth[0] * W[rows[0] + i] + cylinderWidth[1] * W[rows[1] + i] +
                  cylinderWidth[2] * W[rows[2] + i];
  }
  W[2438] = W[2033] * W[2414] + W[2000] + 0.25 * W[1825] + 0.1 * W[2039];
}

// What the base passes on: r1's frame_b carries what b1 and the arm beyond it
// need (negated, in b1's frame); turned through joint 1 into the world it is
// the cut force and torque at b0's frame_b, and through b0's fixed 0.351
// above the origin, what the world holds at b0's frame_a.
void baseReaction(double *W) {
  W[106] = -W[1012];
  W[107] = -W[1014];
  W[108] = -W[1016];
  W[109] = -W[1632];
  W[111] = -W[1633];
  W[19] = W[127] * W[106] + W[133] * W[108];
  W[20] = W[107];
  W[21] = W[129] * W[106] + W[135] * W[108];
  W[22] = -W[19];
  W[23] = -W[21];
  W[94] = -(W[127] * W[109] + W[133] * W[111]);
  W[95] = -(W[129] * W[109] + W[135] * W[111]);
  W[678] = W[94] - 0.351 * W[21];
  W[679] = W[95] + 0.351 * W[19];
}

}  // namespace

void levelThreeKinematics(const double *DP, const double *X, const double *F, double *W) {
  PartVectors p[armParts];
  partVectors(lastArmMotion(), DP, p);
  // Unrolled, each entry is a copy between fixed places (or one product).
#pragma GCC unroll 256
  for (const Entry &e : entries) {
    double value = 0;
    switch (e.source) {
      case Source::w: value = W[e.a]; break;
      case Source::x: value = X[e.a]; break;
      case Source::f: value = F[e.a]; break;
      case Source::power: value = W[e.a] * X[e.b]; break;
      case Source::arm: value = p[e.a].v[e.b][e.c]; break;
    }
    W[e.cell] = value;
  }
  baseReaction(W);
  loadShapes(W);
}

}  // namespace robot
