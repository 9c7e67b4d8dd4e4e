// The model's data: default start values, parameter defaults, relation
// texts, the layout of the bearing frictions and the pre-value sources.
#include "robot_chain.h"

namespace robot {

const double stateStarts[stateCount] = {};  // every state starts at 0

const double parameterDefaults[parameterCount] = {
    // DP[0..26]: gravity, end-of-path delay, path start and end angles, speed and acceleration limits
    15, 9.81, 0.5, -60, 20, 90, 0, -110, 0, 60,
    -70, -35, 45, 110, 45, 3, 1.5, 5, 3.1, 3.1,
    4.1, 15, 15, 15, 60, 60, 60,
    // DP[27..44]: six times the triple 5, 0.5, 0.05
    5, 0.5, 0.05, 5, 0.5, 0.05, 5, 0.5, 0.05, 5,
    0.5, 0.05, 5, 0.5, 0.05, 5, 0.5, 0.05,
    // DP[45..269]: world and bodies
    3.986e14, 1, 0, 0, 0, 12742000, 20, 40, 0.7, 1000,
    1000, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0.001, 0.001, 0.001, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0.225,
    0.3, 0.3, 0, 0, 0, 0, 0, 1, 0.001, 1.16,
    0.001, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0.25, 0.15, 0.2, 0,
    0, 0.172, 0.205, 0, 56.5, 2.58, 0.64, 2.73, -0.46, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0.5, 0.2, 0.15, 0, 0, 0.064, -0.034,
    0, 26.4, 0.279, 0.245, 0.413, -0.07, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0.15, 0.15, 0.15, 0, 0, 0, 0, 0, 28.7, 1.67,
    0.081, 1.67, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0.73, 0.1, 0.1,
    0, 0, 0, 0, 0, 5.2, 1.25, 0.81, 1.53, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0.225, 0.075, 0.1, 0, 0, 0.05,
    0.05, 0.05, 0.5, 0.001, 0.001, 0.001, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0.001, 0.001, 0.001, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0.05, 0.05, 0, 0,
    // DP[270..317]: axis 1 (w_small at 280)
    1.1616, 4590, 0.6, 0.0013, -105, 0.4, 0.0008125, 1, 0, 1,
    1e10, 315, 9, 0, 250, 300.15, 0, 100, 300.15, 0,
    100, 300.15, 0, 10, 300.15, 0, 200, 300.15, 0, 50,
    300.15, 0, 100, 300.15, 0, 100, 300.15, 0, 1, 1,
    0, 0, 1, 1, -1, 0, 43, 0.005,
    // DP[318..365]: axis 2 (w_small at 328)
    1.1616, 5500, 0.6, 0.0013, 210, 0.5, 0.000769230769230769, 1, 0, 1,
    1e10, 315, 9, 0, 250, 300.15, 0, 100, 300.15, 0,
    100, 300.15, 0, 10, 300.15, 0, 200, 300.15, 0, 50,
    300.15, 0, 100, 300.15, 0, 100, 300.15, 0, 1, 1,
    0, 0, 1, 1, -1, 0, 8, 0.01,
    // DP[366..413]: axis 3 (w_small at 376)
    1.1616, 5500, 0.6, 0.0013, 60, 0.7, 0.00153846153846154, 1, 0, 1,
    1e10, 315, 9, 0, 250, 300.15, 0, 100, 300.15, 0,
    100, 300.15, 0, 10, 300.15, 0, 200, 300.15, 0, 50,
    300.15, 0, 100, 300.15, 0, 100, 300.15, 0, 1, 1,
    0, 0, 1, 1, -1, 0, 58, 0.04,
    // DP[414..457]: axis 4 (w_small at 422)
    0.2365, 6250, 0.55, 0.00016, -99, 21.8, 9.8, 1.22477064220183, 1e10, 315,
    9, 0, 250, 300.15, 0, 100, 300.15, 0, 100, 300.15,
    0, 10, 300.15, 0, 200, 300.15, 0, 50, 300.15, 0,
    100, 300.15, 0, 100, 300.15, 0, 1, 1, 0, 0,
    1, 1, -1, 0,
    // DP[458..501]: axis 5 (w_small at 466)
    0.2608, 6250, 0.55, 0.00018, 79.2, 30.1, 0.03, 1.3156146179402, 1e10, 315,
    9, 0, 250, 300.15, 0, 100, 300.15, 0, 100, 300.15,
    0, 10, 300.15, 0, 200, 300.15, 0, 50, 300.15, 0,
    100, 300.15, 0, 100, 300.15, 0, 1, 1, 0, 0,
    1, 1, -1, 0,
    // DP[502..545]: axis 6 (w_small at 510)
    0.0842, 7400, 0.27, 4.3e-5, -99, 10.9, 3.92, 1.54128440366972, 1e10, 315,
    9, 0, 250, 300.15, 0, 100, 300.15, 0, 100, 300.15,
    0, 10, 300.15, 0, 200, 300.15, 0, 50, 300.15, 0,
    100, 300.15, 0, 100, 300.15, 0, 1, 1, 0, 0,
    1, 1, -1, 0,
};

#define BF(axis) "fullRobot.axis" axis ".gear.bearingFriction."
// The eight relations of one axis's bearing friction, in the order of its
// block; `speed` is the name of the axis's speed variable.
#define FRICTION_RELATIONS(axis, speed)                                                           \
  {BF(axis) "sa > " BF(axis) "tau0_max", "(" BF(axis) "sa)-(" BF(axis) "tau0_max)", 0, 0},          \
      {BF(axis) "sa > " BF(axis) "tau0", "(" BF(axis) "sa)-(" BF(axis) "tau0)", 0, 0},              \
      {speed " > " BF(axis) "w_small", "(" speed ")-(" BF(axis) "w_small)", 0, 0},                   \
      {speed " > 0", "(" speed ")-(0)", 0, 0},                                                       \
      {BF(axis) "sa <  -" BF(axis) "tau0_max", "(" BF(axis) "sa)-( -" BF(axis) "tau0_max)", 1, 0},  \
      {BF(axis) "sa <  -" BF(axis) "tau0", "(" BF(axis) "sa)-( -" BF(axis) "tau0)", 1, 0},          \
      {speed " <  -" BF(axis) "w_small", "(" speed ")-( -" BF(axis) "w_small)", 1, 0},               \
      {speed " < 0", "(" speed ")-(0)", 1, 0}

const RelationText relationTexts[relationTotal + 1] = {
    {"", "", 0, 0},
    FRICTION_RELATIONS("5", "fullRobot.mechanics.r5.w"),  // 1-8
    FRICTION_RELATIONS("2", BF("2") "w"),                 // 9-16
    FRICTION_RELATIONS("3", BF("3") "w"),                 // 17-24
    FRICTION_RELATIONS("4", "fullRobot.mechanics.r4.w"),  // 25-32
    FRICTION_RELATIONS("6", "fullRobot.mechanics.r6.w"),  // 33-40
    FRICTION_RELATIONS("1", BF("1") "w"),                 // 41-48
    {"time <= fullRobot.pathPlanning.path.endTime", "(time)-(fullRobot.pathPlanning.path.endTime)", 0, 1},
};

// sa, tau0_max, tau0, w, mode, startForward, startBackward, locked, tau_pos
// (W); w_small (DP); joint speed (X); first relation; discreteStored entries
// of mode, startForward, startBackward
const BearingFriction bearingFrictions[6] = {
    {2621, 2619, 2618, 2637, 2630, 2622, 2623, 2624, 2614, 280, -1, 41, 9, 10, 11},
    {2799, 2797, 2796, 2815, 2808, 2800, 2801, 2802, 2792, 328, -1, 9, 12, 13, 14},
    {2977, 2975, 2974, 2993, 2986, 2978, 2979, 2980, 2970, 376, -1, 17, 15, 16, 17},
    {3143, 3141, 3140, -1, 3152, 3144, 3145, 3146, 3135, 422, 6, 25, 0, 7, 8},
    {3309, 3307, 3306, -1, 3318, 3310, 3311, 3312, 3301, 466, 8, 1, 1, 5, 6},
    {3475, 3473, 3472, -1, 3484, 3476, 3477, 3478, 3467, 510, 10, 33, 2, 3, 4},
};

const DiscreteVariable discreteVariables[18] = {
    {3152, 3, BF("4") "mode"},          {3318, 3, BF("5") "mode"},
    {3484, 3, BF("6") "mode"},          {3476, 0, BF("6") "startForward"},
    {3477, 0, BF("6") "startBackward"}, {3310, 0, BF("5") "startForward"},
    {3311, 0, BF("5") "startBackward"}, {3144, 0, BF("4") "startForward"},
    {3145, 0, BF("4") "startBackward"}, {2630, 3, BF("1") "mode"},
    {2622, 0, BF("1") "startForward"},  {2623, 0, BF("1") "startBackward"},
    {2808, 3, BF("2") "mode"},          {2800, 0, BF("2") "startForward"},
    {2801, 0, BF("2") "startBackward"}, {2986, 3, BF("3") "mode"},
    {2978, 0, BF("3") "startForward"},  {2979, 0, BF("3") "startBackward"},
};

}  // namespace robot
