// Functions of the Modelica standard library compiled for the robot.
#include "robot_chain.h"
