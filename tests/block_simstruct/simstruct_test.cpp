// The SimStruct's declarations: counts refused when negative, ports that
// do not exist read as absent, and port signals laid out by data type.
#include <gtest/gtest.h>

#include <cstdint>

#include "simstruc.h"

namespace {

TEST(SimStruct, PortsAreDeclaredAndUnknownPortsReadAsAbsent) {
  SimStruct S;
  EXPECT_FALSE(ssSetNumInputPorts(&S, -1));
  EXPECT_TRUE(ssSetNumInputPorts(&S, 2));
  EXPECT_TRUE(ssSetNumOutputPorts(&S, 1));
  EXPECT_EQ(ssGetNumInputPorts(&S), 2);
  EXPECT_TRUE(ssSetInputPortWidth(&S, 1, 1));
  EXPECT_FALSE(ssSetInputPortWidth(&S, 2, 1));
  EXPECT_FALSE(ssSetOutputPortWidth(&S, 0, -3));
  EXPECT_FALSE(ssSetOutputPortDataType(&S, -1, SS_INT32));
  EXPECT_FALSE(ssSetInputPortDirectFeedThrough(&S, 5, 1));
  EXPECT_EQ(ssGetOutputPortWidth(&S, 7), 0);
  EXPECT_EQ(ssGetInputPortConnected(&S, 7), 0);
  EXPECT_EQ(ssGetInputPortSignalPtrs(&S, 7), nullptr);
  EXPECT_EQ(ssGetOutputPortSignal(&S, -1), nullptr);
  EXPECT_EQ(ssGetInputPortDataType(&S, 0), SS_DOUBLE);  // Simulink's default
  EXPECT_EQ(ssGetInputPortConnected(&S, 0), 1);
}

TEST(SimStruct, SignalsAreLaidOutByDataType) {
  struct Case {
    DTypeId type;
    std::size_t elementSize;
  };
  const Case cases[] = {{SS_DOUBLE, 8}, {SS_INT32, 4}, {SS_BOOLEAN, 1}, {SS_INT16, 2}, {99, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SimStruct S;
    ASSERT_TRUE(ssSetNumInputPorts(&S, 1));
    ASSERT_TRUE(ssSetNumOutputPorts(&S, 1));
    // Width and type in either order give the same layout.
    ssSetInputPortWidth(&S, 0, 3);
    ssSetInputPortDataType(&S, 0, c.type);
    ssSetOutputPortDataType(&S, 0, c.type);
    ssSetOutputPortWidth(&S, 0, 3);
    InputPtrsType in = ssGetInputPortSignalPtrs(&S, 0);
    ASSERT_NE(in, nullptr);
    auto base = reinterpret_cast<std::uintptr_t>(in[0]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(in[2]) - base, 2 * c.elementSize);
    EXPECT_EQ(base % alignof(double), 0u);
    EXPECT_EQ(S.outputs[0].signal.size(), 3 * c.elementSize);
    for (unsigned char byte : S.outputs[0].signal) EXPECT_EQ(byte, 0);
  }
}

TEST(SimStruct, StatesSignalsAndSampleTimesAreSized) {
  SimStruct S;
  ssSetNumContStates(&S, 4);
  ssSetNumNonsampledZCs(&S, 3);
  ssSetNumSampleTimes(&S, 1);
  ssSetSampleTime(&S, 0, CONTINUOUS_SAMPLE_TIME);
  ssSetOffsetTime(&S, 0, 0.5);
  ssSetSampleTime(&S, 1, 9.0);  // no such sample time: ignored
  EXPECT_EQ(ssGetNumContStates(&S), 4);
  EXPECT_EQ(S.derivatives.size(), 4u);
  EXPECT_EQ(ssGetNumNonsampledZCs(&S), 3);
  EXPECT_EQ(S.offsetTimes[0], 0.5);
  ssSetNumContStates(&S, -2);
  EXPECT_EQ(ssGetNumContStates(&S), 0);
}

}  // namespace
