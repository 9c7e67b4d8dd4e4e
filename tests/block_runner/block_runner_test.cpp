// The block runner on small S-functions written here: where it places
// major steps, how it locates crossings, honours stop and reset requests,
// and how it stops on errors, with mdlTerminate always at the end.
#include "block_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A test block: one state per entry of `start` with derivative `slope`,
// zero-crossing signals from `crossings`, optional hooks per callback.
struct TestBlock {
  std::vector<double> start{0.0};
  std::vector<double> slope{1.0};
  std::function<std::vector<double>(double t, const std::vector<double>& x)> crossings;
  std::function<void(SimStruct*)> onMajorOutputs;
  std::map<SimCallback, const char*> failIn;  // error status set by that callback
  std::map<SimCallback, int> calls;
  int minorOutputs = 0;
  int majorDerivatives = 0;  // derivatives asked in a major step: never expected
  bool nanDerivative = false;
  int inputs = 0;
  DTypeId inputType = SS_DOUBLE;
  bool slopeIsInput = false;  // the derivative of each state is input 1
  std::vector<double> inputSeen;
};

const char* nameOf(SimCallback which) {
  static const char* const names[] = {"sizes",   "sample times", "start",          "conditions",
                                      "outputs", "derivatives",  "zero crossings", "terminate"};
  return names[static_cast<int>(which)];
}

std::map<SimStruct*, TestBlock*>& registry() {
  static std::map<SimStruct*, TestBlock*> blocks;
  return blocks;
}

bool testCall(SimStruct* S, SimCallback which) {
  TestBlock& b = *registry().at(S);
  ++b.calls[which];
  auto failing = b.failIn.find(which);
  switch (which) {
    case SimCallback::InitializeSizes:
      ssSetNumInputPorts(S, b.inputs);
      for (int i = 0; i < b.inputs; ++i) {
        ssSetInputPortWidth(S, i, 1);
        ssSetInputPortDataType(S, i, b.inputType);
      }
      ssSetNumOutputPorts(S, 1);
      ssSetOutputPortWidth(S, 0, static_cast<int_T>(b.start.size()));
      ssSetNumContStates(S, static_cast<int_T>(b.start.size()));
      break;
    case SimCallback::Start: {
      std::vector<double> x(b.start.size());
      ssSetNumNonsampledZCs(S, b.crossings ? static_cast<int_T>(b.crossings(0, x).size()) : 0);
      break;
    }
    case SimCallback::InitializeConditions:
      for (std::size_t i = 0; i < b.start.size(); ++i) ssGetContStates(S)[i] = b.start[i];
      break;
    case SimCallback::Outputs:
      if (ssIsMajorTimeStep(S)) {
        if (b.onMajorOutputs) b.onMajorOutputs(S);
      } else {
        ++b.minorOutputs;
      }
      for (std::size_t i = 0; i < b.start.size(); ++i)
        ssGetOutputPortRealSignal(S, 0)[i] = ssGetContStates(S)[i];
      b.inputSeen.clear();
      for (int i = 0; i < b.inputs; ++i)
        b.inputSeen.push_back(*ssGetInputPortRealSignalPtrs(S, i)[0]);
      break;
    case SimCallback::Derivatives:
      if (ssIsMajorTimeStep(S)) ++b.majorDerivatives;
      for (std::size_t i = 0; i < b.slope.size(); ++i)
        ssGetdX(S)[i] = b.nanDerivative && ssGetT(S) > 0.5 ? NAN
                        : b.slopeIsInput                   ? *ssGetInputPortRealSignalPtrs(S, 0)[0]
                                                           : b.slope[i];
      break;
    case SimCallback::ZeroCrossings: {
      std::vector<double> x(ssGetContStates(S), ssGetContStates(S) + ssGetNumContStates(S));
      std::vector<double> z = b.crossings(ssGetT(S), x);
      std::copy(z.begin(), z.end(), ssGetNonsampledZCs(S));
      break;
    }
    default:
      break;
  }
  if (failing != b.failIn.end() && (which != SimCallback::Outputs || ssIsMajorTimeStep(S)))
    ssSetErrorStatus(S, failing->second);
  return ssGetErrorStatus(S) == nullptr;
}

BlockRunSettings span(double start, double stop) {
  BlockRunSettings s;
  s.startTime = start;
  s.stopTime = stop;
  return s;
}

