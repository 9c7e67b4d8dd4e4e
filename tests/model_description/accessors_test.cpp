// Attribute look-up, enumeration kinds, value references and the
// declared-type fall-back of the model-description accessors.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "record_builder.h"

namespace {

class Accessors : public ::testing::Test {
 protected:
  void SetUp() override { set_name_tables(b.record()); }
  RecordBuilder b;
};

TEST_F(Accessors, AttributeIsFoundByTheTableEntryNotByItsText) {
  XmlElement* v = b.element(elm_ScalarVariable, {{att_name, "x"}, {att_description, nullptr}});
  EXPECT_STREQ(get_attribute(v, att_name), "x");
  EXPECT_STREQ(get_name(v), "x");
  EXPECT_EQ(get_attribute(v, att_description), nullptr);  // present, null value
  EXPECT_EQ(get_attribute(v, att_unit), nullptr);         // absent
  EXPECT_EQ(get_attribute(nullptr, att_name), nullptr);
  EXPECT_EQ(get_attribute(v, attributeCount), nullptr);
  EXPECT_EQ(get_attribute(v, -1), nullptr);

  XmlElement* copied = b.elementWithCopiedKey(att_name, "x");
  EXPECT_EQ(get_attribute(copied, att_name), nullptr);
}

TEST_F(Accessors, FirstPairWithTheKeyWins) {
  XmlElement* v = b.element(elm_ScalarVariable, {{att_name, "first"}, {att_name, "second"}});
  EXPECT_STREQ(get_name(v), "first");
}

TEST_F(Accessors, EnumerationAttributesAndTheirDefaults) {
  struct Case {
    const char* what;
    int code;
    const char* text;  // null: absent
    int expected;
    int expectedStatus;  // 7: status left untouched
  };
  const Case cases[] = {
      {"absent variability", att_variability, nullptr, enu_continuous, 0},
      {"absent causality", att_causality, nullptr, enu_internal, 0},
      {"absent alias", att_alias, nullptr, enu_noAlias, 0},
      {"absent naming convention", att_variableNamingConvention, nullptr, enu_flat, 0},
      {"absent other", att_name, nullptr, -1, 0},
      {"parameter", att_variability, "parameter", enu_parameter, 7},
      {"output", att_causality, "output", enu_output, 7},
      {"negated alias", att_alias, "negatedAlias", enu_negatedAlias, 7},
      {"capital N", att_alias, "NegatedAlias", -1, 2},
      {"structured", att_variableNamingConvention, "structured", enu_structured, 7},
  };
  for (const Case& c : cases) {
    XmlElement* v = c.text == nullptr ? b.element(elm_ScalarVariable, {})
                                      : b.element(elm_ScalarVariable, {{c.code, c.text}});
    int status = 7;
    EXPECT_EQ(get_attribute_enum(v, c.code, &status), c.expected) << c.what;
    EXPECT_EQ(status, c.expectedStatus) << c.what;
  }

  XmlElement* bare = b.element(elm_ScalarVariable, {});
  EXPECT_EQ(get_variability(bare), enu_continuous);
  EXPECT_EQ(get_alias(bare), enu_noAlias);
  XmlElement* alias =
      b.element(elm_ScalarVariable, {{att_variability, "discrete"}, {att_alias, "alias"}});
  EXPECT_EQ(get_variability(alias), enu_discrete);
  EXPECT_EQ(get_alias(alias), enu_alias);
}

TEST_F(Accessors, EnumValueIndexIsExactAndCaseSensitive) {
  for (int i = 0; i < enumValueCount; ++i)
    EXPECT_EQ(get_enum_value_index(standardEnumValueNames[i]), i);
  EXPECT_EQ(get_enum_value_index("Continuous"), -1);
  EXPECT_EQ(get_enum_value_index("continuous "), -1);
  EXPECT_EQ(get_enum_value_index(""), -1);
  EXPECT_EQ(get_enum_value_index(nullptr), -1);
}

TEST_F(Accessors, ValueReferencesAreReadAsChecked32BitNumbers) {
  constexpr unsigned int none = UINT_MAX;
  struct Case {
    const char* text;  // null: absent
    unsigned int expected;
    int expectedStatus;
  };
  const Case cases[] = {
      {nullptr, none, 0},
      {"0", 0, 1},
      {"33554432", 33554432u, 1},
      {"12abc", 12, 1},
      {" 7", 7, 1},
      {"+7", 7, 1},
      {"4294967295", 4294967295u, 1},
      {"abc", none, 2},
      {"", none, 2},
      {"-5", none, 2},
      {"4294967296", none, 2},
      {"99999999999999999999999", none, 2},
  };
  for (const Case& c : cases) {
    XmlElement* v = c.text == nullptr
                        ? b.element(elm_ScalarVariable, {})
                        : b.element(elm_ScalarVariable, {{att_valueReference, c.text}});
    int status = 9;
    const std::string what = c.text == nullptr ? "(absent)" : c.text;
    EXPECT_EQ(get_attribute_unsigned(v, att_valueReference, &status), c.expected) << what;
    EXPECT_EQ(status, c.expectedStatus) << what;
    EXPECT_EQ(get_value_reference(v), c.expected) << what;
  }
  XmlElement* nullValue = b.element(elm_ScalarVariable, {{att_valueReference, nullptr}});
  int status = 9;
  EXPECT_EQ(get_attribute_unsigned(nullValue, att_valueReference, &status), none);
  EXPECT_EQ(status, 0);
}

class DeclaredTypes : public Accessors {
 protected:
  void SetUp() override {
    Accessors::SetUp();
    b.addType(b.element(elm_Type, {{att_description, "anonymous"}},
                        b.element(elm_RealType, {{att_start, "-1"}})));
    b.addType(b.element(
        elm_Type, {{att_name, "Angle"}, {att_description, "an angle"}},
        b.element(elm_RealType,
                  {{att_start, "3.5"}, {att_unit, "rad"}, {att_description, "child's"}})));
    b.addType(b.element(elm_Type, {{att_name, "Bare"}}));
  }
  const char* startOf(XmlElement* real) { return get_type_attribute(b.record(), real, att_start); }
};

TEST_F(DeclaredTypes, StartFallsBackToTheDeclaredType) {
  EXPECT_STREQ(startOf(b.element(elm_Real, {{att_start, "2"}, {att_declaredType, "Angle"}})), "2");
  EXPECT_STREQ(startOf(b.element(elm_Real, {{att_declaredType, "Angle"}})), "3.5");
  EXPECT_STREQ(startOf(b.element(elm_Real, {{att_start, nullptr}, {att_declaredType, "Angle"}})),
               "3.5");
  EXPECT_EQ(startOf(b.element(elm_Real, {{att_declaredType, "Missing"}})), nullptr);
  EXPECT_EQ(startOf(b.element(elm_Real, {{att_declaredType, "Bare"}})), nullptr);  // no type child
  EXPECT_EQ(startOf(b.element(elm_Real, {})), nullptr);
  EXPECT_EQ(startOf(nullptr), nullptr);
  EXPECT_STREQ(
      get_type_attribute(b.record(), b.element(elm_Real, {{att_declaredType, "Angle"}}), att_unit),
      "rad");
}

TEST_F(DeclaredTypes, FindTypeMatchesNamedTypesOnly) {
  EXPECT_STREQ(get_attribute(find_type(b.record(), "Angle"), att_description), "an angle");
  EXPECT_EQ(find_type(b.record(), "angle"), nullptr);
  EXPECT_EQ(find_type(b.record(), nullptr), nullptr);
  EXPECT_EQ(find_type(b.record(), ""), nullptr);  // the unnamed type never matches

  RecordBuilder withoutTypes;
  EXPECT_EQ(find_type(withoutTypes.record(), "Angle"), nullptr);
  XmlElement* real = withoutTypes.element(elm_Real, {{att_declaredType, "Angle"}});
  EXPECT_EQ(get_type_attribute(withoutTypes.record(), real, att_start), nullptr);
}

TEST_F(DeclaredTypes, DescriptionComesFromTheVariableElseFromTheTypeElement) {
  XmlElement* own = b.element(elm_ScalarVariable, {{att_description, "mine"}},
                              b.element(elm_Real, {{att_declaredType, "Angle"}}));
  XmlElement* typed =
      b.element(elm_ScalarVariable, {}, b.element(elm_Real, {{att_declaredType, "Angle"}}));
  XmlElement* nullOwn = b.element(elm_ScalarVariable, {{att_description, nullptr}},
                                  b.element(elm_Real, {{att_declaredType, "Angle"}}));
  XmlElement* untyped = b.element(elm_ScalarVariable, {}, b.element(elm_Real, {}));
  XmlElement* noChild = b.element(elm_ScalarVariable, {});
  XmlElement* bareType =
      b.element(elm_ScalarVariable, {}, b.element(elm_Real, {{att_declaredType, "Bare"}}));
  EXPECT_STREQ(get_description(b.record(), own), "mine");
  EXPECT_STREQ(get_description(b.record(), typed), "an angle");  // not the RealType's text
  EXPECT_STREQ(get_description(b.record(), nullOwn), "an angle");
  EXPECT_EQ(get_description(b.record(), untyped), nullptr);
  EXPECT_EQ(get_description(b.record(), noChild), nullptr);
  EXPECT_EQ(get_description(b.record(), bareType), nullptr);
}

TEST(NameTables, EachRecordIsReadWithItsOwnTables) {
  // A second record whose tables hold the same texts at other addresses.
  std::vector<std::string> copies(standardAttributeNames, standardAttributeNames + attributeCount);
  std::vector<const char*> table;
  for (const std::string& s : copies) table.push_back(s.c_str());
  RecordBuilder standard;
  RecordBuilder own;
  own.record()->attributeNames = table.data();
  XmlElement* standardVar = standard.element(elm_ScalarVariable, {{att_name, "s"}});
  XmlElement* ownVar = own.element(elm_ScalarVariable, {{att_name, "o"}});

  set_name_tables(own.record());
  EXPECT_STREQ(get_name(ownVar), "o");
  EXPECT_EQ(get_name(standardVar), nullptr);
  set_name_tables(nullptr);  // changes nothing
  EXPECT_STREQ(get_name(ownVar), "o");
  set_name_tables(standard.record());
  EXPECT_STREQ(get_name(standardVar), "s");
  EXPECT_EQ(get_name(ownVar), nullptr);
}

}  // namespace
