// Opening FMUs: unzipped folders and archives, model descriptions, and
// archives whose entry names would write outside the extraction folder.
#include <gtest/gtest.h>

#include "fake_fmu_fixture.h"
#include "fmi_host.h"

using namespace fmihost;

TEST(OpenFmu, FolderReadsTheDescriptionAndBindsTheLibrary) {
  FakeScript script;
  fs::path folder = makeFmuFolder(script.folder() / "fmu", FAKE_FMU_LIBRARY, "FakeFmu", 1, 2);
  Fmu fmu;
  ASSERT_TRUE(fmu.open(folder.string())) << fmu.error();
  const ModelDescription& d = fmu.description();
  EXPECT_EQ(d.modelIdentifier, "FakeFmu");
  EXPECT_EQ(d.guid, fakeGuid);
  EXPECT_EQ(d.numberOfContinuousStates, 1u);
  EXPECT_EQ(d.numberOfEventIndicators, 2u);
  ASSERT_EQ(d.variables.size(), 2u);
  const ScalarVariable* k = d.find("k");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->valueReference, 7u);
  EXPECT_EQ(k->type, "Integer");
  EXPECT_EQ(k->start, "3");
  EXPECT_EQ(k->variability, "parameter");
  EXPECT_EQ(d.find("x")->type, "Real");
  EXPECT_EQ(d.find("nothing"), nullptr);
  EXPECT_EQ(fmu.folder(), folder.string());
  EXPECT_NE(fmu.fmi().fmiInstantiateModel, nullptr);
}

TEST(OpenFmu, ArchiveIsExtractedToATemporaryFolderRemovedAfterwards) {
  FakeScript script;
  const fs::path zip = script.folder() / "FakeFmu.fmu";
  writeZip(zip, fmuEntries(FAKE_FMU_LIBRARY, "FakeFmu"));
  std::string extracted;
  {
    Fmu fmu;
    ASSERT_TRUE(fmu.open(zip.string())) << fmu.error();
    extracted = fmu.folder();
    EXPECT_TRUE(fs::exists(fs::path(extracted) / "binaries/linux64/FakeFmu.so"));
    Instance instance(fmu.fmi(), "zipped", fmu.description().guid, false);
    EXPECT_TRUE(instance);
  }
  EXPECT_FALSE(fs::exists(extracted));
}

TEST(OpenFmu, IdentifierArgumentOverridesTheDescription) {
  FakeScript script;
  // The description names FakeFmu, the library inside is OtherFmu.so.
  fs::path folder = makeFmuFolder(script.folder() / "fmu", OTHER_FMU_LIBRARY, "FakeFmu");
  fs::copy_file(folder / "binaries/linux64/FakeFmu.so", folder / "binaries/linux64/OtherFmu.so");
  Fmu byDescription;
  EXPECT_FALSE(byDescription.open(folder.string()));
  EXPECT_NE(byDescription.error().find("missing function FakeFmu_fmiGetModelTypesPlatform"),
            std::string::npos);
  Fmu byArgument;
  EXPECT_TRUE(byArgument.open(folder.string(), "OtherFmu")) << byArgument.error();
}

TEST(OpenFmu, MissingPartsAreReported) {
  FakeScript script;
  const fs::path noLibrary = script.folder() / "nolib";
  writeFile(noLibrary / "modelDescription.xml", fakeDescription("FakeFmu", 1, 0));
  const fs::path badXml = script.folder() / "badxml";
  writeFile(badXml / "modelDescription.xml", "<fmiModelDescription modelIdentifier=\"x\">");
  const fs::path noId = script.folder() / "noid";
  writeFile(noId / "modelDescription.xml", "<fmiModelDescription guid=\"g\"/>");
  const struct {
    fs::path path;
    const char* error;
  } cases[] = {
      {script.folder() / "absent.fmu", "cannot open"},
      {script.folder() / "empty", "cannot read"},
      {noLibrary, "cannot load"},
      {badXml, "modelDescription.xml:1:"},
      {noId, "no modelIdentifier"},
  };
  fs::create_directories(script.folder() / "empty");
  for (const auto& c : cases) {
    Fmu fmu;
    EXPECT_FALSE(fmu.open(c.path.string())) << c.path;
    EXPECT_NE(fmu.error().find(c.error), std::string::npos) << c.path << ": " << fmu.error();
  }
}

TEST(OpenFmu, EntriesLeavingTheFolderAreRefusedBeforeAnythingIsWritten) {
  FakeScript script;
  const std::string names[] = {"../escaped.txt", "binaries/../../escaped.txt", "/tmp/escaped.txt",
                               "..\\escaped.txt", "binaries/.."};
  for (const std::string& name : names) {
    const fs::path zip = script.folder() / "evil.fmu";
    auto entries = fmuEntries(FAKE_FMU_LIBRARY, "FakeFmu");
    entries.emplace_back(name, "payload");
    writeZip(zip, entries);
    const fs::path target = script.folder() / "out";
    fs::create_directories(target);
    std::string error;
    EXPECT_FALSE(unzipArchive(zip.string(), target.string(), error)) << name;
    EXPECT_EQ(error, "refused archive entry \"" + name + "\" in " + zip.string());
    EXPECT_TRUE(fs::is_empty(target)) << name;
    EXPECT_FALSE(fs::exists(script.folder() / "escaped.txt"));
    Fmu fmu;
    EXPECT_FALSE(fmu.open(zip.string()));
    fs::remove_all(target);
  }
}

TEST(OpenFmu, NamesWithDotsInsideComponentsAreAccepted) {
  FakeScript script;
  const fs::path zip = script.folder() / "dots.fmu";
  auto entries = fmuEntries(FAKE_FMU_LIBRARY, "FakeFmu");
  entries.emplace_back("resources/a..b/..c", "fine");
  entries.emplace_back("documentation/", "");
  writeZip(zip, entries);
  Fmu fmu;
  ASSERT_TRUE(fmu.open(zip.string())) << fmu.error();
  EXPECT_EQ(readFile(fs::path(fmu.folder()) / "resources/a..b/..c"), "fine");
  EXPECT_TRUE(fs::is_directory(fs::path(fmu.folder()) / "documentation"));
}