class BlockRunner : public ::testing::Test {
 protected:
  BlockRunResult run(std::vector<TestBlock*> tests) {
    structs.resize(tests.size());
    std::vector<SimStruct*> blocks;
    for (std::size_t k = 0; k < tests.size(); ++k) {
      structs[k].path = "model/block" + std::to_string(k + 1);
      registry()[&structs[k]] = tests[k];
      blocks.push_back(&structs[k]);
    }
    return run_blocks(blocks, settings, testCall);
  }
  void TearDown() override { registry().clear(); }

  BlockRunSettings settings = span(0.0, 1.0);
  std::vector<SimStruct> structs;
};

std::vector<InputSignal> constants(const std::vector<std::vector<double>>& ports) {
  std::vector<InputSignal> signals;
  for (const auto& values : ports) signals.push_back(InputSignal::constant(values));
  return signals;
}

InputSignal table(std::vector<double> times, std::vector<double> values) {
  InputSignal signal;
  signal.times = std::move(times);
  for (double v : values) signal.rows.push_back({v});
  return signal;
}

double finalState(const BlockRunResult& r, std::size_t block = 0, std::size_t i = 0) {
  return r.states[block].back()[i];
}

TEST_F(BlockRunner, MajorStepsCoverTheSpanWithinTheMaximumStep) {
  TestBlock block;
  BlockRunResult r = run({&block});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_GE(r.times.size(), 51u);
  EXPECT_EQ(r.times.front(), 0.0);
  EXPECT_EQ(r.times.back(), 1.0);
  EXPECT_EQ(r.endTime, 1.0);
  for (std::size_t k = 1; k < r.times.size(); ++k) {
    EXPECT_GT(r.times[k], r.times[k - 1]);
    EXPECT_LE(r.times[k] - r.times[k - 1], 1.0 / 50 + 1e-12);
  }
  EXPECT_NEAR(finalState(r), 1.0, 1e-9);
  EXPECT_EQ(r.outputs[0].size(), r.times.size());
  EXPECT_EQ(r.outputs[0].back()[0], finalState(r));
  EXPECT_EQ(block.calls[SimCallback::Outputs] - block.minorOutputs,
            static_cast<int>(r.times.size()));
  EXPECT_GT(block.minorOutputs, 0);
  EXPECT_EQ(block.majorDerivatives, 0);
  EXPECT_EQ(block.calls[SimCallback::Start], 1);
  EXPECT_EQ(block.calls[SimCallback::InitializeConditions], 1);
  EXPECT_EQ(block.calls[SimCallback::Terminate], 1);
}

TEST_F(BlockRunner, TheMajorStepAfterACrossingIsJustPastIt) {
  TestBlock block;
  block.crossings = [](double, const std::vector<double>& x) {
    return std::vector<double>{x[0] - 0.35};
  };
  TestBlock timeSlot;  // no states: a signal of time alone
  timeSlot.start = {};
  timeSlot.slope = {};
  timeSlot.crossings = [](double t, const std::vector<double>&) {
    return std::vector<double>{0.6125 - t, 1e20};
  };
  BlockRunResult r = run({&block, &timeSlot});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.zeroCrossings.size(), 2u);
  for (double crossing : {0.35, 0.6125}) {
    auto after =
        std::find_if(r.times.begin(), r.times.end(), [&](double t) { return t >= crossing; });
    ASSERT_NE(after, r.times.end());
    EXPECT_NEAR(*after, crossing, 1e-9);
    EXPECT_GE(*after, crossing - 1e-15);
  }
  EXPECT_NEAR(r.zeroCrossings[0].time, 0.35, 1e-9);
  EXPECT_EQ(r.zeroCrossings[0].block, 0u);
  EXPECT_EQ(r.zeroCrossings[0].signal, 0u);
  EXPECT_NEAR(r.zeroCrossings[1].time, 0.6125, 1e-9);
  EXPECT_EQ(r.zeroCrossings[1].block, 1u);
  EXPECT_EQ(r.zeroCrossings[1].signal, 0u);
  EXPECT_GE(r.solverResets, 2u);  // the solver restarts after each crossing
  EXPECT_EQ(timeSlot.calls[SimCallback::Terminate], 1);
}

