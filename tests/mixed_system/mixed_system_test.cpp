// The fixed-point scheme on synthetic systems: pass counts between and at
// events, the step control with its crossing fractions, the pass limit, the
// ways out of an inconsistent real part and the singular scalar rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "messages.h"
#include "mixed_system.h"
#include "model_contract.h"
#include "scripted_model.h"

namespace {

// A system whose parts are lambdas; u is its one moved real, b its boolean.
struct Synthetic {
  double u = 0.0;
  double b = 0.0;
  int realCalls = 0, booleanCalls = 0;
  std::function<void(Synthetic &, MixedSystemRun &)> real = [](Synthetic &, MixedSystemRun &) {};
  std::function<void(Synthetic &, MixedSystemRun &)> boolean = [](Synthetic &, MixedSystemRun &) {};

  static Synthetic &of(MixedSystemRun &run) { return *static_cast<Synthetic *>(run.model); }
  static void realPart(MixedSystemRun &run) {
    Synthetic &s = of(run);
    ++s.realCalls;
    s.real(s, run);
  }
  static void booleanPart(MixedSystemRun &run) {
    Synthetic &s = of(run);
    ++s.booleanCalls;
    s.boolean(s, run);
  }
};

constexpr int relationNumbers[] = {1, 2, 3, 4};

class MixedSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captured::clear();
    for (int k = 0; k <= scriptedMaxRelations; ++k) relationSlots[k] = RelationSlot{};
    eventFlag = 0;
    initialFlag = 0;
    currentTime = 1.5;
    iterateAgain = mixedSystemRetry = 0;
    mixedSystemInconsistent = 0;
    homotopyUsed = homotopyActive = 0;
    modelStatus = 0;
  }

  // Runs the system with `relations` of relationNumbers under step control.
  int run(int relations = 0, MixedVariant variant = MixedVariant::dynamic) {
    MixedSystem system{&Synthetic::realPart, &Synthetic::booleanPart, 1, &savedU, relations, relationNumbers,
                       savedRelations};
    double *moved[] = {&s.u};
    return runMixedSystem(system, variant, &s, moved, IUSER, &QiErr);
  }
  bool logged(const std::string &text) const {
    for (const std::string &line : captured::lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<double> shorterAttempts() const {
    std::vector<double> values;
    const std::string prefix = "Shorter attempt for mixed equation system ";
    for (const std::string &line : captured::lines())
      if (line.rfind(prefix, 0) == 0) values.push_back(std::strtod(line.c_str() + prefix.size(), nullptr));
    return values;
  }

  Synthetic s;
  double savedU = 0.0;
  double savedRelations[4] = {};
  int IUSER[iuserLength] = {};
  int QiErr = 0;
};

// The boolean switches on in the first pass; from then on u goes to 1 in
// every real part, and relation i reads u - crossing[i], so a step from
// u = 0 to u = 1 crosses relation i at the fraction crossing[i].
void crossingSystem(Synthetic &s, std::vector<double> crossings) {
  s.real = [](Synthetic &s, MixedSystemRun &) { s.u = s.b; };
  s.boolean = [crossings](Synthetic &s, MixedSystemRun &run) {
    for (size_t i = 0; i < crossings.size(); ++i) {
      relationSlots[relationNumbers[i]].value = s.u - crossings[i];
      relationSlots[relationNumbers[i]].evaluated = 1;
    }
    storeMixedBoolean(run, &s.b, "b", true);
  };
}

struct StepCase {
  std::vector<double> crossings;
  double shortenedTo;  // 0: the whole step is taken
};

class StepControl : public MixedSystemTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepControl, ShortensTheStepToJustPastTheFirstCrossing) {
  const StepCase &c = GetParam();
  eventFlag = 1;
  IUSER[iuserMessageFlags] = logEvents;
  crossingSystem(s, c.crossings);
  EXPECT_EQ(run(static_cast<int>(c.crossings.size())), 1);
  EXPECT_EQ(QiErr, 0);
  const std::vector<double> shorter = shorterAttempts();
  if (c.shortenedTo == 0) {
    EXPECT_TRUE(shorter.empty());
    EXPECT_EQ(s.realCalls, 2);
    EXPECT_EQ(s.u, 1.0);
  } else {
    ASSERT_FALSE(shorter.empty());
    EXPECT_NEAR(shorter[0], c.shortenedTo, 1e-15);
    EXPECT_GT(s.realCalls, 2);  // a shortened step always asks for another pass
    EXPECT_EQ(s.u, 1.0);        // which, without more crossings, ends at the full step
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, StepControl,
    ::testing::Values(StepCase{{0.3, 0.5}, 0.301},          // min(midpoint 0.4, 0.3 + 0.001)
                      StepCase{{0.3, 0.3005}, 0.30025},     // the midpoint is nearer
                      StepCase{{0.3}, 0.301},               // the second stays 1.0
                      StepCase{{0.5, 0.3}, 0.301},          // order of the relations does not matter
                      StepCase{{0.3, 0.3 + 5e-13, 0.3004}, 0.3002},  // within 1e-12 counts as one
                      StepCase{{0.9995}, 0.0},              // 0.999 or later: full step
                      StepCase{{}, 0.0}));

TEST_F(MixedSystemTest, ShortenedStepMovesTheRealsAndRecomputesTheBooleansThere) {
  eventFlag = 1;
  crossingSystem(s, {0.3, 0.5});
  std::vector<double> seenByBooleans;
  auto boolean = s.boolean;
  s.boolean = [&seenByBooleans, boolean](Synthetic &s, MixedSystemRun &run) {
    seenByBooleans.push_back(s.u);
    boolean(s, run);
  };
  run(2);
  // Pass 1 at u = 0; pass 2 full step to 1, then back to 0.301; pass 3 from
  // 0.301 crosses 0.5 at (0.5 - 0.301) / 0.699; pass 4 takes the full step.
  const double third = 0.301 + std::min((0.199 / 0.699 + 1) / 2, 0.199 / 0.699 + 0.001) * 0.699;
  ASSERT_EQ(seenByBooleans.size(), 6u);
  EXPECT_EQ(seenByBooleans[0], 0.0);
  EXPECT_EQ(seenByBooleans[1], 1.0);
  EXPECT_NEAR(seenByBooleans[2], 0.301, 1e-15);
  EXPECT_EQ(seenByBooleans[3], 1.0);
  EXPECT_NEAR(seenByBooleans[4], third, 1e-12);
  EXPECT_EQ(seenByBooleans[5], 1.0);
  EXPECT_EQ(savedU, 1.0);
}

TEST_F(MixedSystemTest, BetweenEventsOnePassWithoutStepControl) {
  crossingSystem(s, {0.3});
  s.b = 1.0;  // nothing changes between events
  IUSER[iuserMessageFlags] = logEvents;
  EXPECT_EQ(run(1), 1);
  EXPECT_EQ(s.realCalls, 1);
  EXPECT_EQ(s.booleanCalls, 1);
  EXPECT_TRUE(shorterAttempts().empty());
  EXPECT_EQ(savedU, 1.0);  // the saved values follow the reals
}

TEST_F(MixedSystemTest, BooleanThatFlipsAtAnEventRunsASecondPassAndIsLogged) {
  eventFlag = 1;
  IUSER[iuserMessageFlags] = logEvents;
  s.boolean = [](Synthetic &s, MixedSystemRun &run) { storeMixedBoolean(run, &s.b, "coupled.b", true); };
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.realCalls, 2);
  EXPECT_EQ(s.b, 1.0);
  ASSERT_EQ(captured::lines().size(), 1u);
  EXPECT_EQ(captured::lines()[0], "  Variable coupled.b = 1 at time 1.5");
}

