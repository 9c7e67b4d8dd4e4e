// The event-iteration driver on a scripted model: iteration counts, the
// iteration limit and its messages, the error trap, homotopy restarts and
// the indicator post-processing.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "messages.h"
#include "model_contract.h"
#include "runtime_context.h"
#include "scripted_model.h"

namespace {

// Adapts a lambda on QiErr alone to the scripted model's equation signature.
template <typename F>
auto onQiErr(F f) {
  return [f](auto &&...args) { f(std::get<12>(std::tie(args...))); };
}

struct Evaluation {
  double time = 0;
  std::vector<double> X = std::vector<double>(8), U = std::vector<double>(8), DP = std::vector<double>(8),
                      F = std::vector<double>(8), Y = std::vector<double>(8), W = std::vector<double>(8),
                      Z = std::vector<double>(2 * scriptedMaxRelations + 1);
  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
  int computedLevel = 0;

  Evaluation() { setWorkArrays(DUSER, IUSER); }
  int run(int demand) {
    int QiErr = 0;
    dsblock_(&demand, &computedLevel, &time, X.data(), nullptr, U.data(), DP.data(), nullptr, nullptr, F.data(),
             Y.data(), W.data(), Z.data(), DUSER, IUSER, nullptr, &QiErr);
    return QiErr;
  }
};

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    resetScriptedModel();
    captured::clear();
  }
  ScriptedModel &model = scriptedModel();
  Evaluation e;

  // Equations that ask for another iteration in the first `rounds` rounds.
  void iterateFor(int rounds) {
    model.equations = [rounds](auto...) {
      relationSlots[1].evaluated = 1;
      if (eventIterationRound <= rounds) iterateAgain = 1;
    };
  }
};

TEST_F(Driver, InitialisationWithoutRelationsRunsOneIteration) {
  EXPECT_EQ(e.run(0), 0);
  EXPECT_EQ(model.evaluations, 1);
  EXPECT_EQ(e.computedLevel, 0);
  EXPECT_EQ(e.IUSER[iuserParameterCounter], 1);
  EXPECT_EQ(e.DUSER[duserNextTimeEvent], 1e100);
}

TEST_F(Driver, InitialisationWithRelationsRunsTwoIterationsAndSetsIndicators) {
  model.relations = 2;
  std::vector<int> initialFlags;
  model.equations = [&](auto...) { initialFlags.push_back(initialFlag); };
  EXPECT_EQ(e.run(0), 0);
  EXPECT_EQ(initialFlags, (std::vector<int>{1, 0}));
  EXPECT_EQ(initialFlag, 1);  // restored for the post-processing
  // Not evaluated and the second indicator at 1.0: left as the driver set them.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e.Z[i], 1.0);
}

TEST_F(Driver, PlainEvaluationsRunOnceAndReportTheirDemand) {
  e.run(0);
  for (int demand : {1, 2, 3, 4, 4, 6, 8}) {
    model.evaluations = 0;
    EXPECT_EQ(e.run(demand), 0);
    EXPECT_EQ(model.evaluations, 1) << demand;
    EXPECT_EQ(e.computedLevel, demand);
    EXPECT_EQ(eventFlag, 0) << demand;
  }
}

TEST_F(Driver, DemandsFiveAndSevenAreEvents) {
  model.relations = 1;
  e.run(0);
  for (int demand : {5, 7}) {
    e.DUSER[duserNextTimeEvent] = 3.0;
    e.IUSER[iuserStepEventRequest] = 1;
    iterateFor(2);
    model.evaluations = 0;
    EXPECT_EQ(e.run(demand), 0);
    EXPECT_EQ(model.evaluations, 3) << demand;
    EXPECT_EQ(e.DUSER[duserNextTimeEvent], 1e100);
    EXPECT_EQ(e.IUSER[iuserStepEventRequest], 0);
    EXPECT_EQ(e.IUSER[iuserEventFlagOut], 1);
  }
}

