// The arm's geometry: where each part's frame sits in its parent's and where
// its mass properties lie in W, the base's frame and the gravity cells. Both
// the arm's dynamics and the tests' first, direct inverse dynamics read it.
#pragma once

namespace robot {

constexpr int armJoints = 6;
constexpr int armParts = 7;  // b1 .. b6, then the load fixed to b6

// One part of the arm: the joint before it (none for the load), where its
// frame sits in its parent's frame, and where its mass properties lie in W.
struct Part {
  int axis;               // joint axis (0 x, 1 y, 2 z); -1: fixed to the parent
  double translation[3];  // parent's frame origin to this frame's, in the parent's frame
  int translationCell;    // or -1: W cell of a translation that is a parameter
  int mass, centre;       // W cells (centre: three cells), centre < 0: `loadCentre`
  int inertia;            // W cell of the 3x3 inertia about the centre of mass
};
constexpr Part parts[armParts] = {
    {1, {0, 0, 0}, -1, 1022, 1019, 1069},           // r1, b1 (r1 sits on the fixed base b0)
    {0, {0, 0.324, 0.3}, -1, 1260, 1257, 1301},     // r2, b2
    {0, {0, 0.65, 0}, -1, 1471, 1468, 1509},        // r3, b3
    {1, {0, 0.414, -0.155}, -1, 1675, 1672, 1713},  // r4, b4
    {0, {0, 0.186, 0}, -1, 1877, 1874, 1915},       // r5, b5
    {1, {0, 0.125, 0}, -1, 2086, 2083, 2124},       // r6, b6
    {-1, {0, 0, 0}, 1997, 2297, -1, 2335},          // the load at b6's frame_b (fullRobot.mechanics.b6.r)
};

// The load's centre of mass, in the frame of b6's frame_b that carries it.
constexpr double loadCentre[3] = {0.1, 0.25, 0.1};

// r1 sits on the fixed base b0, at b0's frame_b, straight above the world's origin.
constexpr double baseFrame[3] = {0, 0.351, 0};

// Gravity: the bodies' gravity value times the world's direction.
constexpr int gravityValue = 28, gravityDirection = 29;

}  // namespace robot