TEST_F(MixedSystemTest, KeepDiscreteNeverStoresABoolean) {
  eventFlag = 1;
  IUSER[iuserKeepDiscrete] = 1;
  s.boolean = [](Synthetic &s, MixedSystemRun &run) { storeMixedBoolean(run, &s.b, "b", true); };
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.realCalls, 1);
  EXPECT_EQ(s.b, 0.0);
}

// A boolean that flips in every evaluation of the boolean part.
void oscillating(Synthetic &s) {
  s.boolean = [](Synthetic &s, MixedSystemRun &run) { storeMixedBoolean(run, &s.b, "b", s.b == 0.0); };
}

TEST_F(MixedSystemTest, OscillatingBooleanStopsAfterThirteenPasses) {
  for (MixedVariant variant : {MixedVariant::dynamic, MixedVariant::initial}) {
    SetUp();
    s = Synthetic{};
    eventFlag = 1;
    IUSER[iuserMessageFlags] = logEvents;
    oscillating(s);
    EXPECT_EQ(run(0, variant), 1);
    EXPECT_EQ(QiErr, 0);
    EXPECT_EQ(s.realCalls, 13);
    EXPECT_TRUE(logged("Fix point iteration did not converge at time : 1.5"));
  }
}

TEST_F(MixedSystemTest, NonConvergenceIsSilentWithoutEventLogging) {
  eventFlag = 1;
  oscillating(s);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.realCalls, 13);
  EXPECT_TRUE(captured::lines().empty());
}

// 0 = 1: a singular inconsistent scalar equation in every pass.
void inconsistent(Synthetic &s) {
  s.real = [](Synthetic &s, MixedSystemRun &run) { s.u = solveMixedScalar(run, "x", "n", "d", 1.0, 0.0, s.u); };
}

TEST_F(MixedSystemTest, InconsistentLastPassAtAnEventAsksForAnotherEventIteration) {
  eventFlag = 1;
  inconsistent(s);
  EXPECT_EQ(run(), 1);  // the piece goes on with the values of the pass
  EXPECT_EQ(QiErr, 0);
  EXPECT_EQ(iterateAgain, 1);
  EXPECT_EQ(mixedSystemRetry, 1);
  EXPECT_EQ(mixedSystemInconsistent, 0);
  EXPECT_TRUE(logged("Error: Singular inconsistent scalar system for x = (n)/(d) = 1/0"));
}