TEST_F(BlockRunner, AResetRequestRestartsTheSolverFromTheBlocksStates) {
  TestBlock block;
  bool jumped = false;
  block.onMajorOutputs = [&](SimStruct* S) {
    if (!jumped && ssGetT(S) >= 0.5) {
      jumped = true;
      ssGetContStates(S)[0] = 10.0;
      ssSetSolverNeedsReset(S);
    }
  };
  BlockRunResult r = run({&block});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(jumped);
  EXPECT_EQ(r.solverResets, 1u);
  auto jump = std::find_if(r.times.begin(), r.times.end(), [](double t) { return t >= 0.5; });
  const double tJump = *jump;
  EXPECT_NEAR(finalState(r), 10.0 + (1.0 - tJump), 1e-8);
}

TEST_F(BlockRunner, AStopRequestEndsTheRunAtThatMajorStep) {
  TestBlock block;
  block.onMajorOutputs = [](SimStruct* S) {
    if (ssGetT(S) >= 0.3) ssSetStopRequested(S, 1);
  };
  BlockRunResult r = run({&block});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.stopRequested);
  EXPECT_GE(r.endTime, 0.3);
  EXPECT_LT(r.endTime, 0.3 + 1.0 / 50);
  EXPECT_EQ(r.times.back(), r.endTime);
  EXPECT_EQ(block.calls[SimCallback::Terminate], 1);
}

TEST_F(BlockRunner, AnErrorStatusStopsTheRunAndOnlyStartedBlocksAreTerminated) {
  struct Case {
    SimCallback failing;
    bool terminated;  // mdlTerminate runs once mdlStart has been called
  } cases[] = {
      {SimCallback::InitializeSizes, false},
      {SimCallback::InitializeSampleTimes, false},
      {SimCallback::Start, true},
      {SimCallback::InitializeConditions, true},
      {SimCallback::Outputs, true},
      {SimCallback::Derivatives, true},
      {SimCallback::ZeroCrossings, true},
      {SimCallback::Terminate, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.failing));
    TestBlock block;
    block.crossings = [](double, const std::vector<double>& x) {
      return std::vector<double>{x[0] - 2};
    };
    block.failIn[c.failing] = "the block failed";
    BlockRunResult r = run({&block});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the block failed");
    EXPECT_EQ(r.errorBlock, "model/block1");
    EXPECT_TRUE(r.callbackFailed);
    EXPECT_EQ(r.failedCallback, c.failing);
    EXPECT_EQ(block.calls[SimCallback::Terminate], c.terminated ? 1 : 0);
    if (c.failing != SimCallback::Terminate) {
      // Nothing runs after the failed callback but mdlTerminate.
      EXPECT_LE(r.times.size(), 1u);
    }
    registry().clear();
  }
}

TEST_F(BlockRunner, AFailedStartOfTheSecondBlockTerminatesBoth) {
  TestBlock first, second;
  second.failIn[SimCallback::Start] = "second cannot start";
  BlockRunResult r = run({&first, &second});
  EXPECT_EQ(r.error, "second cannot start");
  EXPECT_EQ(r.errorBlock, "model/block2");
  EXPECT_EQ(first.calls[SimCallback::Terminate], 1);
  EXPECT_EQ(second.calls[SimCallback::Terminate], 1);
  EXPECT_EQ(first.calls[SimCallback::Outputs], 0);
}

TEST_F(BlockRunner, NonFiniteDerivativesStopTheRunWithTheStateAndTime) {
  TestBlock block;
  block.nanDerivative = true;
  BlockRunResult r = run({&block});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.callbackFailed);
  EXPECT_EQ(r.error.rfind("Derivative of state 1 in block 'model/block1' at time 0.5", 0), 0u)
      << r.error;
  EXPECT_EQ(block.calls[SimCallback::Terminate], 1);
}

TEST_F(BlockRunner, InputsHoldTheGivenValuesAndMustFitThePorts) {
  TestBlock block;
  block.inputs = 2;
  settings.inputs = {constants({{1.5}, {-2}})};
  BlockRunResult r = run({&block});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(block.inputSeen, (std::vector<double>{1.5, -2}));

  // Without values, or with no entry for the block, every input is zero.
  for (const auto& none : {std::vector<std::vector<InputSignal>>{{}},
                           std::vector<std::vector<InputSignal>>{}}) {
    TestBlock unfed;
    unfed.inputs = 2;
    settings.inputs = none;
    r = run({&unfed});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(unfed.inputSeen, (std::vector<double>{0, 0}));
  }

  for (auto wrong :
       {std::vector<std::vector<double>>{{1}}, std::vector<std::vector<double>>{{1}, {2, 3}}}) {
    TestBlock other;
    other.inputs = 2;
    settings.inputs = {constants(wrong)};
    r = run({&other});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.callbackFailed);
    EXPECT_NE(r.error.find("model/block1"), std::string::npos) << r.error;
    EXPECT_EQ(other.calls[SimCallback::Start], 0);
    EXPECT_EQ(other.calls[SimCallback::Terminate], 0);
  }
}

