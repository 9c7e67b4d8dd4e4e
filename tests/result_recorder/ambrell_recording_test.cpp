// The recorder in a test build of the drive train that records from
// instantiation on, and the shipped build that never records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "octave_reader.h"
#include "recording_fixture.h"

namespace {

using fmihost::logRecords;

class RecordingAmbrell : public InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    ASSERT_TRUE(library.load(AMBRELL_RECORDING_LIBRARY, "AmbrellRecording")) << library.error();
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
    InScratchFolder::TearDown();
  }
  const fmihost::FmiFunctions &fmi() const { return library.fmi(); }

  fmiStatus start(double time) {
    component = fmi().fmiInstantiateModel("drive", AMBRELL_GUID, fmihost::callbacks(), fmiTrue);
    EXPECT_NE(component, nullptr);
    EXPECT_EQ(fmi().fmiSetTime(component, time), fmiOK);
    fmiEventInfo info{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  void step(double time) {
    ASSERT_EQ(fmi().fmiSetTime(component, time), fmiOK);
    fmiBoolean callEventUpdate = fmiTrue;
    ASSERT_EQ(fmi().fmiCompletedIntegratorStep(component, &callEventUpdate), fmiOK);
  }
  std::string data2(const std::string &file) const {
    const OctaveRun run = readWithOctave(file, "printf('%d x %d:', size(m.data_2)); printf(' %.10g', m.data_2);");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
  }

  fmihost::ModelLibrary library;
  fmiComponent component = nullptr;
};

TEST_F(RecordingAmbrell, FileHoldsTimeAloneWithRowsAMillisecondApartAndForwardOnly) {
  ASSERT_EQ(start(0), fmiOK);
  ASSERT_FALSE(logRecords().empty());
  bool started = false;
  for (const auto &r : logRecords()) started |= r.message == "Starting results logger" && r.status == fmiOK;
  EXPECT_TRUE(started);
  // 0.0005 is too close, 0.0015 goes back, 0.0025 is too close again.
  for (double t : {0.0005, 0.002, 0.0015, 0.0025, 0.0031, 0.004, 0.0045}) step(t);
  EXPECT_EQ(data2(dsres()), "1 x 4:" + asStored(0) + asStored(0.002) + asStored(0.0031) + asStored(0.0045));

  ASSERT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(openResultFiles(), 0);
  const OctaveRun run = readWithOctave(dsres(), printAllVariables(true));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "Aclass: 4 x 11 char\n  \"Atrajectory\"\n  \"1.1        \"\n  \"           \"\n"
            "  \"binTrans   \"\n"
            "name: 1 x 4 char\n  \"Time\"\n"
            "description: 1 x 15 char\n  \"Time in seconds\"\n"
            "dataInfo: 1 x 4 double\n 0 1 0 -1\n"
            "data_1: 2 x 1 double\n" + asStored(0) + asStored(1e-9) + "\n"
            "data_2: 4 x 1 double\n" + asStored(0) + asStored(0.002) + asStored(0.0031) +
                asStored(0.0045) + "\n");
}

TEST_F(RecordingAmbrell, SecondAbscissaLiesAboveAnyStartTime) {
  const double startTime = 0.25;  // the fixed 1e-9 would lie before it
  ASSERT_EQ(start(startTime), fmiOK);
  ASSERT_EQ(fmi().fmiTerminate(component), fmiOK);
  const OctaveRun run = readWithOctave(dsres(), "printf('%.10g %d', m.data_1(1), m.data_1(2) > m.data_1(1));");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "0.25 1");
}

TEST_F(RecordingAmbrell, FolderThatCannotBeWrittenLogsAndSimulationGoesOn) {
  std::filesystem::remove(folder_.path());  // the current folder is gone
  ASSERT_EQ(start(0), fmiOK);
  bool logged = false;
  for (const auto &r : logRecords())
    logged |= r.message == "Failed to open result dsres.mat" && r.status == fmiError && r.category.empty();
  EXPECT_TRUE(logged);
  step(0.01);
  std::vector<double> F(4);
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F.data(), F.size()), fmiOK);
  EXPECT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(openResultFiles(), 0);
}

TEST_F(RecordingAmbrell, FreeingWithoutTerminateClosesTheFile) {
  ASSERT_EQ(start(0), fmiOK);
  step(0.01);
  EXPECT_EQ(openResultFiles(), 1);
  fmi().fmiFreeModelInstance(component);
  component = nullptr;
  EXPECT_EQ(openResultFiles(), 0);
  EXPECT_EQ(data2(dsres()), "1 x 2:" + asStored(0) + asStored(0.01));
}

TEST_F(RecordingAmbrell, SecondInitializationStartsAFreshFile) {
  ASSERT_EQ(start(0), fmiOK);
  step(0.01);
  step(0.02);
  ASSERT_EQ(fmi().fmiSetTime(component, 1.0), fmiOK);
  fmiEventInfo info{};
  ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  EXPECT_EQ(openResultFiles(), 1);
  step(1.5);
  ASSERT_EQ(fmi().fmiTerminate(component), fmiOK);
  EXPECT_EQ(openResultFiles(), 0);
  EXPECT_EQ(data2(dsres()), "1 x 2:" + asStored(1.0) + asStored(1.5));
}

// The shipped library never records.
class ShippedAmbrell : public InScratchFolder {};

TEST_F(ShippedAmbrell, WritesNoFile) {
  fmihost::ModelLibrary library;
  ASSERT_TRUE(library.load(AMBRELL_LIBRARY, "Ambrell")) << library.error();
  fmihost::Instance instance(library.fmi(), "drive", AMBRELL_GUID, false);
  ASSERT_TRUE(instance);
  fmihost::SimulationOptions options;
  options.stopTime = 0.1;
  const fmihost::SimulationResult result = fmihost::simulate(library.fmi(), instance.get(), 4, 0, options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_GT(result.steps, 1u);
  EXPECT_EQ(library.fmi().fmiTerminate(instance.get()), fmiOK);
  instance.free();
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

}  // namespace
