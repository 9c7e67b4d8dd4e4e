// The modelDescription.xml packed into each shipped FMU, read back out of the
// archive and held against the FMI 1.0 naming convention and against what
// the library itself answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "shipped_libraries.h"
#include "structured_name.h"

namespace {

TEST(StructuredName, FollowsTheGrammarOfTheStandard) {
  const struct {
    const char *name;
    bool legal;
  } cases[] = {
      {"tau", true},
      {"_x1", true},
      {"y[3]", true},
      {"a.b[1,2].c", true},
      {"der(inertia3.w)", true},
      {"der(fullRobot.mechanics.b3.body.w_a[1])", true},
      {"der(der(x))", true},
      {"der(x,2)", true},
      {"'odd name'.x", true},
      {"'q\\'uote'", true},
      {"fullRobot.mechanics.b3.body.der(w_a[1])", false},  // der( wraps only a whole name
      {"fullRobot.mechanics.r1.der(w)", false},
      {"", false},
      {"1x", false},
      {"a..b", false},
      {"a.", false},
      {"a[]", false},
      {"a[1,]", false},
      {"a[-1]", false},
      {"a[ 1]", false},
      {"der(x", false},
      {"der()", false},
      {"der(x,)", false},
      {"a b", false},
      {"''", false},
      {"'a'b'", false},
  };
  for (const auto &c : cases) EXPECT_EQ(isStructuredName(c.name), c.legal) << c.name;
}

// The unit of a quantity's rate, in the unit syntax of the descriptions
// ("N.m/(rad.s)", "rad/s2"): one "/", a product of factors with exponents
// behind it, parenthesised when it has more than one factor.
std::string perSecond(const std::string &unit) {
  if (unit.empty()) return "1/s";
  const size_t slash = unit.find('/');
  if (slash == std::string::npos) return unit + "/s";
  std::string denominator = unit.substr(slash + 1);
  if (denominator.front() == '(') denominator = denominator.substr(1, denominator.size() - 2);
  std::vector<std::string> factors;
  for (size_t begin = 0, dot; begin <= denominator.size(); begin = dot + 1) {
    dot = std::min(denominator.find('.', begin), denominator.size());
    factors.push_back(denominator.substr(begin, dot - begin));
  }
  bool seconds = false;
  for (std::string &f : factors)
    if (f == "s" || (f[0] == 's' && f.size() > 1 && std::isdigit(static_cast<unsigned char>(f[1])))) {
      f = "s" + std::to_string((f.size() > 1 ? std::stoi(f.substr(1)) : 1) + 1);
      seconds = true;
    }
  if (!seconds) factors.push_back("s");
  std::string product;
  for (const std::string &f : factors) product += (product.empty() ? "" : ".") + f;
  return unit.substr(0, slash + 1) + (factors.size() > 1 ? "(" + product + ")" : product);
}

TEST(PerSecond, IsTheUnitOfARate) {
  const struct {
    const char *unit, *rate;
  } cases[] = {
      {"rad", "rad/s"},        {"rad/s", "rad/s2"},     {"rad/s2", "rad/s3"},          {"A", "A/s"},
      {"V", "V/s"},            {"m", "m/s"},            {"N.m", "N.m/s"},              {"1/s", "1/s2"},
      {"", "1/s"},             {"N.m/rad", "N.m/(rad.s)"}, {"m/(kg.s)", "m/(kg.s2)"}, {"W/(m2.K)", "W/(m2.K.s)"},
  };
  for (const auto &c : cases) EXPECT_EQ(perSecond(c.unit), c.rate) << c.unit;
}

class ShippedDescription : public ::testing::TestWithParam<ShippedLibrary> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(fmuPath(GetParam()))) << fmu.error();
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("check", d().guid.c_str(), fmihost::callbacks(), fmiTrue);
    ASSERT_NE(component, nullptr);
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }
  const fmihost::ModelDescription &d() const { return fmu.description(); }
  void initialize() {
    fmiEventInfo info{};
    ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

TEST_P(ShippedDescription, NamesAreStructuredAndUnique) {
  std::set<std::string> seen;
  for (const auto &v : d().variables) {
    EXPECT_TRUE(isStructuredName(v.name)) << v.name;
    EXPECT_TRUE(seen.insert(v.name).second) << "twice: " << v.name;
  }
  EXPECT_FALSE(seen.empty());
}

// A start value stands only where a host may write it before fmiInitialize
// and the equations take it from: a parameter, a state or an input. Every
// parameter and input carries one, inside its own bounds.
TEST_P(ShippedDescription, StartValuesWhereAHostSetsThem) {
  for (const auto &v : d().variables) {
    const unsigned vector = vectorOf(v.valueReference);
    if (v.variability == "parameter") {
      EXPECT_EQ(vector, parameters) << v.name;
    }
    if (v.causality == "input") {
      EXPECT_EQ(vector, inputs) << v.name;
    }
    if (v.variability == "parameter" || v.causality == "input") {
      EXPECT_FALSE(v.start.empty()) << v.name;
    }
    const double min = v.min.empty() ? -INFINITY : number(v.min), max = v.max.empty() ? INFINITY : number(v.max);
    EXPECT_LE(min, max) << v.name;
    if (v.start.empty()) continue;
    EXPECT_TRUE(vector == parameters || vector == states || vector == inputs) << v.name;
    const double start = number(v.start);
    EXPECT_TRUE(start >= min && start <= max) << v.name << " = " << v.start << " outside [" << min << ", " << max << "]";
    EXPECT_EQ(fmi().fmiSetReal(component, &v.valueReference, 1, &start), fmiOK) << v.name;
  }
}

// What a user reads about each variable: a description on all but the
// derivatives, which are named after their states.
TEST_P(ShippedDescription, EveryVariableButTheDerivativesIsDescribed) {
  for (const auto &v : d().variables) {
    if (vectorOf(v.valueReference) == derivatives) continue;
    EXPECT_FALSE(v.description.empty()) << v.name;
  }
}

// A derivative is named after its state, and its unit is the state's per
// second; so is that of any variable named der(x) of a described x.
TEST_P(ShippedDescription, DerivativesAreInTheirStatesUnitPerSecond) {
  std::map<std::string, const fmihost::ScalarVariable *> byName;
  std::map<unsigned, const fmihost::ScalarVariable *> stateAt;
  for (const auto &v : d().variables) {
    byName[v.name] = &v;
    if (vectorOf(v.valueReference) == states) stateAt[indexOf(v.valueReference)] = &v;
  }
  size_t derivativesSeen = 0;
  for (const auto &v : d().variables) {
    if (vectorOf(v.valueReference) == derivatives) {
      ++derivativesSeen;
      const auto state = stateAt.find(indexOf(v.valueReference));
      ASSERT_NE(state, stateAt.end()) << v.name;
      EXPECT_EQ(v.name, "der(" + state->second->name + ")");
    }
    if (v.name.rfind("der(", 0) != 0) continue;
    const auto of = byName.find(v.name.substr(4, v.name.size() - 5));
    if (of == byName.end()) continue;
    EXPECT_EQ(v.unit, perSecond(of->second->unit)) << v.name << " of " << of->first << " in " << of->second->unit;
  }
  EXPECT_EQ(derivativesSeen, d().numberOfContinuousStates);
}

// The library's own counts: a count that differs from its own is a warning.
TEST_P(ShippedDescription, CountsAreTheLibrarys) {
  const size_t nx = d().numberOfContinuousStates, ni = d().numberOfEventIndicators;
  std::vector<double> values(std::max(nx, ni) + 1);
  std::vector<fmiValueReference> refs(nx + 1);
  EXPECT_EQ(fmi().fmiGetStateValueReferences(component, refs.data(), nx), fmiOK);
  EXPECT_EQ(fmi().fmiGetStateValueReferences(component, refs.data(), nx + 1), fmiWarning);
  initialize();
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, values.data(), ni), fmiOK);
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, values.data(), ni + 1), fmiWarning);
  EXPECT_TRUE(fmihost::logContains("should be " + std::to_string(ni))) << "event indicators";

  // Each state is described once, under the reference the library gives it.
  std::multiset<fmiValueReference> described;
  for (const auto &v : d().variables)
    if (vectorOf(v.valueReference) == states) described.insert(v.valueReference);
  EXPECT_EQ(described, std::multiset<fmiValueReference>(refs.begin(), refs.begin() + nx));
}

// Every reference addresses a cell the library has (a wrong index is refused).
TEST_P(ShippedDescription, EveryReferenceReadsAfterInitialisation) {
  initialize();
  for (const auto &v : d().variables) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &v.valueReference, 1, &value), fmiOK) << v.name;
    const unsigned vector = vectorOf(v.valueReference), index = indexOf(v.valueReference);
    if (vector == outputs) {
      EXPECT_LT(index, GetParam().outputs) << v.name;
    }
    if (vector == auxiliaries) {
      EXPECT_LT(index, GetParam().auxiliaries) << v.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fmus, ShippedDescription, ::testing::ValuesIn(shippedLibraries),
                         [](const auto &info) { return std::string(info.param.identifier); });

}  // namespace