// A table's input: linear between its rows, held at its ends, and the
// solver steps to each of its times; x' = u integrates it.
TEST_F(BlockRunner, TableInputsAreInterpolatedHeldAndSteppedTo) {
  struct Case {
    const char* name;
    InputSignal signal;
    double integral;  // of u over [0, 1]
    std::function<double(double t)> u;  // as the major steps must see it
  } cases[] = {
      {"a triangle", table({0, 0.5, 1}, {0, 1, 0}), 0.5,
       [](double t) { return t <= 0.5 ? 2 * t : 2 - 2 * t; }},
      {"held at both ends", table({0.2, 0.4}, {2, 3}), 0.2 * 2 + 0.2 * 2.5 + 0.6 * 3,
       [](double t) { return t <= 0.2 ? 2 : t >= 0.4 ? 3 : 2 + (t - 0.2) * 5; }},
      {"a jump at a time given twice", table({0, 0.5, 0.5, 1}, {0, 0, 1, 1}), 0.5,
       [](double t) { return t < 0.5 ? 0.0 : 1.0; }},
      {"a kink off the solver's steps", table({0, 0.3337, 1}, {1, 1, -1}),
       0.3337 /* the falling part integrates to 0 */, [](double t) {
         return t <= 0.3337 ? 1 : 1 - 2 * (t - 0.3337) / (1 - 0.3337);
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock block;
    block.inputs = 1;
    block.slopeIsInput = true;
    double worst = 0;
    block.onMajorOutputs = [&](SimStruct* S) {
      worst = std::max(worst, std::fabs(*ssGetInputPortRealSignalPtrs(S, 0)[0] - c.u(ssGetT(S))));
    };
    settings.inputs = {{c.signal}};
    settings.relativeTolerance = 1e-10;
    settings.absoluteTolerance = 1e-12;
    BlockRunResult r = run({&block});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_LT(worst, 1e-12);
    EXPECT_NEAR(finalState(r), c.integral, 1e-9);
    for (double t : c.signal.times) {
      if (t > 0 && t < 1) {
        EXPECT_NE(std::find(r.times.begin(), r.times.end(), t), r.times.end()) << t;
      }
    }
    registry().clear();
  }
}

TEST_F(BlockRunner, AFunctionInputIsAskedAtEveryPointAndItsFailureEndsTheRun) {
  TestBlock block;
  block.inputs = 1;
  block.slopeIsInput = true;
  InputSignal sine;
  sine.function = [](double t, std::vector<double>* values, std::string*) {
    *values = {std::sin(3 * t)};
    return true;
  };
  settings.inputs = {{sine}};
  settings.relativeTolerance = 1e-10;
  settings.absoluteTolerance = 1e-12;
  BlockRunResult r = run({&block});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(finalState(r), (1 - std::cos(3.0)) / 3, 1e-8);

  TestBlock other;
  other.inputs = 1;
  InputSignal failing;
  failing.function = [](double t, std::vector<double>* values, std::string* error) {
    *values = {0};
    *error = "no value";
    return t < 0.25;
  };
  settings.inputs = {{failing}};
  r = run({&other});
  EXPECT_FALSE(r.ok);
  const std::string prefix = "Input port 1 of block 'model/block1' at t = ";
  ASSERT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
  EXPECT_GE(std::stod(r.error.substr(prefix.size())), 0.25) << r.error;
  EXPECT_EQ(r.error.substr(r.error.size() - 10), ": no value") << r.error;
  EXPECT_EQ(other.calls[SimCallback::Terminate], 1);
}

// A value that is not a number (a NaN or an infinity in a table, from a
// function, or as a constant) reaches a double port as it is, for the block
// to judge; a Boolean port cannot hold it, and the run ends with the port
// and the time before the block is fed anything.
TEST_F(BlockRunner, AnInputThatIsNotFiniteReachesADoublePortAndEndsTheRunAtAnyOther) {
  InputSignal nanFunction;
  nanFunction.function = [](double t, std::vector<double>* values, std::string*) {
    *values = {t < 0.25 ? 1.0 : NAN};
    return true;
  };
  const struct {
    const char* name;
    InputSignal signal;
    double from;  // the first time of the non-finite value
  } cases[] = {
      {"a NaN in a table", table({0, 0.5, 0.5, 1}, {0, 0, NAN, 1}), 0.5},
      {"an infinity in a table", table({0, 0.5}, {0, INFINITY}), 0.0},
      {"a function giving NaN", nanFunction, 0.25},
      {"a constant NaN", InputSignal::constant({NAN}), 0.0},
  };
  for (const auto& c : cases) {
    for (const DTypeId type : {SS_DOUBLE, SS_BOOLEAN}) {
      SCOPED_TRACE(std::string(c.name) + (type == SS_DOUBLE ? " on a double port" : " on a Boolean port"));
      TestBlock block;
      block.inputs = 1;
      block.inputType = type;
      bool fedNonFinite = false;
      block.onMajorOutputs = [&](SimStruct* S) {
        if (type == SS_DOUBLE) fedNonFinite = fedNonFinite || !std::isfinite(*ssGetInputPortRealSignalPtrs(S, 0)[0]);
      };
      settings.inputs = {{c.signal}};
      BlockRunResult r = run({&block});
      if (type == SS_DOUBLE) {
        EXPECT_TRUE(fedNonFinite);
      } else {
        EXPECT_FALSE(r.ok);
        const std::string prefix = "Input port 1 of block 'model/block1' at t = ";
        ASSERT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
        const double t = std::stod(r.error.substr(prefix.size()));
        EXPECT_GE(t, c.from) << r.error;
        EXPECT_LT(t, c.from + 1.0 / 50) << r.error;
        EXPECT_NE(r.error.find("is not finite"), std::string::npos) << r.error;
      }
      registry().clear();
    }
  }
}

TEST_F(BlockRunner, AnInterruptEndsTheRunAtTheNextMajorStep) {
  volatile std::sig_atomic_t interrupt = 0;
  TestBlock block;
  block.onMajorOutputs = [&](SimStruct* S) {
    if (ssGetT(S) >= 0.3) interrupt = SIGTERM;
  };
  settings.interrupt = &interrupt;
  BlockRunResult r = run({&block});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.interruptedBy, SIGTERM);
  EXPECT_GE(r.endTime, 0.3);
  EXPECT_LT(r.endTime, 0.3 + 1.0 / 50);
  EXPECT_EQ(r.times.back(), r.endTime);
  char expected[128];
  std::snprintf(expected, sizeof expected, "The run was interrupted by SIGTERM at t = %.17g",
                r.endTime);
  EXPECT_EQ(r.error, expected);
  EXPECT_EQ(block.calls[SimCallback::Terminate], 1);
}

TEST_F(BlockRunner, BlocksIntegrateSideBySide) {
  TestBlock a, b;
  a.start = {1, 2};
  a.slope = {0, -1};
  b.start = {5};
  b.slope = {2};
  BlockRunResult r = run({&a, &b});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(finalState(r, 0, 0), 1, 1e-9);
  EXPECT_NEAR(finalState(r, 0, 1), 1, 1e-9);
  EXPECT_NEAR(finalState(r, 1, 0), 7, 1e-9);
  EXPECT_EQ(r.outputs[1].back(), std::vector<double>{finalState(r, 1, 0)});
}

TEST_F(BlockRunner, AFixedStepSolverStepsEvenlyAndTellsTheBlock) {
  TestBlock block;
  bool fixedSeen = false;
  block.onMajorOutputs = [&](SimStruct* S) { fixedSeen = ssIsFixedStepSolver(S); };
  settings.fixedStep = 0.25;
  BlockRunResult r = run({&block});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fixedSeen);
  ASSERT_EQ(r.times.size(), 5u);
  for (std::size_t k = 0; k < r.times.size(); ++k) EXPECT_NEAR(r.times[k], 0.25 * k, 1e-12);
}

TEST_F(BlockRunner, TooManyMajorStepsOrBadSettingsEndTheRun) {
  TestBlock block;
  settings.maxMajorSteps = 10;
  BlockRunResult r = run({&block});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("More than 10 major steps", 0), 0u) << r.error;
  EXPECT_EQ(block.calls[SimCallback::Terminate], 1);

  TestBlock other;
  settings = span(1.0, 0.0);
  r = run({&other});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(other.calls.empty());
}

}  // namespace
