// The host against a real model library: Ambrell.fmu opened from its
// archive, instantiated and integrated to t = 1 with tau = 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fmi_host.h"

using namespace fmihost;

TEST(AmbrellSmoke, IntegratesToOneSecondWithZeroTorque) {
  const char* fmuDir = std::getenv("FMU_DIR");
  ASSERT_NE(fmuDir, nullptr);
  {
    Fmu fmu;
    ASSERT_TRUE(fmu.open(std::string(fmuDir) + "/Ambrell.fmu")) << fmu.error();
    const ModelDescription& d = fmu.description();
    ASSERT_EQ(d.numberOfContinuousStates, 4u);
    const ScalarVariable* tau = d.find("tau");
    ASSERT_NE(tau, nullptr);
    EXPECT_EQ(tau->causality, "input");
    std::vector<fmiValueReference> outputs;
    for (const char* name : {"y[1]", "y[2]", "y[3]"}) {
      ASSERT_NE(d.find(name), nullptr) << name;
      outputs.push_back(d.find(name)->valueReference);
    }

    Instance instance(fmu.fmi(), "ambrell", d.guid, false);
    ASSERT_TRUE(instance) << (logRecords().empty() ? "" : logRecords().back().message);
    const double zero = 0;
    ASSERT_EQ(fmu.fmi().fmiSetReal(instance.get(), &tau->valueReference, 1, &zero), fmiOK);
    fmiEventInfo events{};
    ASSERT_EQ(fmu.fmi().fmiSetTime(instance.get(), 0), fmiOK);
    ASSERT_EQ(fmu.fmi().fmiInitialize(instance.get(), fmiFalse, 0, &events), fmiOK);
    // Started off its rest position, the drive train swings.
    const double x0[4] = {0.001, 0, 0, 0};
    ASSERT_EQ(fmu.fmi().fmiSetContinuousStates(instance.get(), x0, 4), fmiOK);

    SimulationOptions options;
    options.outputs = outputs;
    size_t observed = 0;
    double largestSpeed = 0;
    SimulationResult result = simulateFrom(
        fmu.fmi(), instance.get(), 4, d.numberOfEventIndicators, events, options,
        [&](const StepView& s) {
          ++observed;
          for (double v : s.states) EXPECT_TRUE(std::isfinite(v)) << s.time;
          for (double v : s.outputs) EXPECT_TRUE(std::isfinite(v)) << s.time;
          largestSpeed = std::max(largestSpeed, std::abs(s.outputs[2]));
        });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GT(largestSpeed, 0.0);
    EXPECT_EQ(result.endTime, 1.0);
    EXPECT_EQ(result.worstStatus, fmiOK);
    EXPECT_GT(result.steps, 10u);
    EXPECT_EQ(observed, result.steps + 1);
    EXPECT_TRUE(result.timeEvents.empty() && result.stateEvents.empty());
    EXPECT_EQ(fmu.fmi().fmiTerminate(instance.get()), fmiOK);
  }
  EXPECT_TRUE(logRecords().empty());
  EXPECT_EQ(liveBlocks(), 0u);
  EXPECT_EQ(foreignFrees(), 0u);
}