TEST_F(Driver, ParameterCounterChangeMakesAnEvent) {
  e.run(0);
  std::vector<int> changed;
  model.equations = [&](auto...) { changed.push_back(parametersChanged); };
  e.IUSER[iuserParameterCounter] += 1;
  e.computedLevel = 3;
  e.run(1);
  EXPECT_EQ(changed, (std::vector<int>{1}));
  EXPECT_EQ(e.IUSER[iuserEventFlagOut], 1);
  e.run(1);
  EXPECT_EQ(changed, (std::vector<int>{1, 0}));
}

TEST_F(Driver, EventIterationThatNeverSettlesFailsAfterTwentySixEvaluations) {
  model.relations = 1;
  e.run(0);
  std::vector<int> evaluatedAtEntry;
  model.equations = [&](auto...) {
    evaluatedAtEntry.push_back(relationSlots[1].evaluated);
    relationSlots[1].evaluated = 1;
    iterateAgain = 1;
  };
  captured::clear();
  e.time = 2.5;
  EXPECT_EQ(e.run(5), 1);
  ASSERT_EQ(evaluatedAtEntry.size(), 26u);
  for (size_t i = 0; i < evaluatedAtEntry.size(); ++i) {
    const bool cleared = i == 0 || i == 10 || i == 21;  // before iterations 1, 11 and 22
    EXPECT_EQ(evaluatedAtEntry[i], cleared ? 0 : 1) << "iteration " << i + 1;
  }
  EXPECT_EQ(captured::lines(),
            (std::vector<std::string>{"", "On the final iteration for restart conditions we get:", "",
                                      "ERROR: Finding consistent restart conditions failed at time:  2.5", ""}));
  EXPECT_TRUE(e.IUSER[iuserMessageFlags] & logEvents);  // later events keep logging
  EXPECT_EQ(e.computedLevel, 0);
}

TEST_F(Driver, IterationSettlingOnItsLastAllowedEvaluationSucceeds) {
  model.relations = 1;
  e.run(0);
  iterateFor(25);  // the 26th evaluation asks for nothing more
  model.evaluations = 0;
  EXPECT_EQ(e.run(5), 0);
  EXPECT_EQ(model.evaluations, 26);
  EXPECT_EQ(e.computedLevel, 5);
}

TEST_F(Driver, IterationLimitHoldsBeforeTheFirstInitialisation) {
  iterateFor(1000);
  EXPECT_EQ(e.run(5), 1);
  EXPECT_EQ(model.evaluations, 26);
}

TEST_F(Driver, LoggedEventsReportEachIteration) {
  model.relations = 1;
  e.run(0);
  e.IUSER[iuserMessageFlags] = logEvents;
  iterateFor(2);
  captured::clear();
  e.time = 1.0;
  EXPECT_EQ(e.run(5), 0);
  EXPECT_EQ(captured::lines(),
            (std::vector<std::string>{"Iterating to find consistent restart conditions.",
                                      "Iterating to find consistent restart conditions.",
                                      "      during event at Time :  1"}));
}

TEST_F(Driver, FatalErrorEndsTheCallThroughTheTrap) {
  e.run(0);
  e.time = 0.5;
  bool afterFatal = false;
  model.equations = [&](auto *, int *computedLevel, auto...) {
    *computedLevel = 2;
    modelFatalError("something broke");
    afterFatal = true;
  };
  captured::clear();
  EXPECT_EQ(e.run(2), 1);
  EXPECT_FALSE(afterFatal);
  EXPECT_EQ(e.computedLevel, 0);  // nothing counts as computed after a failure
  EXPECT_EQ(captured::lines(),
            (std::vector<std::string>{"The following error was detected at time: 0.5", "something broke"}));
}

