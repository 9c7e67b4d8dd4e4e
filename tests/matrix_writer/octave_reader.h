// Reads level-4 files back with Octave, an independent reader: the script
// gets the file's variables as fields of the struct "m" and prints what the
// test compares.
#pragma once

#include <string>

struct OctaveRun {
  int status;          // exit status of octave-cli
  std::string output;  // what the script printed
};

// Runs `m = load('-v4', file);` followed by the script.
OctaveRun readWithOctave(const std::string &file, const std::string &script);

// Octave statements that print every variable of m: "name: rows x cols
// class", then the values column by column (%.10g) or the rows of a char
// matrix in quotes. With `transposed` (a binTrans file) every matrix but
// Aclass is transposed back first.
std::string printAllVariables(bool transposed);