TEST_F(MixedSystemTest, InconsistentLastPassOutsideAnEventEndsThePiece) {
  inconsistent(s);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(QiErr, 1);
  EXPECT_EQ(iterateAgain, 0);
  EXPECT_EQ(s.realCalls, 1);
}

TEST_F(MixedSystemTest, InconsistentPassThatChangedABooleanIteratesAgain) {
  eventFlag = 1;
  s.real = [](Synthetic &s, MixedSystemRun &run) {
    s.u = solveMixedScalar(run, "x", "n", "d", s.b == 0.0 ? 1.0 : 0.0, 0.0, 0.0);
  };
  s.boolean = [](Synthetic &s, MixedSystemRun &run) { storeMixedBoolean(run, &s.b, "b", true); };
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.realCalls, 2);
  EXPECT_EQ(mixedSystemRetry, 0);
  EXPECT_TRUE(logged("Fixed point iterating to handle problem."));

  SetUp();
  s.b = 0.0, s.realCalls = 0;
  eventFlag = 1;
  IUSER[iuserMessageFlags] = quiet;
  run();
  EXPECT_EQ(s.realCalls, 2);
  EXPECT_FALSE(logged("Fixed point iterating to handle problem."));
}

// A thirteenth pass that is inconsistent and still changes a boolean is a
// last pass like any other: an error outside events, a retry at an event.
TEST_F(MixedSystemTest, InconsistentThirteenthPassIsNotTakenAsSuccess) {
  inconsistent(s);
  oscillating(s);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(QiErr, 1);
  EXPECT_EQ(s.realCalls, 13);

  SetUp();
  s.realCalls = 0, QiErr = 0;
  eventFlag = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.realCalls, 13);
  EXPECT_EQ(mixedSystemRetry, 1);
  EXPECT_EQ(iterateAgain, 1);

  SetUp();
  s.realCalls = 0, QiErr = 0;
  EXPECT_EQ(run(0, MixedVariant::initial), 0);
  EXPECT_EQ(QiErr, 1);
  EXPECT_TRUE(logged("Fix point iteration did not converge at time : 1.5"));
}

TEST_F(MixedSystemTest, InitialVariantFailsOnAnInconsistentLastPassEvenAtAnEvent) {
  eventFlag = 1;
  initialFlag = 1;
  inconsistent(s);
  EXPECT_EQ(run(0, MixedVariant::initial), 0);
  EXPECT_EQ(QiErr, 1);
  EXPECT_EQ(mixedSystemRetry, 0);
}

TEST_F(MixedSystemTest, InitialVariantSwitchesToGlobalHomotopyWhenTheModelUsesIt) {
  homotopyUsed = 1;
  s.real = [](Synthetic &s, MixedSystemRun &run) { s.u = solveMixedScalar(run, "x", "n", "d", 1.0, 0.0, 0.0); };
  s.boolean = [](Synthetic &s, MixedSystemRun &run) { storeMixedBoolean(run, &s.b, "b", true); };
  EXPECT_EQ(run(0, MixedVariant::initial), 0);
  EXPECT_EQ(QiErr, qiHomotopyGlobal);
  EXPECT_EQ(modelStatus, qiHomotopyGlobal);
  EXPECT_EQ(homotopyActive, 1);
  EXPECT_EQ(mixedSystemInconsistent, 0);
  EXPECT_EQ(s.realCalls, 1);
  EXPECT_TRUE(logged("Solving using global homotopy-method."));
}

TEST_F(MixedSystemTest, SingularConsistentScalarKeepsTheStartGuess) {
  MixedSystemRun run{};
  EXPECT_EQ(solveMixedScalar(run, "x", "n", "d", 6.0, 3.0, 0.25), 2.0);
  EXPECT_EQ(solveMixedScalar(run, "x", "n", "d", 0.0, 0.0, 0.25), 0.25);
  EXPECT_EQ(mixedSystemInconsistent, 0);
  EXPECT_TRUE(captured::lines().empty());

  run.messageFlags = logMinimumNorm;
  EXPECT_EQ(solveMixedScalar(run, "x", "n", "d", 0.0, 0.0, 0.25), 0.25);
  ASSERT_EQ(captured::lines().size(), 1u);
  EXPECT_EQ(captured::lines()[0], "Singular scalar system. Using minimum norm solution for x = 0.25\n");

  EXPECT_EQ(solveMixedScalar(run, "x", "n", "d", -2.0, 0.0, 0.25), 0.25);
  EXPECT_EQ(mixedSystemInconsistent, 1);
}

TEST_F(MixedSystemTest, RejectedLinearPartMarksThePassInconsistent) {
  eventFlag = 0;
  s.real = [](Synthetic &, MixedSystemRun &) { markMixedSystemInconsistent(0); };
  EXPECT_EQ(run(), 1);
  s.real = [](Synthetic &, MixedSystemRun &) { markMixedSystemInconsistent(1); };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(QiErr, 1);
}

}  // namespace