TEST_F(Driver, FailedInitialisationLeavesLaterCallsNonInitial) {
  model.relations = 1;
  model.equations = [](auto...) { modelFatalError("initial equations failed"); };
  EXPECT_EQ(e.run(0), 1);
  model.equations = [](auto...) {};
  e.IUSER[iuserMessageFlags] = logEvents;
  captured::clear();
  EXPECT_EQ(e.run(1), 0);
  EXPECT_EQ(initialFlag, 0);
  EXPECT_TRUE(captured::lines().empty());  // no "during event" report of an initialisation
}

TEST_F(Driver, QuietFatalErrorPrintsNothing) {
  e.run(0);
  e.IUSER[iuserMessageFlags] = quiet;
  model.equations = [](auto...) { modelFatalError("hidden"); };
  captured::clear();
  EXPECT_EQ(e.run(2), 1);
  EXPECT_TRUE(captured::lines().empty());
}

TEST_F(Driver, FatalErrorPrintsAndEmptiesTheFunctionStack) {
  e.run(0);
  model.equations = [](auto...) {
    FunctionStackEntry outer{"Modelica.Outer", functionStack};
    functionStack = &outer;
    FunctionStackEntry inner{"Modelica.Inner", functionStack};
    functionStack = &inner;
    modelFatalError("failed");
  };
  captured::clear();
  EXPECT_EQ(e.run(2), 1);
  EXPECT_EQ(captured::lines(),
            (std::vector<std::string>{"The following error was detected at time: 0", "failed",
                                      "The stack of functions is:", "Modelica.Inner", "Modelica.Outer"}));
  EXPECT_EQ(functionStack, nullptr);
}

TEST_F(Driver, TerminateIsReturnedAndPrintedOnce) {
  e.run(0);
  model.equations = [](auto...) {
    modelTerminate("end reached");
    modelTerminate("again");
  };
  captured::clear();
  EXPECT_EQ(e.run(5), qiTerminated);
  EXPECT_EQ(captured::lines(), (std::vector<std::string>{"Simulation successfully terminated", "end reached"}));
}

TEST_F(Driver, StatusStopsAnIterationThatWouldRepeat) {
  model.relations = 1;
  e.run(0);
  model.equations = [](auto...) {
    iterateAgain = 1;
    modelTerminate("stop");
  };
  model.evaluations = 0;
  EXPECT_EQ(e.run(5), qiTerminated);
  EXPECT_EQ(model.evaluations, 1);
}

TEST_F(Driver, ErrorWrittenStraightIntoQiErrStopsTheIteration) {
  model.relations = 1;
  e.run(0);
  model.equations = onQiErr([](int *QiErr) {
    iterateAgain = 1;
    *QiErr = 1;  // as a mixed system that stayed inconsistent does
  });
  model.evaluations = 0;
  EXPECT_EQ(e.run(5), 1);
  EXPECT_EQ(model.evaluations, 1);
}

TEST_F(Driver, HomotopyRestartsRaiseLambdaToOne) {
  std::vector<double> lambdas;
  model.equations = onQiErr([&](int *QiErr) {
    if (!homotopyActive && lambdas.empty()) {  // the model switches to global homotopy
      homotopyActive = 1;
      lambdas.push_back(homotopyLambda);
      *QiErr = qiHomotopyGlobal;
      return;
    }
    lambdas.push_back(homotopyLambda);
    if (homotopyActive && homotopyLambda < 1) {
      *QiErr = qiHomotopyNextStep;
    } else if (homotopyActive) {
      homotopyActive = 0;
    }
  });
  EXPECT_EQ(e.run(0), 0);
  ASSERT_EQ(lambdas.size(), 12u);
  EXPECT_EQ(lambdas[0], 1.0);
  EXPECT_EQ(lambdas[1], 0.0);
  EXPECT_NEAR(lambdas[10], 0.9, 1e-12);
  EXPECT_EQ(lambdas[11], 1.0);
  EXPECT_EQ(homotopyActive, 0);
}

