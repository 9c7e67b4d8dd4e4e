// modelDescription.xml texts into records: what the block reads is there,
// keyed by the table entries, and bad or hostile texts are refused.
#include <gtest/gtest.h>

#include <string>

#include "parsed_model_description.h"

namespace {

const char* const smallDescription = R"(<?xml version="1.0" encoding="UTF-8"?>
<fmiModelDescription fmiVersion="1.0" modelName="Small" modelIdentifier="Small"
    guid="{1}" numberOfContinuousStates="1" numberOfEventIndicators="0" vendorOnly="x">
  <UnitDefinitions><BaseUnit unit="rad"/></UnitDefinitions>
  <TypeDefinitions>
    <Type name="Angle" description="an angle"><RealType quantity="Angle" start="1.5"/></Type>
    <Type name="Mode"><EnumerationType><Item name="a"/><Item name="b"/></EnumerationType></Type>
  </TypeDefinitions>
  <DefaultExperiment startTime="0" stopTime="2"/>
  <ModelVariables>
    <ScalarVariable name="phi" valueReference="33554432" description="rotation">
      <Real declaredType="Angle" start="0"/>
    </ScalarVariable>
    <ScalarVariable name="psi" valueReference="33554433" alias="negatedAlias">
      <Real declaredType="Angle"/>
      <DirectDependency><Name>phi</Name></DirectDependency>
    </ScalarVariable>
    <ScalarVariable name="on" valueReference="100663296" variability="discrete" causality="input">
      <Boolean start="true"/>
    </ScalarVariable>
    <ScalarVariable name="label &amp; text" valueReference="1"><String start="&#xE4;"/></ScalarVariable>
    <ScalarVariable name="mode" valueReference="2"><Enumeration declaredType="Mode"/></ScalarVariable>
  </ModelVariables>
</fmiModelDescription>
)";

std::unique_ptr<ParsedModelDescription> parse(const std::string& xml, std::string& error) {
  auto parsed = parse_model_description(xml, error);
  if (parsed) set_name_tables(parsed->record());
  return parsed;
}

TEST(Parser, KeepsWhatTheBlockReads) {
  std::string error;
  auto parsed = parse(smallDescription, error);
  ASSERT_TRUE(parsed) << error;
  ModelDescription* md = parsed->record();
  EXPECT_EQ(md->attributeNames, standardAttributeNames);

  EXPECT_EQ(md->root->type, elm_fmiModelDescription);
  EXPECT_STREQ(get_attribute(md->root, att_modelIdentifier), "Small");
  EXPECT_EQ(md->root->n, 2 * 6);  // the unknown attribute is not kept
  for (int i = 0; i < md->root->n; i += 2) {
    bool isTableEntry = false;
    for (const char* entry : standardAttributeNames)
      isTableEntry |= md->root->attributes[i] == entry;
    EXPECT_TRUE(isTableEntry) << md->root->attributes[i];
  }
  EXPECT_STREQ(get_attribute(md->defaultExperiment, att_stopTime), "2");

  const char* const names[] = {"phi", "psi", "on", "label & text", "mode"};
  const int types[] = {elm_Real, elm_Real, elm_Boolean, elm_String, elm_Enumeration};
  ASSERT_NE(md->modelVariables, nullptr);
  int count = 0;
  for (XmlElement** v = md->modelVariables; *v != nullptr; ++v, ++count) {
    ASSERT_LT(count, 5);
    EXPECT_EQ((*v)->type, elm_ScalarVariable);
    EXPECT_STREQ(get_name(*v), names[count]);
    ASSERT_NE((*v)->typeSpec, nullptr);
    EXPECT_EQ((*v)->typeSpec->type, types[count]);
  }
  EXPECT_EQ(count, 5);

  XmlElement** v = md->modelVariables;
  EXPECT_EQ(get_value_reference(v[0]), 33554432u);
  EXPECT_STREQ(get_type_attribute(md, v[0]->typeSpec, att_start), "0");
  EXPECT_STREQ(get_type_attribute(md, v[1]->typeSpec, att_start), "1.5");  // from Angle
  EXPECT_EQ(get_alias(v[1]), enu_negatedAlias);
  EXPECT_STREQ(get_description(md, v[0]), "rotation");
  EXPECT_STREQ(get_description(md, v[1]), "an angle");
  EXPECT_EQ(get_variability(v[2]), enu_discrete);
  EXPECT_STREQ(get_type_attribute(md, v[3]->typeSpec, att_start), "\xC3\xA4");  // UTF-8

  ASSERT_NE(md->typeDefinitions, nullptr);
  EXPECT_EQ(md->typeDefinitions[0]->typeSpec->type, elm_RealType);
  EXPECT_EQ(md->typeDefinitions[1]->typeSpec->type, elm_EnumerationType);
  EXPECT_EQ(md->typeDefinitions[2], nullptr);
  EXPECT_EQ(find_type(md, "Mode"), md->typeDefinitions[1]);
}

