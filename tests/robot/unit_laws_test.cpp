// Velkoran's units held against the laws that tie its quantities together:
// each law is a product of described variables, to powers, that physics
// makes a pure number (a gain times an angle is a speed, R i^2 is a power, a
// mass times g is a force, ...). Its units, reduced to the SI base units,
// must cancel; radians and degrees count as pure numbers, as in SI. Every
// described variable takes part in some law, so that each unit is checked.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fmi_host.h"

namespace {

// Exponents of kg, m, s, A, K.
using Dimension = std::array<int, 5>;

const std::map<std::string, Dimension> symbols = {
    {"kg", {1, 0, 0, 0, 0}},  {"m", {0, 1, 0, 0, 0}},    {"s", {0, 0, 1, 0, 0}},
    {"A", {0, 0, 0, 1, 0}},   {"K", {0, 0, 0, 0, 1}},    {"rad", {0, 0, 0, 0, 0}},
    {"deg", {0, 0, 0, 0, 0}}, {"N", {1, 1, -2, 0, 0}},   {"J", {1, 2, -2, 0, 0}},
    {"W", {1, 2, -3, 0, 0}},  {"V", {1, 2, -3, -1, 0}},  {"Ohm", {1, 2, -3, -2, 0}},
    {"H", {1, 2, -2, -2, 0}}, {"F", {-1, -2, 4, 2, 0}},
};

void add(Dimension &d, const Dimension &e, int power) {
  for (size_t i = 0; i < d.size(); ++i) d[i] += power * e[i];
}

// A product of factors such as "kg.m2" or "1", each raised to `power`.
bool addProduct(const std::string &text, int power, Dimension &d) {
  if (text == "1") return true;
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find('.', begin), text.size());
    std::string factor = text.substr(begin, end - begin);
    size_t digits = factor.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(factor[digits - 1]))) --digits;
    const int exponent = digits < factor.size() ? std::stoi(factor.substr(digits)) : 1;
    const auto symbol = symbols.find(factor.substr(0, digits));
    if (symbol == symbols.end()) return false;
    add(d, symbol->second, power * exponent);
    begin = end + 1;
  }
  return true;
}

// A unit string of the descriptions: a product, over a factor or a
// parenthesised product ("rad/s2", "N.m.s/rad", "1/s2", "N.m/(rad.s)"); none
// for a pure number.
bool dimensionOf(const std::string &unit, Dimension &d) {
  d = {};
  if (unit.empty()) return true;
  const size_t slash = unit.find('/');
  if (!addProduct(unit.substr(0, slash), 1, d)) return false;
  if (slash == std::string::npos) return true;
  std::string denominator = unit.substr(slash + 1);
  if (denominator.front() == '(') denominator = denominator.substr(1, denominator.size() - 2);
  return addProduct(denominator, -1, d);
}

TEST(UnitDimension, ReducesTheDescriptionsUnitsToBaseUnits) {
  const struct {
    const char *unit;
    Dimension d;
  } cases[] = {
      {"", {}},
      {"rad/s2", {0, 0, -2, 0, 0}},
      {"N.m.s/rad", {1, 2, -1, 0, 0}},
      {"kg.m2", {1, 2, 0, 0, 0}},
      {"1/s2", {0, 0, -2, 0, 0}},
      {"V/A", {1, 2, -3, -2, 0}},
      {"A.s/rad", {0, 0, 1, 1, 0}},
      {"N.m/(rad.s)", {1, 2, -3, 0, 0}},
  };
  for (const auto &c : cases) {
    Dimension d;
    ASSERT_TRUE(dimensionOf(c.unit, d)) << c.unit;
    EXPECT_EQ(d, c.d) << c.unit;
  }
  Dimension d;
  EXPECT_FALSE(dimensionOf("furlong/s", d));
}

// A law: names with placeholders, each to its power. '#' stands for an axis
// (joint) 1 to 6, '@' for a vector component 1 to 3, '%' for a body b0 to b6;
// a law is checked for every filling whose names are all described.
struct Law {
  const char *what;
  std::vector<std::pair<std::string, int>> factors;
};

