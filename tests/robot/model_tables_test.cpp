// The robot's shape: sizes, start values with either vector alone, the
// relation table with its step, and the reset of the model's data.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "modelica_internal.h"
#include "robot_fixture.h"

namespace {

using namespace robot;

using RobotTables = RobotPieceTest;

TEST_F(RobotTables, Sizes) {
  int d[9], e[11];
  dimensions_(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8]);
  const int dimensions[9] = {36, 0, 0, 6, 3653, 546, 49, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d[i], dimensions[i]) << "output " << i + 1;
  driverDimensions(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7], &e[8], &e[9], &e[10]);
  const int driver[11] = {36, 0, 0, 6, 3653, 546, 0, 48, 49, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(e[i], driver[i]) << "output " << i + 1;
  EXPECT_EQ(discreteCount, 18);
}

TEST_F(RobotTables, StartValuesWithEitherVectorAlone) {
  std::vector<double> states(36, NAN), parameters(546, NAN);
  int qiErr = 7;
  modelStartValues(nullptr, parameters.data(), nullptr, &qiErr);
  for (double p : parameters) EXPECT_FALSE(std::isnan(p));
  EXPECT_EQ(parameters[1], 9.81);
  for (int axisStart : {280, 328, 376, 422, 466, 510}) EXPECT_EQ(parameters[axisStart], 1e10);
  modelStartValues(states.data(), nullptr, nullptr, &qiErr);
  for (double x : states) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(qiErr, 7);
}

// The texts of the relation table, spot-checked where their forms differ.
TEST_F(RobotTables, RelationTexts) {
  struct Case {
    int k;
    const char *text, *crossing;
    int kind, invert;
  };
  const Case cases[] = {
      {1, "fullRobot.axis5.gear.bearingFriction.sa > fullRobot.axis5.gear.bearingFriction.tau0_max",
       "(fullRobot.axis5.gear.bearingFriction.sa)-(fullRobot.axis5.gear.bearingFriction.tau0_max)", 0, 0},
      {4, "fullRobot.mechanics.r5.w > 0", "(fullRobot.mechanics.r5.w)-(0)", 0, 0},
      {6, "fullRobot.axis5.gear.bearingFriction.sa <  -fullRobot.axis5.gear.bearingFriction.tau0",
       "(fullRobot.axis5.gear.bearingFriction.sa)-( -fullRobot.axis5.gear.bearingFriction.tau0)", 1, 0},
      {7, "fullRobot.mechanics.r5.w <  -fullRobot.axis5.gear.bearingFriction.w_small",
       "(fullRobot.mechanics.r5.w)-( -fullRobot.axis5.gear.bearingFriction.w_small)", 1, 0},
      {11, "fullRobot.axis2.gear.bearingFriction.w > fullRobot.axis2.gear.bearingFriction.w_small",
       "(fullRobot.axis2.gear.bearingFriction.w)-(fullRobot.axis2.gear.bearingFriction.w_small)", 0, 0},
      {24, "fullRobot.axis3.gear.bearingFriction.w < 0", "(fullRobot.axis3.gear.bearingFriction.w)-(0)", 1, 0},
      {28, "fullRobot.mechanics.r4.w > 0", "(fullRobot.mechanics.r4.w)-(0)", 0, 0},
      {36, "fullRobot.mechanics.r6.w > 0", "(fullRobot.mechanics.r6.w)-(0)", 0, 0},
      {45, "fullRobot.axis1.gear.bearingFriction.sa <  -fullRobot.axis1.gear.bearingFriction.tau0_max",
       "(fullRobot.axis1.gear.bearingFriction.sa)-( -fullRobot.axis1.gear.bearingFriction.tau0_max)", 1, 0},
      {49, "time <= fullRobot.pathPlanning.path.endTime", "(time)-(fullRobot.pathPlanning.path.endTime)", 0, 1},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(relationTexts[c.k].text, c.text) << c.k;
    EXPECT_STREQ(relationTexts[c.k].crossing, c.crossing) << c.k;
    EXPECT_EQ(relationTexts[c.k].kind, c.kind) << c.k;
    EXPECT_EQ(relationTexts[c.k].invert, c.invert) << c.k;
  }
  // Each friction block compares its own axis's members and speed.
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string n = std::to_string(axis);
    const std::string member = "fullRobot.axis" + n + ".gear.bearingFriction.";
    const std::string speed = axis <= 3 ? member + "w" : "fullRobot.mechanics.r" + n + ".w";
    const int base = bearingFrictions[axis - 1].relationBase;
    for (int position = 0; position < 8; ++position) {
      const std::string text = relationTexts[base + position].text;
      const bool speedRelation = position % 4 >= 2;
      EXPECT_EQ(text.find(speedRelation ? speed + " " : member + "sa "), 0u) << text;
    }
  }
}

