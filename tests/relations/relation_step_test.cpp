// The generated relation step under the driver: a relation is re-decided
// only at events, while its indicator pair follows the crossing value.
#include <cmath>

#include <gtest/gtest.h>

#include "relations.h"
#include "runtime_context.h"
#include "scripted_model.h"

namespace {

struct Evaluation {
  double X[1] = {}, U[1] = {}, DP[1] = {}, F[1] = {}, Y[1] = {}, W[1] = {}, Z[2] = {};
  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
  double time = 0;
  int level = 0;

  Evaluation() { setWorkArrays(DUSER, IUSER); }
  int call(int demand) {
    int QiErr = 0;
    dsblock_(&demand, &level, &time, X, nullptr, U, DP, nullptr, nullptr, F, Y, W, Z, DUSER,
             IUSER, nullptr, &QiErr);
    return QiErr;
  }
};

TEST(RelationStep, DecidedOnlyAtEventsIndicatorsFollowTheValue) {
  resetScriptedModel();
  ScriptedModel &model = scriptedModel();
  model.inputs = 1, model.outputs = 1, model.relations = 1;
  model.equations = [](int *, int *, double *, double *, double *U, double *, double *,
                       double *Y, double *, double *Z, double *, int *IUSER, int *) {
    Y[0] = relationStep(1, "u > 0", "(u)-(0)", U[0], U[0], relationAbove, 0, Z, IUSER);
  };
  Evaluation e;
  e.U[0] = 1.0;
  ASSERT_EQ(e.call(0), 0);
  EXPECT_EQ(e.Y[0], 1.0);
  EXPECT_EQ(relationSlots[1].evaluated, 1);

  e.U[0] = -0.5;  // crossed, but demand 4 keeps the stored state
  ASSERT_EQ(e.call(4), 0);
  EXPECT_EQ(e.Y[0], 1.0);
  EXPECT_EQ(relationSlots[1].state, 1);
  EXPECT_EQ(e.Z[0], -0.5 - relationSlots[1].epsilonMemory);
  EXPECT_EQ(e.Z[1], e.Z[0]);

  ASSERT_EQ(e.call(5), 0);  // the event decides it
  EXPECT_EQ(e.Y[0], 0.0);
  EXPECT_DOUBLE_EQ(relationSlots[1].scale, 1.0);
  EXPECT_EQ(e.Z[0], -0.5 - relationSlots[1].epsilonMemory);
  EXPECT_GT(relationSlots[1].epsilonMemory, 0);  // sign of the "false" side of z > 0
}

TEST(RelationStep, ScaleIsTheMagnitudeOfTheScaleVariable) {
  resetScriptedModel();
  ScriptedModel &model = scriptedModel();
  model.relations = 1;
  model.equations = [](int *, int *, double *, double *, double *, double *, double *, double *,
                       double *, double *Z, double *, int *IUSER, int *) {
    relationStep(1, "t > 3", "(t)-(3)", -250.0, 0.5, relationAbove, 0, Z, IUSER);
  };
  Evaluation e;
  ASSERT_EQ(e.call(0), 0);
  EXPECT_DOUBLE_EQ(relationSlots[1].scale, 250.0);
  EXPECT_DOUBLE_EQ(relationSlots[1].value, 0.5);
  // 0.5 lies above 100 x eps: the first decision leaves eps x 1e-6, and the
  // unchanged second iteration of the initialisation keeps it.
  EXPECT_DOUBLE_EQ(std::fabs(relationSlots[1].epsilonMemory), 250.0 * 1e-10 * 1e-6);
}

}  // namespace
