// The mechanics half of the robot's bound parameters: the world's visual
// sizes, each body's parameter copies, inertia, start orientation R_start
// with its quaternion and angles, and the packed materials of the shapes.
#include <cmath>
#include <cstdio>

#include "bound_parameters.h"
#include "builtins.h"
#include "matrixop.h"
#include "messages.h"
#include "robot_chain.h"

namespace robot {

double guardedQuotient(const char *numeratorText, double numerator, const char *denominatorText, double denominator) {
  if (denominator == 0) modelDivisionByZero(numeratorText, numerator, denominatorText, denominator);
  return numerator / denominator;
}

void enterCallSite(const char *callText) {
  callSiteEntry.name = callText;
  callSiteEntry.next = nullptr;
  functionStack = &callSiteEntry;
}

namespace {

namespace Frames = Modelica::Mechanics::MultiBody::Frames;

constexpr const char *widthFractionText = "fullRobot.mechanics.world.defaultWidthFraction";
constexpr int widthFraction = 51;  // DP index

// How a body's visual width arises: from the length of its frame translation
// (a constant), from its own length |r - r_shape| (b6), or not at all (load).
enum class Width { ofFrameTranslation, ofOwnLength, none };

// Where each body's quantities lie. R is the first entry of its start matrix;
// the rotation angles, start sequence, 3-parameter copy, resolved vector and
// sequence_angleStates sit at fixed offsets before it.
struct Body {
  const char *name;    // "fullRobot.mechanics.b0.body"
  int R;               // W
  int parameterBlock;  // W, receives blockLength DP entries from blockSource
  int blockSource, blockLength;
  int angleSource;  // DP of the three angles; the 3-parameter copy follows
  int vSource;      // DP of the resolved vector
  int quaternion;   // W, 4 entries
  int angles;       // W, 3 entries: the start angles
  int doubled;      // W := 2 * DP[doubledSource], or twice the width for b6
  int doubledSource;
  Width widthKind;
  int width;   // W, copied to width + 1
  int length;  // W of the length that the width divides
  const char *lengthText;
};

constexpr Body bodies[] = {
    {"fullRobot.mechanics.b0.body", 798, 739, 62, 10, 72, 78, 825, 833, 654, 85, Width::ofFrameTranslation, 709, 708,
     "fullRobot.mechanics.b0.frameTranslation.length"},
    {"fullRobot.mechanics.b1.body", 1078, 1019, 89, 10, 99, 105, 1102, 1110, 940, 112, Width::ofFrameTranslation, 989,
     988, "fullRobot.mechanics.b1.frameTranslation.length"},
    {"fullRobot.mechanics.b2.body", 1310, 1257, 116, 10, 126, 132, 1330, 1338, 1192, 139, Width::ofFrameTranslation,
     1231, 1230, "fullRobot.mechanics.b2.frameTranslation.length"},
    {"fullRobot.mechanics.b3.body", 1518, 1468, 143, 10, 153, 159, 1539, 1547, 1405, 166, Width::ofFrameTranslation,
     1444, 1443, "fullRobot.mechanics.b3.frameTranslation.length"},
    {"fullRobot.mechanics.b4.body", 1722, 1672, 170, 10, 180, 186, 1743, 1751, 1611, 193, Width::ofFrameTranslation,
     1648, 1647, "fullRobot.mechanics.b4.frameTranslation.length"},
    {"fullRobot.mechanics.b5.body", 1924, 1874, 197, 10, 207, 213, 1945, 1953, 1813, 220, Width::ofFrameTranslation,
     1850, 1849, "fullRobot.mechanics.b5.frameTranslation.length"},
    {"fullRobot.mechanics.b6.body", 2133, 2083, 224, 10, 234, 240, 2154, 2162, 2024, -1, Width::ofOwnLength, 2019, 2018,
     "fullRobot.mechanics.b6.length"},
    {"fullRobot.mechanics.load.body", 2344, 2298, 248, 6, 254, 260, 2362, 2370, 2229, 266, Width::none, -1, -1,
     nullptr},
};

// The order in which the section's end negates the gravity value into the bodies.
constexpr int negatedGravityOrder[] = {1328, 1537, 1741, 1943, 2360, 2152, 1100, 823};

// Materials of the visual shapes: three are packed from their colours (as
// fractions of 255) and the common specular coefficient DP[53]; the other
// shapes copy one of them.
struct Material {
  int target;
  double red, green, blue;
};
constexpr Material packedMaterials[] = {{193, 1, 0, 0}, {886, 0, 0, 1}, {1376, 1, 0.698039215686274, 0}};
struct MaterialCopy {
  int target, source;
};
constexpr MaterialCopy materialCopies[] = {{288, 193},  {364, 193},  {440, 193},  {513, 193},
                                           {586, 193},  {1159, 193}, {1584, 193}, {1786, 1376},
                                           {1988, 886}, {2197, 886}, {2413, 193}, {2441, 193}};

void worldSizes(const double *DP, double *W) {
  W[77] = DP[1];
  W[28] = W[77];
  W[33] = guardedQuotient("fullRobot.mechanics.world.axisLength", W[32],
                          "fullRobot.mechanics.world.defaultFrameDiameterFraction", DP[52]);
  W[45] = guardedQuotient("fullRobot.mechanics.world.gravityArrowLength", W[44], widthFractionText, DP[widthFraction]);
  const double axisHead = 5 * W[33];
  W[62] = axisHead <= W[32] ? axisHead : W[32];
  W[63] = W[33] * 3;
  const double axisLine = W[32] - W[62];
  W[64] = axisLine >= 0 ? axisLine : 0;
  W[65] = W[33];
  W[66] = 3 * W[33];
  const double arrowHead = 4 * W[45];
  W[68] = arrowHead <= W[44] ? arrowHead : W[44];
  W[69] = W[45] * 3;
  const double arrowLine = W[44] - W[68];
  W[70] = arrowLine >= 0 ? arrowLine : 0;
  W[73] = DP[0];
}

// b6's length is the distance between its r and r_shape; the differences go
// through the scratch cells like every generated intermediate.
void b6Length(const double *DP, double *W) {
  double *d = equationTemporaries;
  d[0] = W[1997] - DP[243];
  d[1] = W[1998] - DP[244];
  d[2] = W[1999] - DP[245];
  const double s = d[2] * d[2] + (d[1] * d[1] + d[0] * d[0]);
  if (!(s >= 0))
    modelDomainError(
        "(fullRobot.mechanics.b6.r[1]-fullRobot.mechanics.b6.r_shape[1])*(fullRobot.mechanics.b6.r[1]-"
        "fullRobot.mechanics.b6.r_shape[1])+(fullRobot.mechanics.b6.r[2]-fullRobot.mechanics.b6.r_shape[2])*"
        "(fullRobot.mechanics.b6.r[2]-fullRobot.mechanics.b6.r_shape[2])+(fullRobot.mechanics.b6.r[3]-"
        "fullRobot.mechanics.b6.r_shape[3])*(fullRobot.mechanics.b6.r[3]-fullRobot.mechanics.b6.r_shape[3])",
        s, "sqrt");
  W[2018] = std::sqrt(s);
}

// The rotation about coordinate axis n (compared as a double with 1 and 2).
void axisRotation(double n, double x, double A[3][3]) {
  const double c = std::cos(x), s = std::sin(x);
  if (n == 1) {
    const double r[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) A[i][j] = r[i][j];
  } else if (n == 2) {
    const double r[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) A[i][j] = r[i][j];
  } else {
    const double r[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) A[i][j] = r[i][j];
  }
}

// C := A * B, each entry summed in index order.
void multiply(const double A[3][3], const double B[3][3], double C[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

// T := A(s3, a3) * A(s2, a2) * A(s1, a1), row-major into W[R..R+8].
void startMatrix(const Body &body, double *W) {
  const double *angle = &W[body.R - 36], *sequence = &W[body.R - 33];
  double A1[3][3], A2[3][3], A3[3][3], P[3][3], T[3][3];
  axisRotation(sequence[0], angle[0], A1);
  axisRotation(sequence[1], angle[1], A2);
  axisRotation(sequence[2], angle[2], A3);
  multiply(A3, A2, P);
  multiply(P, A1, T);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) W[body.R + 3 * i + j] = T[i][j];
}

// R_start: its matrix T and its angular velocity w, over W.
RealArray startMatrixArray(const Body &body, double *W) { return RealArrayWrap(&W[body.R], 2, 3, 3); }
RealArray startVelocityArray(const Body &body, double *W) { return RealArrayWrap(&W[body.R + 9], 1, 3); }

// Call texts of the Frames calls; the fatal report lists them under the
// functions that failed.
char callText[256];

void startQuaternion(const Body &body, double *W) {
  std::snprintf(callText, sizeof callText,
                "Modelica.Mechanics.MultiBody.Frames.to_Q(\n%s.R_start, \n"
                "Modelica.Mechanics.MultiBody.Frames.Quaternions.nullRotation())",
                body.name);
  enterCallSite(callText);
  // The guess gets a temporary of its own: to_Q allocates its result where a
  // returned array lies, so the null rotation is copied before the call.
  RealArray guess = RealArrayAlloc(1, 4);
  RealArrayAssign(guess, Frames::Quaternions::nullRotation());
  RealArray result = RealArrayWrap(&W[body.quaternion], 1, 4);
  RealArrayAssign(result, Frames::to_Q(startMatrixArray(body, W), startVelocityArray(body, W), guess));
  resetTemporaries();
}

void startAngles(const Body &body, double *W) {
  const double *sequence = &W[body.R - 33], *angleStates = &W[body.R - 12];
  RealArray result = RealArrayWrap(&W[body.angles], 1, 3);
  if (angleStates[0] == sequence[0] && angleStates[1] == sequence[1] && angleStates[2] == sequence[2]) {
    RealArrayAssign(result, RealArrayWrap(&W[body.R - 36], 1, 3));
  } else {
    std::snprintf(callText, sizeof callText,
                  "Modelica.Mechanics.MultiBody.Frames.axesRotationsAngles(\n%s.R_start, \n"
                  "%s.sequence_angleStates, \n0)",
                  body.name, body.name);
    enterCallSite(callText);
    IntegerArray order = RealToInteger(angleStates, 1, 3);
    RealArrayAssign(result,
                    Frames::axesRotationsAngles(startMatrixArray(body, W), startVelocityArray(body, W), order, 0));
  }
  resetTemporaries();
}

void bodyWidth(const Body &body, const double *DP, double *W) {
  W[body.width] = guardedQuotient(body.lengthText, W[body.length], widthFractionText, DP[widthFraction]);
  W[body.width + 1] = W[body.width];
}

void bindBody(const Body &body, const double *DP, double *W) {
  const int R = body.R;
  switch (body.widthKind) {
    case Width::ofFrameTranslation:
      W[body.doubled] = 2 * DP[body.doubledSource];
      bodyWidth(body, DP, W);
      break;
    case Width::ofOwnLength:
      b6Length(DP, W);
      bodyWidth(body, DP, W);
      W[body.doubled] = 2 * W[body.width];
      break;
    case Width::none:
      W[2212] = W[73];
      W[body.doubled] = 2 * DP[body.doubledSource];
      W[2297] = W[2212];
      break;
  }
  for (int i = 0; i < body.blockLength; ++i) W[body.parameterBlock + i] = DP[body.blockSource + i];
  for (int i = 0; i < 3; ++i) {
    W[R - 36 + i] = DP[body.angleSource + i];
    W[R - 29 + i] = DP[body.angleSource + 3 + i];
    W[R - 25 + i] = DP[body.vSource + i];
  }
  // Symmetric inertia matrix from the block's last six (of ten) or six entries.
  const double *c = &W[body.parameterBlock + body.blockLength - 6];
  const double inertia[9] = {c[0], c[3], c[4], c[3], c[1], c[5], c[4], c[5], c[2]};
  for (int i = 0; i < 9; ++i) W[R - 9 + i] = inertia[i];

  startMatrix(body, W);
  const double *T = &W[R], *v = &W[R - 25];
  for (int i = 0; i < 3; ++i) W[R + 12 + i] = T[3 * i] * v[0] + T[3 * i + 1] * v[1] + T[3 * i + 2] * v[2];
  startQuaternion(body, W);
  startAngles(body, W);
}

void bindMechanics(const double *DP, double *W) {
  worldSizes(DP, W);
  for (const Body &body : bodies) bindBody(body, DP, W);
}

}  // namespace

// Opens the bound-parameter section, which runs while the parameters have
// changed (at initialisation); the drives piece continues under its guard.
void boundParametersMechanics(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    sectionGuard = parametersChanged;
    if (sectionGuard) bindMechanics(DP, W);
    boundParametersDrives(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

void bindGravityAndMaterials(const double *DP, double *W) {
  for (int target : negatedGravityOrder) W[target] = -W[28];
  W[733] = -W[742] * W[823];
  W[735] = -W[741] * W[733];
  W[737] = W[739] * W[733];
  W[2414] = 0.1 - 0.5 * W[2229];
  for (const Material &m : packedMaterials) W[m.target] = packMaterial(m.red, m.green, m.blue, DP[53]);
  W[1157] = 0.351 + DP[109];
  for (const MaterialCopy &copy : materialCopies) W[copy.target] = W[copy.source];
  W[1013] = -W[1022] * W[1100];
}

}  // namespace robot