TEST_F(RobotTables, RelationScaleAndIndicators) {
  EXPECT_EQ(robotRelation(3, 0.5, 0.2, Z, IUSER), 0);  // between events: the stored state
  EXPECT_EQ(relationSlots[3].scale, 1.0);
  EXPECT_DOUBLE_EQ(relationSlots[3].value, 0.3);
  EXPECT_EQ(Z[4], relationSlots[3].value);
  EXPECT_EQ(Z[5], relationSlots[3].value);
  EXPECT_EQ(relationSlots[3].evaluated, 1);
  robotRelation(5, -3, 0, Z, IUSER);
  EXPECT_EQ(relationSlots[5].scale, 3.0);
}

TEST_F(RobotTables, EndOfPathRelationAtEvents) {
  eventFlag = 1;
  const double endTime = 3.2;
  EXPECT_EQ(robotRelation(49, endTime, endTime, Z, IUSER), 1);
  EXPECT_EQ(robotRelation(49, endTime + 1e-6, endTime, Z, IUSER), 0);
  EXPECT_EQ(robotRelation(49, endTime - 1e-6, endTime, Z, IUSER), 1);
}

TEST_F(RobotTables, ClearDataResetsEveryTable) {
  preValueTime = previousPreValueTime = 4;
  relationSlots[12] = {1, 1, 0.5, 0.5, 2, 3};
  discreteStored[3] = 1;
  preValues[44] = preValuesOlder[0] = 2;
  initialPreStore[10017] = equationTemporaries[948] = 5;
  timeEventPassed[6] = terminateArmed = terminateArmedPre = 1;
  // A text file read by an external function stays open until the data are cleared.
  const std::string text = testing::TempDir() + "robot_clear_data.txt";
  std::FILE *file = std::fopen(text.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("1\n2\n", file);
  std::fclose(file);
  const auto openFiles = [] {
    int n = 0;
    for ([[maybe_unused]] const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const int before = openFiles();
  EXPECT_STREQ(ModelicaInternal_readTextLine(text.c_str(), 1).line, "1");
  EXPECT_EQ(openFiles(), before + 1);
  modelClearData();
  EXPECT_EQ(openFiles(), before);
  std::remove(text.c_str());
  EXPECT_EQ(preValueTime, -1e33);
  EXPECT_EQ(previousPreValueTime, -1e33);
  for (int k = 0; k <= relationTotal; ++k) {
    const RelationSlot &slot = relationSlots[k];
    EXPECT_EQ(slot.state, 0);
    EXPECT_EQ(slot.evaluated, 0);
    EXPECT_EQ(slot.value, 0.0);
  }
  EXPECT_EQ(discreteStored[3], 0.0);
  EXPECT_EQ(preValues[44] + preValuesOlder[0] + initialPreStore[10017] + equationTemporaries[948], 0.0);
  EXPECT_EQ(timeEventPassed[6] + terminateArmed + terminateArmedPre, 0);
}

// The derivative scaling's samples of past calls go with the model's data: a
// fall towards zero measured from a sample taken before the clear is not
// predicted as a crossing.
TEST_F(RobotTables, ClearDataForgetsTheDerivativeScalingSamples) {
  auto derivativeAfterAFall = [&](bool clear) {
    double f[1] = {1.0};
    relationSlots[1].evaluated = 1;
    Z[0] = Z[1] = 1.0;
    scaleDerivatives(0, 1, 1, Z, 1, f, 1, DUSER);
    if (clear) {
      modelClearData();
      relationSlots[1].evaluated = 1;
    }
    Z[0] = Z[1] = 0.2;  // at this pace zero is crossed within the coming step
    scaleDerivatives(1, 0, 0, Z, 1, f, 1, DUSER);
    return f[0];
  };
  EXPECT_NEAR(derivativeAfterAFall(false), 0.45, 1e-12);
  EXPECT_EQ(derivativeAfterAFall(true), 1.0);
}

}  // namespace