TEST(Parser, MissingSectionsLeaveTheirSlotsNull) {
  std::string error;
  auto parsed = parse(R"(<fmiModelDescription modelIdentifier="M" guid="g"/>)", error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->record()->typeDefinitions, nullptr);
  EXPECT_EQ(parsed->record()->modelVariables, nullptr);
  EXPECT_EQ(parsed->record()->defaultExperiment, nullptr);

  parsed = parse(
      R"(<fmiModelDescription><TypeDefinitions/><ModelVariables/></fmiModelDescription>)", error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_NE(parsed->record()->modelVariables, nullptr);
  EXPECT_EQ(parsed->record()->modelVariables[0], nullptr);
  ASSERT_NE(parsed->record()->typeDefinitions, nullptr);
  EXPECT_EQ(parsed->record()->typeDefinitions[0], nullptr);
}

TEST(Parser, RefusesBadAndHostileTexts) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
      "<fmiModelDescription modelName=\"&lol3;\"/>";
  struct Case {
    std::string xml;
    const char* expectedError;
  };
  const Case cases[] = {
      {"", "malformed XML"},
      {"<fmiModelDescription>", "malformed XML"},
      {"<fmiModelDescription><ModelVariables></fmiModelDescription>", "malformed XML"},
      {"<fmiModelDescription a=\"1\" a=\"2\"/>", "malformed XML"},
      {"<fmiModelDescription modelName=\"&undefined;\"/>", "malformed XML"},
      {"<other/>", "the root element is not fmiModelDescription"},
      {laughs, "a document type declaration is not accepted"},
      {"<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><fmiModelDescription/>",
       "a document type declaration is not accepted"},
      {"<fmiModelDescription><ModelVariables><ScalarVariable name=\"x\" valueReference=\"1\"/>"
       "</ModelVariables></fmiModelDescription>",
       "ScalarVariable \"x\" has no type element"},
      {"<fmiModelDescription><TypeDefinitions><Type "
       "name=\"T\"/></TypeDefinitions></fmiModelDescription>",
       "Type \"T\" has no type element"},
      {"<fmiModelDescription><ModelVariables><ScalarVariable name=\"x\"><Real/><Integer/>"
       "</ScalarVariable></ModelVariables></fmiModelDescription>",
       "Integer is a second type element"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_model_description(c.xml, error)) << c.xml;
    EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.xml << "\n  gave: " << error;
  }
}

TEST(Parser, RefusesTextsAboveTheSizeLimit) {
  std::string huge = "<fmiModelDescription description=\"";
  huge.append(maxModelDescriptionBytes, 'x');
  huge += "\"/>";
  std::string error;
  EXPECT_FALSE(parse_model_description(huge, error));
  EXPECT_EQ(error, "the model description is too large");
}

TEST(Parser, RecordIsLiveOnlyWhileRegisteredAndItsOwnerExists) {
  std::string error;
  auto parsed = parse(smallDescription, error);
  ASSERT_TRUE(parsed);
  ModelDescription* md = parsed->record();
  const double cptr = model_description_to_cptr(md);
  EXPECT_EQ(model_description_from_cptr(cptr), nullptr);  // not handed out yet
  register_model_description(md);
  EXPECT_EQ(model_description_from_cptr(cptr), md);
  parsed.reset();
  EXPECT_EQ(model_description_from_cptr(cptr), nullptr);
}

}  // namespace