const std::string axis = "fullRobot.axis#.", motor = axis + "motor.", gear = axis + "gear.",
                  bearing = gear + "bearingFriction.", controller = axis + "controller.",
                  mechanics = "fullRobot.mechanics.", body = mechanics + "%.body.", path = "fullRobot.pathPlanning.";
const std::string current = motor + "La.i", voltage = motor + "C.v", torque = bearing + "tau0",
                  speed = path + "speedMax[#]", acceleration = path + "accMax[#]", angle = "fullRobot.q[#]",
                  time = path + "path.endTime", force = mechanics + "b0.frame_b.f[2]",
                  height = mechanics + "b0.frame_b.r_0[2]", baseTorque = mechanics + "b0.frame_a.t[1]",
                  jointAcceleration = "der(fullRobot.mechanics.r1.w)";

std::vector<Law> laws() {
  std::vector<Law> l = {
      // the controller
      {"the position gain turns an angle into a speed", {{controller + "kp", 1}, {angle, 1}, {controller + "PI.x", -1}}},
      {"the speed gain turns a speed into a current", {{controller + "ks", 1}, {controller + "PI.x", 1}, {current, -1}}},
      {"the integrator runs at its input over its time constant",
       {{controller + "Ts", 1}, {"der(" + controller + "PI.x)", 1}, {controller + "PI.x", -1}}},
      {"the PI input adds like quantities", {{controller + "add3.k1", 1}}},
      {"the PI input adds like quantities", {{controller + "add3.k2", 1}}},
      {"the PI input adds like quantities", {{controller + "add3.k3", 1}}},
      {"the start acceleration is an acceleration", {{axis + "const.k", 1}, {acceleration, -1}}},
      {"the reference acceleration", {{"fullRobot.controlBus.axisControlBus#.acceleration_ref", 1}, {acceleration, -1}}},
      // the motor
      {"the hall sensor turns the current into a voltage", {{motor + "convert1.k", 1}, {current, 1}, {voltage, -1}}},
      {"the source turns the current reference into a voltage", {{motor + "convert2.k", 1}, {current, 1}, {voltage, -1}}},
      {"the emf's voltage is k times the speed", {{motor + "emf.k", 1}, {speed, 1}, {voltage, -1}}},
      {"the emf's torque is k times the current", {{motor + "emf.k", 1}, {current, 1}, {torque, -1}}},
      {"the rotor's torque is its inertia times its acceleration",
       {{motor + "Jmotor.J", 1}, {axis + "const.k", 1}, {torque, -1}}},
      {"the motor's damping D is a ratio", {{motor + "D", 1}}},
      {"a current of the circuit", {{motor + "diff.i2", 1}, {current, -1}}},
      {"a current of the circuit", {{motor + "power.i2", 1}, {current, -1}}},
      {"a current of the circuit", {{motor + "ground.p.i", 1}, {current, -1}}},
      {"the current changes over time", {{"der(" + current + ")", 1}, {time, 1}, {current, -1}}},
      {"the voltage changes over time", {{"der(" + voltage + ")", 1}, {time, 1}, {voltage, -1}}},
      // the gear and its bearing
      {"the gear ratio is a number", {{gear + "i", 1}}},
      {"the peak is a factor of the torque", {{gear + "peak", 1}}},
      {"Rv0 is a torque", {{gear + "Rv0", 1}, {torque, -1}}},
      {"Rv1 times a speed is a torque", {{gear + "Rv1", 1}, {speed, 1}, {torque, -1}}},
      {"the largest torque at rest", {{bearing + "tau0_max", 1}, {torque, -1}}},
      {"the table's first column is a speed", {{bearing + "tau_pos[@,1]", 1}, {speed, -1}}},
      {"the table's second column is a torque", {{bearing + "tau_pos[@,2]", 1}, {torque, -1}}},
      {"w_small is a speed", {{bearing + "w_small", 1}, {speed, -1}}},
      {"the bearing's speed", {{bearing + "w", 1}, {speed, -1}}},
      {"the friction's loss is torque times speed", {{bearing + "lossPower", 1}, {torque, -1}, {speed, -1}}},
      {"the friction's path parameter is a number", {{bearing + "sa", 1}}},
      {"the friction's mode is a number", {{bearing + "mode", 1}}},
      {"a flag of the friction", {{bearing + "locked", 1}}},
      {"a flag of the friction", {{bearing + "startForward", 1}}},
      {"a flag of the friction", {{bearing + "startBackward", 1}}},
      // the elastic stage
      {"the spring's torque is c times its angle", {{gear + "spring.c", 1}, {gear + "spring.phi_rel", 1}, {torque, -1}}},
      {"the damper's torque is d times its speed", {{gear + "spring.d", 1}, {gear + "spring.w_rel", 1}, {torque, -1}}},
      {"the unstretched angle is an angle", {{gear + "spring.phi_rel0", 1}, {gear + "spring.phi_rel", -1}}},
      {"the damper's loss is torque times speed",
       {{gear + "spring.lossPower", 1}, {torque, -1}, {gear + "spring.w_rel", -1}}},
      {"the deflection moves with the relative speed",
       {{"der(" + gear + "spring.phi_rel)", 1}, {gear + "spring.w_rel", -1}}},
      {"the relative speed changes over time",
       {{"der(" + gear + "spring.w_rel)", 1}, {time, 1}, {gear + "spring.w_rel", -1}}},
      // the joints and the path
      {"a joint's angle", {{mechanics + "r#.phi", 1}, {angle, -1}}},
      {"a joint's speed", {{mechanics + "r#.w", 1}, {speed, -1}}},
      {"a joint's angle moves with its speed", {{"der(" + mechanics + "r#.phi)", 1}, {speed, -1}}},
      {"a joint's acceleration", {{"der(" + mechanics + "r#.w)", 1}, {acceleration, -1}}},
      {"the path's angles", {{path + "angleBegDeg[#]", 1}, {angle, -1}}},
      {"the path's angles", {{path + "angleEndDeg[#]", 1}, {angle, -1}}},
      {"a speed over the path's time is an angle", {{speed, 1}, {time, 1}, {angle, -1}}},
      {"an acceleration over the path's time is an angle", {{acceleration, 1}, {time, 2}, {angle, -1}}},
      {"the path parameter runs from 0 to 1 in the path's time", {{path + "path.sdd", 1}, {time, 2}}},
      {"the swing time is a time", {{path + "swingTime", 1}, {time, -1}}},
      {"the path's flag is a number", {{path + "path.moving", 1}}},
      // the mechanics
      {"a mass weighs its mass times g", {{body + "m", 1}, {mechanics + "world.g", 1}, {force, -1}}},
      {"the load weighs its mass times g", {{mechanics + "load.m", 1}, {mechanics + "world.g", 1}, {force, -1}}},
      {"g over the path's time is a length", {{mechanics + "world.g", 1}, {time, 2}, {height, -1}}},
      {"a force of the base", {{mechanics + "b0.frame_b.f[@]", 1}, {force, -1}}},
      {"a torque of the base is a force times a lever", {{mechanics + "b0.frame_a.t[@]", 1}, {force, -1}, {height, -1}}},
      {"a weight's lever turns the base", {{body + "r_CM[@]", 1}, {force, 1}, {baseTorque, -1}}},
      {"a frame's position", {{mechanics + "%.frame_b.r_0[@]", 1}, {height, -1}}},
      {"the load's position", {{mechanics + "load.r_0[@]", 1}, {height, -1}}},
      {"a shape's position", {{mechanics + "%.shape1.rvisobj[@]", 1}, {height, -1}}},
      {"a shape's offset", {{mechanics + "%.r_shape[@]", 1}, {height, -1}}},
      {"a body's angular velocity", {{body + "w_a[1]", 1}, {"fullRobot.pathPlanning.speedMax[1]", -1}}},
      {"a body's angular acceleration",
       {{"der(" + body + "w_a[1])", 1}, {"fullRobot.pathPlanning.accMax[1]", -1}}},
      {"a body's start acceleration", {{body + "z_0_start[1]", 1}, {"fullRobot.pathPlanning.accMax[1]", -1}}},
  };
  for (const char *resistor : {"Ra", "Rd1", "Rd2", "Rd3", "Rd4", "Ri", "Rp1", "Rp2"}) {
    const std::string r = motor + resistor + ".";
    l.push_back({"a resistor's loss is R i^2", {{r + "R", 1}, {current, 2}, {r + "LossPower", -1}}});
  }
  for (const char *entry : {"I_11", "I_22", "I_33", "I_21", "I_31", "I_32"}) {
    l.push_back({"an inertia times an acceleration is a torque",
                 {{body + entry, 1}, {jointAcceleration, 1}, {baseTorque, -1}}});
    l.push_back({"an inertia of the load",
                 {{mechanics + "load.body." + entry, 1}, {jointAcceleration, 1}, {baseTorque, -1}}});
  }
  return l;
}

