// The robot's constant section: the auxiliaries that follow from the model
// alone (visual sizes and colours, shape forms, rotation sequences, the fixed
// column of each friction table). They are written once per initialisation,
// from tables: single entries, and patterns repeated at every body and axis.
#include <cstddef>

#include "robot_chain.h"

namespace robot {
namespace {

struct ConstantStore {
  int index;  // into W
  double value;
};

// A visual shape's form value: the double nearest to 9.87e25 + code * 1e20,
// with the code that shapeTypeCode gives for the shape's name.
constexpr double cylinderForm = 9.87103e+25;  // "cylinder", 103
constexpr double sphereForm = 9.87102e+25;    // "sphere", 102

constexpr ConstantStore singleStores[] = {
    // world: the constant 0, gravity direction, axis and arrow lengths, colours
    {3, 0}, {29, 0}, {30, -1}, {31, 0}, {32, 0.5}, {44, 0.25},
    {46, 0}, {47, 230}, {48, 0}, {49, 0}, {50, 230}, {51, 0},
    // frame-translation lengths: the norms of the bodies' translation vectors
    {708, 0.351}, {988, 0.441560867831378}, {1230, 0.65}, {1443, 0.442064474935501},
    {1647, 0.186}, {1849, 0.125},
    {913, 0}, {914, 0}, {915, 0},
    // the frame positions that do not move: b0's frame_b above the origin,
    // the height of b1's frame_b (joint 1 turns about y)
    {680, 0}, {681, 0.351}, {682, 0}, {1169, 0.675},
    // fullRobot.mechanics.b6.r
    {1997, 0}, {1998, 0}, {1999, 0},
    // shape forms
    {180, cylinderForm}, {277, cylinderForm}, {357, cylinderForm}, {432, cylinderForm},
    {506, cylinderForm}, {579, cylinderForm},
    {879, 9.872e+25}, {1151, 9.87201e+25}, {1371, 9.87202e+25}, {1579, 9.87203e+25},
    {1782, 9.87204e+25}, {1984, 9.87205e+25}, {2193, 9.87206e+25},
    {2402, cylinderForm}, {2437, sphereForm},
    // path planning: sizes and index pairs that only value references read
    {2443, 6}, {2507, 6}, {2539, 1e-14},
    {2572, 6}, {2573, 1}, {2574, 6}, {2575, 2}, {2576, 6}, {2577, 3},
    {2578, 6}, {2579, 4}, {2580, 6}, {2581, 5}, {2582, 6}, {2583, 6},
    // the last six auxiliaries
    {3647, 0}, {3648, 0}, {3649, 0}, {3650, 0}, {3651, 0}, {3652, 0},
};

// Around each body's start orientation R_start (offsets from its first matrix
// entry): the start rotation sequence, sequence_angleStates, size fractions,
// two colours, and the zero angular velocity of R_start.
constexpr ConstantStore bodyPattern[] = {
    {-37, 0}, {-33, 1}, {-32, 2}, {-31, 3}, {-30, 0}, {-26, 0},
    {-22, 0.111111111111111}, {-21, 0}, {-20, 128}, {-19, 255},
    {-18, 0.037037037037037}, {-17, 0}, {-16, 128}, {-15, 255},
    {-14, 0}, {-13, 1}, {-12, 1}, {-11, 2}, {-10, 3},
    {9, 0}, {10, 0}, {11, 0},
};
constexpr int bodyStarts[] = {798, 1078, 1310, 1518, 1722, 1924, 2133, 2344};

// Axes with an elastic gear stage (1 to 3), offsets from the axis block start.
// Offsets 29 and 31 are the speed column (0, 1) of the friction table tau_pos.
constexpr ConstantStore elasticAxisPattern[] = {
    {10, 1}, {11, 1}, {31, 1}, {46, 1}, {47, 1}, {159, 1}, {169, 1}, {170, 1}, {171, 1},
    {21, 0.0001}, {22, 4}, {172, 4},
    {40, 3}, {41, 2}, {42, 1}, {43, 0}, {44, -1}, {150, 3},
    {12, 0}, {17, 0}, {23, 0}, {27, 0}, {28, 0}, {29, 0}, {35, 0}, {48, 0}, {60, 0}, {61, 0},
    {63, 0}, {66, 0}, {67, 0}, {68, 0}, {69, 0}, {71, 0}, {73, 0}, {74, 0}, {75, 0}, {76, 0},
    {80, 0}, {86, 0}, {91, 0}, {96, 0}, {98, 0}, {99, 0}, {100, 0}, {101, 0}, {102, 0},
    {103, 0}, {104, 0}, {106, 0}, {110, 0}, {111, 0}, {117, 0}, {121, 0}, {122, 0}, {127, 0},
    {128, 0}, {133, 0}, {135, 0}, {139, 0}, {140, 0}, {141, 0}, {143, 0}, {144, 0}, {145, 0},
    {146, 0}, {147, 0}, {148, 0}, {166, 0}, {167, 0}, {168, 0}, {173, 0}, {174, 0}, {175, 0},
    {176, 0}, {177, 0},
};
constexpr int elasticAxisStarts[] = {2585, 2763, 2941};

// Axes 4 to 6; offsets 16 and 18 are the speed column of tau_pos.
constexpr ConstantStore rigidAxisPattern[] = {
    {8, 1}, {9, 1}, {18, 1}, {34, 1}, {35, 1}, {147, 1}, {157, 1}, {158, 1}, {159, 1},
    {160, 4}, {28, 3}, {29, 2}, {30, 1}, {31, 0}, {32, -1}, {136, 3},
    {10, 0}, {12, 0}, {14, 0}, {15, 0}, {16, 0}, {23, 0}, {36, 0}, {45, 0}, {46, 0}, {48, 0},
    {51, 0}, {52, 0}, {53, 0}, {54, 0}, {56, 0}, {58, 0}, {59, 0}, {60, 0}, {61, 0}, {65, 0},
    {71, 0}, {76, 0}, {81, 0}, {83, 0}, {84, 0}, {85, 0}, {86, 0}, {87, 0}, {88, 0}, {89, 0},
    {91, 0}, {95, 0}, {96, 0}, {102, 0}, {106, 0}, {107, 0}, {112, 0}, {113, 0}, {118, 0},
    {120, 0}, {124, 0}, {125, 0}, {126, 0}, {128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0},
    {134, 0}, {154, 0}, {155, 0}, {156, 0}, {161, 0}, {162, 0}, {163, 0}, {164, 0}, {165, 0},
};
constexpr int rigidAxisStarts[] = {3119, 3285, 3451};

template <std::size_t N, std::size_t M>
void storePattern(double *W, const ConstantStore (&pattern)[N], const int (&starts)[M]) {
  for (int start : starts)
    for (const ConstantStore &store : pattern) W[start + store.index] = store.value;
}

void storeConstantAuxiliaries(double *W) {
  for (const ConstantStore &store : singleStores) W[store.index] = store.value;
  storePattern(W, bodyPattern, bodyStarts);
  storePattern(W, elasticAxisPattern, elasticAxisStarts);
  storePattern(W, rigidAxisPattern, rigidAxisStarts);
}

}  // namespace

}  // namespace robot

// The first piece of the chain. It makes no test of QiErr itself; the
// constants cannot fail.
int modelEquations(DSBLOCK_PARAMS) {
  sectionGuard = initialFlag == 1;
  if (sectionGuard) {
    *computedLevel = 0;
    robot::storeConstantAuxiliaries(W);
  }
  robot::boundParametersMechanics(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}
