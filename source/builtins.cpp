#include "builtins.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "messages.h"
#include "model_contract.h"

double homotopy(double actual, double simplified) {
  homotopyUsed = 1;
  return homotopyLambda * actual + (1 - homotopyLambda) * simplified;
}

double getStartTime() { return startTime; }

double getMemory(const double *values, int size1, int size2) {
  if (size1 == 1 && size2 == 1) modelFatalError("Memory argument to getMemory must be a vector.");
  return values[0];
}

double putMemory(int store, double *target, int size1, int size2, double value) {
  if (size1 == 1 && size2 == 1) modelFatalError("Memory argument to putMemory must be a vector.");
  if (store) *target = value;
  return 0.0;
}

namespace {
struct ShapeCode {
  const char *name;
  int code;
};
constexpr ShapeCode shapeCodes[] = {
    {"box", 101},     {"sphere", 102},  {"cylinder", 103},  {"cone", 104},
    {"pipe", 105},    {"beam", 106},    {"wirebox", 107},   {"gearwheel", 108},
    {"vector", 109},  {"pipecylinder", 110}, {"spring", 111}, {"tire", 112},
    {"tyre", 112},
};
constexpr int otherShapeBase = 200;

// The leading integer of a text as atoi reads it, but clamped so that
// base + number cannot overflow.
int leadingInteger(const char *text) {
  const long number = std::strtol(text, nullptr, 10);
  if (number < INT_MIN) return INT_MIN;
  if (number > INT_MAX - otherShapeBase) return INT_MAX - otherShapeBase;
  return static_cast<int>(number);
}

// A colour or specular coefficient as its integer digits, 0 .. top.
double coefficient(double value, double scale, double top) {
  const double digits = std::trunc(value * scale - 0.5);
  return digits < 0 ? 0 : digits > top ? top : digits;
}
}  // namespace

int shapeTypeCode(const char *shapeName) {
  for (const ShapeCode &shape : shapeCodes)
    if (std::strcmp(shapeName, shape.name) == 0) return shape.code;
  return otherShapeBase + leadingInteger(shapeName);
}

double packMaterial(double red, double green, double blue, double specular) {
  const double r = coefficient(red, 100, 99), g = coefficient(green, 100, 99);
  const double b = coefficient(blue, 100, 99), s = coefficient(specular, 10, 9);
  return ((r * 100 + g) * 100 + b) * 10 + s;
}

namespace {
constexpr double halfPi = 1.57079632679489661923;
}

double spliceWeight(double x, double dx) {
  const double d = std::fabs(dx);
  const double c = dx < 0 ? -x : x;
  if (c <= -d) return 0;
  if (c >= d) return 1;
  return (std::tanh(std::tan(halfPi * c / d)) + 1) / 2;
}

double spliceWeightDerivative(double x, double dx, double derx, double derdx) {
  const double d = std::fabs(dx);
  const double c = dx < 0 ? -x : x;
  if (dx < 0) derx = -derx, derdx = -derdx;
  if (c <= -d || c >= d) return 0;
  const double f = c / d;
  const double u = halfPi * f;
  const double denominator = std::cosh(std::tan(u)) * std::cos(u);
  return halfPi * (derx - f * derdx) / (2 * d) / (denominator * denominator);
}

double spliceFunctionDerivative(double pos, double neg, double x, double dx, double dpos,
                                double dneg, double derx, double derdx) {
  const double w = spliceWeight(x, dx);
  // An inactive branch's derivative may be undefined; it must not count.
  if (!(w > 0)) dpos = 0;
  if (!(w < 1)) dneg = 0;
  double result = w * dpos + (1 - w) * dneg;
  if (w > 0 && w < 1) result += spliceWeightDerivative(x, dx, derx, derdx) * (pos - neg);
  return result;
}
