// The three model libraries as packed into build/fmu, with the vector
// lengths that their equations define (outputs and auxiliaries have no count
// in a model description).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

struct ShippedLibrary {
  const char *identifier;
  std::size_t outputs, auxiliaries;
  unsigned cells;  // of the parameter vector, described or not
};

inline constexpr ShippedLibrary shippedLibraries[] = {
    {"Ambrell", 3, 31, 10},
    {"Drossit", 4, 81, 39},
    {"Velkoran", 6, 3653, 546},
};

inline void PrintTo(const ShippedLibrary &library, std::ostream *out) { *out << library.identifier; }

inline std::string fmuPath(const ShippedLibrary &library) {
  return std::string(SHIPPED_FMU_DIR) + "/" + library.identifier + ".fmu";
}

// Equal bit for bit: a NaN equals the same NaN, and 0 differs from -0.
inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A description's number attribute (start, min, max).
inline double number(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

// Value references: level << 28 | vector << 24 | index.
inline unsigned vectorOf(unsigned vr) { return (vr >> 24) & 0xF; }
inline unsigned indexOf(unsigned vr) { return vr & 0xFFFFFF; }
enum Vector : unsigned { parameters = 1, states = 2, derivatives = 3, outputs = 4, inputs = 5, auxiliaries = 6 };
inline unsigned reference(unsigned level, Vector vector, unsigned index) { return level << 28 | vector << 24 | index; }
