// The model's data: start values, parameter defaults, constants, relation
// texts and the layout of each clutch's variables.
#include "clutches_model.h"

namespace clutches {

const double stateStarts[stateCount] = {0, 10, 0, 0, 0, 0, 0, 0};

const double parameterDefaults[parameterCount] = {
    0.2,  // 0  frequency of the second sine (command of clutch1)
    0.4,  // 1  start time of the first step (command of clutch2)
    0.9,  // 2  start time of the second step (command of clutch3)
    1.0,  // 3  J1.J
    0,    // 4  not read
    0.5,  // 5  clutch1 sliding friction coefficient
    1.1,  // 6  clutch1 peak
    1.0,  // 7  clutch1 cgeo
    20,   // 8  clutch1 fn_max
    1e10, // 9  clutch1 w_small
    10,   // 10 sine1 amplitude
    5,    // 11 sine1 frequency
    0,    // 12 sine1 phase
    0,    // 13 sine1 offset
    0,    // 14 sine1 start time
    1,    // 15 step1 height
    0,    // 16 step1 offset
    1.0,  // 17 J2.J
    0,    // 18 not read
    0.5,  // 19 clutch2 sliding friction coefficient
    1.1,  // 20 clutch2 peak
    1.0,  // 21 clutch2 cgeo
    20,   // 22 clutch2 fn_max
    1e10, // 23 clutch2 w_small
    1.0,  // 24 J3.J
    0,    // 25 not read
    0.5,  // 26 clutch3 sliding friction coefficient
    1.1,  // 27 clutch3 peak
    1.0,  // 28 clutch3 cgeo
    20,   // 29 clutch3 fn_max
    1e10, // 30 clutch3 w_small
    1.0,  // 31 J4.J
    1,    // 32 sine2 amplitude
    1.57, // 33 sine2 phase
    0,    // 34 sine2 offset
    0,    // 35 sine2 start time
    1,    // 36 step2 height
    0,    // 37 step2 offset
    0,    // 38 not read
};

const Constant constants[35] = {
    // per clutch: 1e-4, 4, the mode codes 3, 2, 1, 0, -1, and two ones
    {4, 1e-4}, {5, 4}, {13, 3}, {14, 2}, {15, 1}, {16, 0}, {17, -1}, {19, 1}, {20, 1},
    {30, 1e-4}, {31, 4}, {39, 3}, {40, 2}, {41, 1}, {42, 0}, {43, -1}, {45, 1}, {46, 1},
    {53, 1e-4}, {54, 4}, {62, 3}, {63, 2}, {64, 1}, {65, 0}, {66, -1}, {68, 1}, {69, 1},
    // per inertia: 3
    {1, 3}, {25, 3}, {48, 3}, {72, 3},
    // sources and the rest
    {2, 1}, {22, 3.14159265358979}, {78, 3.14159265358979}, {71, 0},
};

const int initialStartCells[21] = {
    26, 27, 49, 50, 73, 74,  // angles and speeds of J2, J3, J4
    9, 35, 58,               // sa of the three clutches (linear unknowns)
    10, 11, 12, 18,          // clutch1 startForward, startBackward, locked, mode
    36, 37, 38, 44,          // clutch2
    59, 60, 61, 67,          // clutch3
};

#define CLUTCH "coupledClutches.clutch"
// The eight relations of one clutch, in the order of its block.
#define CLUTCH_RELATIONS(c)                                                                          \
  {CLUTCH c ".sa > " CLUTCH c ".tau0_max", "(" CLUTCH c ".sa)-(" CLUTCH c ".tau0_max)", 0, 0},         \
      {CLUTCH c ".sa > " CLUTCH c ".tau0", "(" CLUTCH c ".sa)-(" CLUTCH c ".tau0)", 0, 0},             \
      {CLUTCH c ".w_rel > " CLUTCH c ".w_small", "(" CLUTCH c ".w_rel)-(" CLUTCH c ".w_small)", 0, 0}, \
      {CLUTCH c ".w_rel > 0", "(" CLUTCH c ".w_rel)-(0)", 0, 0},                                       \
      {CLUTCH c ".sa <  -" CLUTCH c ".tau0_max", "(" CLUTCH c ".sa)-( -" CLUTCH c ".tau0_max)", 1, 0}, \
      {CLUTCH c ".sa <  -" CLUTCH c ".tau0", "(" CLUTCH c ".sa)-( -" CLUTCH c ".tau0)", 1, 0},         \
      {CLUTCH c ".w_rel <  -" CLUTCH c ".w_small", "(" CLUTCH c ".w_rel)-( -" CLUTCH c ".w_small)", 1, 0}, \
      {CLUTCH c ".w_rel < 0", "(" CLUTCH c ".w_rel)-(0)", 1, 0}

const RelationText relationTexts[relationTotal + 1] = {
    {"", "", 0, 0},
    {CLUTCH "3.fn <= 0", "(" CLUTCH "3.fn)-(0)", 0, 1},
    {CLUTCH "2.fn <= 0", "(" CLUTCH "2.fn)-(0)", 0, 1},
    {CLUTCH "1.fn <= 0", "(" CLUTCH "1.fn)-(0)", 0, 1},
    CLUTCH_RELATIONS("1"),
    CLUTCH_RELATIONS("2"),
    CLUTCH_RELATIONS("3"),
};

// tau0, tau0_max, open, sa, startForward, startBackward, locked, mode, fn
// (W); w_rel (X); mu, cgeo, w_small (DP); first relation; pre entries
// mode, startForward, startBackward
const ClutchLayout clutchLayouts[3] = {
    {6, 7, 8, 9, 10, 11, 12, 18, 21, 3, 5, 7, 9, 4, 0, 3, 4,
     CLUTCH "1.startForward", CLUTCH "1.startBackward", CLUTCH "1.locked"},
    {32, 33, 34, 35, 36, 37, 38, 44, 47, 5, 19, 21, 23, 12, 1, 5, 6,
     CLUTCH "2.startForward", CLUTCH "2.startBackward", CLUTCH "2.locked"},
    {55, 56, 57, 58, 59, 60, 61, 67, 70, 7, 26, 28, 30, 20, 2, 7, 8,
     CLUTCH "3.startForward", CLUTCH "3.startBackward", CLUTCH "3.locked"},
};

const DiscreteVariable discreteVariables[9] = {
    {0, 18, 3, CLUTCH "1.mode"}, {4, 11, 0, CLUTCH "1.startBackward"}, {3, 10, 0, CLUTCH "1.startForward"},
    {1, 44, 3, CLUTCH "2.mode"}, {6, 37, 0, CLUTCH "2.startBackward"}, {5, 36, 0, CLUTCH "2.startForward"},
    {2, 67, 3, CLUTCH "3.mode"}, {8, 60, 0, CLUTCH "3.startBackward"}, {7, 59, 0, CLUTCH "3.startForward"},
};

}  // namespace clutches