// Every filling of the placeholders in `names`.
std::vector<std::vector<std::string>> fillings(const std::vector<std::string> &names) {
  const std::vector<std::pair<char, std::vector<std::string>>> placeholders = {
      {'#', {"1", "2", "3", "4", "5", "6"}},
      {'@', {"1", "2", "3"}},
      {'%', {"b0", "b1", "b2", "b3", "b4", "b5", "b6"}},
  };
  std::vector<std::vector<std::string>> result = {names};
  for (const auto &[mark, values] : placeholders) {
    std::vector<std::vector<std::string>> next;
    for (const auto &filling : result) {
      bool marked = false;
      for (const std::string &n : filling) marked |= n.find(mark) != std::string::npos;
      if (!marked) {
        next.push_back(filling);
        continue;
      }
      for (const std::string &value : values) {
        std::vector<std::string> filled = filling;
        for (std::string &n : filled)
          for (size_t at; (at = n.find(mark)) != std::string::npos;) n.replace(at, 1, value);
        next.push_back(filled);
      }
    }
    result = next;
  }
  return result;
}

TEST(VelkoranUnits, EveryLawBetweenDescribedQuantitiesBalances) {
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
  const fmihost::ModelDescription &d = fmu.description();
  std::set<std::string> checked;
  for (const Law &law : laws()) {
    std::vector<std::string> names;
    for (const auto &f : law.factors) names.push_back(f.first);
    int applied = 0;
    for (const std::vector<std::string> &filled : fillings(names)) {
      std::vector<const fmihost::ScalarVariable *> variables;
      for (const std::string &n : filled)
        if (const fmihost::ScalarVariable *v = d.find(n)) variables.push_back(v);
      if (variables.size() < filled.size()) continue;
      ++applied;
      Dimension total{};
      std::string units;
      for (size_t i = 0; i < variables.size(); ++i) {
        Dimension u;
        ASSERT_TRUE(dimensionOf(variables[i]->unit, u)) << variables[i]->name << ": " << variables[i]->unit;
        add(total, u, law.factors[i].second);
        units += " " + variables[i]->name + " [" + variables[i]->unit + "]^" + std::to_string(law.factors[i].second);
        checked.insert(variables[i]->name);
      }
      EXPECT_EQ(total, Dimension{}) << law.what << ":" << units;
    }
    EXPECT_GT(applied, 0) << law.what << ": no described variables";
  }
  // The motor's w enters only La.L = 250 / (2 D w) and C.C = 0.004 D / w,
  // neither described, whose constants carry units of their own.
  const auto unchecked = [](const std::string &name) {
    return name.size() > 8 && name.compare(name.size() - 8, 8, ".motor.w") == 0;
  };
  for (const fmihost::ScalarVariable &v : d.variables)
    EXPECT_TRUE(checked.count(v.name) || unchecked(v.name)) << v.name << " [" << v.unit << "] takes part in no law";
}

}  // namespace
