// The friction modes remembered across events, the pre-value record with
// its history, and the memory of the end-of-path when clause.
#include <cmath>

#include "robot_fixture.h"

namespace {

using namespace robot;

class PreValues : public RobotPieceTest {
 protected:
  // The discrete variables as the store holds them after initialisation.
  void startValuesInW() {
    for (int i = 0; i < discreteCount; ++i) W[discreteVariables[i].cell] = discreteVariables[i].startValue;
  }
  void update(int level, int initial, int event) {
    updatePreValues(PRE_VALUE_ARGS, level, initial, event, 0);
  }
};

TEST_F(PreValues, InitialisationStoresTheStartValues) {
  update(0, 1, 1);
  EXPECT_EQ(iterateAgain, 1);
  for (int i = 0; i < discreteCount; ++i) EXPECT_EQ(discreteStored[i], discreteVariables[i].startValue) << i;
  EXPECT_EQ(discreteStored[0], 3.0);   // axis 4 mode
  EXPECT_EQ(discreteStored[10], 0.0);  // axis 1 startForward
}

TEST_F(PreValues, UnchangedEventIsQuiet) {
  update(0, 1, 1);
  startValuesInW();
  iterateAgain = 0;
  IUSER[iuserMessageFlags] = logEvents;
  at(0.5, 5);
  update(1, 0, 1);
  EXPECT_EQ(iterateAgain, 0);
  EXPECT_TRUE(captured::lines().empty());
}

TEST_F(PreValues, ChangedModeAtAnEventIsLoggedAndIterates) {
  update(0, 1, 1);
  startValuesInW();
  discreteStored[0] = 0;
  W[3152] = 1;  // axis 4 mode 0 -> 1
  iterateAgain = 0;
  IUSER[iuserMessageFlags] = logEvents;
  at(0.25, 5);
  update(0, 0, 1);
  EXPECT_EQ(iterateAgain, 1);
  EXPECT_EQ(discreteStored[0], 1.0);
  ASSERT_EQ(captured::lines().size(), 1u);
  EXPECT_EQ(captured::lines()[0], "  Variable fullRobot.axis4.gear.bearingFriction.mode = 1 at time 0.25");

  // A NaN counts as a change, every time.
  W[3152] = NAN;
  iterateAgain = 0;
  IUSER[iuserMessageFlags] = 0;
  update(0, 0, 1);
  update(0, 0, 1);
  EXPECT_EQ(iterateAgain, 1);
}

TEST_F(PreValues, OutsideEventsOnlyThePreValuesFollow) {
  update(0, 1, 1);
  W[2621] = 4.5;  // axis 1 sa -> entry 6
  F[14] = 2.5;    // der(axis1.motor.La.i) -> entry 44
  F[1] = -1;      // r1.der(w) -> entry 5
  W[3152] = 1;    // a mode that changed between events
  at(0.1, 2);
  update(0, 0, 0);  // the level-0 call outside events records nothing
  EXPECT_EQ(preValueTime, 0.0);
  EXPECT_EQ(preValues[6], 0.0);
  update(1, 0, 0);
  EXPECT_EQ(preValueTime, 0.1);
  EXPECT_EQ(preValues[6], 4.5);
  EXPECT_EQ(preValues[44], 2.5);
  EXPECT_EQ(preValues[5], -1.0);
  EXPECT_EQ(discreteStored[0], 3.0);
  EXPECT_EQ(previousPreValueTime, -1e33);  // no history without IUSER[4]
}

TEST_F(PreValues, HistoryShiftsOnlyToALaterTime) {
  IUSER[iuserPreHistory] = 1;
  at(1.0, 5);
  W[2621] = 1;
  update(1, 0, 1);
  EXPECT_EQ(preValueTime, 1.0);
  EXPECT_EQ(previousPreValueTime, -1e33);  // the first record had nothing to shift but -1e33
  preValuesOlder[6] = -7;
  W[2621] = 2;
  update(1, 0, 1);  // same time: no shift
  EXPECT_EQ(preValuesOlder[6], -7.0);
  EXPECT_EQ(preValues[6], 2.0);
  at(2.0, 5);
  W[2621] = 3;
  update(1, 0, 1);
  EXPECT_EQ(previousPreValueTime, 1.0);
  EXPECT_EQ(preValuesOlder[6], 2.0);
  EXPECT_EQ(preValues[6], 3.0);
}

TEST_F(PreValues, WhenMemoryIsUndoneAtLevelZeroAndCommittedAfter) {
  terminateArmedPre = 1;
  terminateArmed = 0;  // a working value of this pass
  update(0, 0, 1);
  EXPECT_EQ(terminateArmed, 1);
  terminateArmed = 0;
  update(1, 0, 1);
  EXPECT_EQ(terminateArmedPre, 0);
  terminateArmed = 1;
  update(1, 0, 0);  // outside events nothing is committed
  EXPECT_EQ(terminateArmedPre, 0);
}

}  // namespace