TEST_F(Driver, HomotopyStateIsResetWhenAnInitialisationStarts) {
  homotopyActive = 1;
  homotopyLambda = 0.3;  // left by an initialisation that failed
  std::vector<double> seen;
  model.equations = [&](auto...) { seen.push_back(homotopyActive + homotopyLambda); };
  EXPECT_EQ(e.run(0), 0);
  EXPECT_EQ(seen, (std::vector<double>{1.0}));
}

TEST_F(Driver, HomotopyRequestWithoutHomotopyIsReturnedUnchanged) {
  model.equations = onQiErr([](int *QiErr) { *QiErr = qiHomotopyNextStep; });
  EXPECT_EQ(e.run(0), qiHomotopyNextStep);
}

TEST_F(Driver, EventResetsIndicatorsOfUnevaluatedRelationsSittingAtZero) {
  model.relations = 3;
  e.run(0);
  model.equations = [&](auto...) {
    e.Z[0] = e.Z[1] = 0.0;  // relation 1: not evaluated, at zero
    e.Z[2] = e.Z[3] = 0.0;  // relation 2: evaluated in this iteration
    relationSlots[2].evaluated = 1;
    e.Z[4] = 0.5, e.Z[5] = 0.0;  // relation 3: not evaluated
  };
  EXPECT_EQ(e.run(5), 0);
  EXPECT_EQ(e.Z[0], 0.1);
  EXPECT_EQ(e.Z[1], 0.1);
  EXPECT_EQ(e.Z[2], 0.0);
  EXPECT_EQ(e.Z[4], 0.1);
  EXPECT_EQ(e.Z[5], 0.1);
}

TEST_F(Driver, DerivativesAreNeverScaledUnderTheDefaultMode) {
  e.run(0);
  e.DUSER[duserDerivativeScale] = 7.0;
  model.equations = [](auto...) {};
  e.run(2);
  EXPECT_EQ(e.DUSER[duserDerivativeScale], 7.0);
}

TEST_F(Driver, ScalingSlowsTheStepBeforeAPredictedTimeEventAndCatchesUpAfter) {
  model.states = 1;
  model.equations = [](auto *, auto *, auto *, auto *, auto *, auto *, double *F, auto...) { F[0] = 1.0; };
  e.IUSER[iuserDerivativeScalingMode] = 1;
  struct Step {
    double time, scale;
  } steps[] = {{0.0, 1.0}, {0.1, 1.0}, {0.2, 0.5}, {0.3, 1.5}, {0.4, 1.0}};
  for (const Step &step : steps) {
    e.time = step.time;
    ASSERT_EQ(e.run(step.time == 0 ? 0 : 2), 0);
    e.DUSER[duserNextTimeEvent] = 0.25;  // half a reference step after t = 0.2
    EXPECT_NEAR(e.DUSER[duserDerivativeScale], step.scale, 1e-12) << step.time;
    EXPECT_NEAR(e.F[0], step.scale, 1e-12) << step.time;
  }
}

TEST_F(Driver, ScalingSwitchedOnAfterTheInitialisationStartsItsOwnHistory) {
  model.relations = model.stateRelations = 2;
  e.run(0);
  e.IUSER[iuserDerivativeScalingMode] = 1;
  EXPECT_EQ(e.run(2), 0);  // samples for the four indicators, not a write past an empty history
  EXPECT_EQ(e.run(2), 0);
}

TEST(WorkArrays, InitworkKeepsTheNextTimeEventAndAllButOneIntegerSlot) {
  double DUSER[duserLength] = {5, 6, 7, 8};
  int IUSER[iuserLength] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  initwork_(DUSER, IUSER);
  EXPECT_EQ(DUSER[0], 0.0);
  EXPECT_EQ(DUSER[1], 1.0);
  EXPECT_EQ(DUSER[2], 7.0);
  EXPECT_EQ(DUSER[3], 0.0);
  for (int i = 0; i < iuserLength; ++i) EXPECT_EQ(IUSER[i], i == 5 ? 0 : i + 1) << i;
}

}  // namespace
