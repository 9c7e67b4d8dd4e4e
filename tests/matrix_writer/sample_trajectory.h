// A small trajectory for the writer's tests: Time, a varying signal "x" in
// data_2 and a constant "gain" in data_1. Every block is malloc'ed and owned
// by the trajectory record, as atrajFree expects.
#pragma once

#include <cstdlib>
#include <cstring>

#include "trajectory.h"

inline char *ownedCopy(const char *text) { return text ? strdup(text) : nullptr; }

inline void fillSampleTrajectory(Trajectory *t) {
  const char *names[] = {"Time", "x", "gain"};
  const char *descriptions[] = {"Time in seconds", "Position", nullptr};
  const int info[3][4] = {{0, 1, 0, -1}, {2, 2, 0, -1}, {1, 2, 0, 0}};
  auto **nameRows = static_cast<char **>(std::calloc(3, sizeof(char *)));
  auto **descriptionRows = static_cast<char **>(std::calloc(3, sizeof(char *)));
  auto *dataInfo = static_cast<int32_t *>(std::calloc(12, sizeof(int32_t)));
  for (int i = 0; i < 3; ++i) {
    nameRows[i] = ownedCopy(names[i]);
    descriptionRows[i] = ownedCopy(descriptions[i]);
    for (int j = 0; j < 4; ++j) dataInfo[i + 3 * j] = info[i][j];
  }
  amatSet(t->names.name, 3, 0, charMatrix, nameRows, &t->names);
  amatSet(t->descriptions.name, 3, 0, charMatrix, descriptionRows, &t->descriptions);
  amatSet(t->dataInfo.name, 3, 4, integerMatrix, dataInfo, &t->dataInfo);
  auto *constants = static_cast<float *>(std::calloc(4, sizeof(float)));
  constants[0] = 0.0f;  // time, rows 1 and 2
  constants[1] = 1.0f;
  constants[2] = 2.5f;  // gain
  constants[3] = 2.5f;
  amatSet(t->data[0].name, 2, 2, realMatrix, constants, &t->data[0]);
  amatSet(t->data[1].name, 1, 2, realMatrix, std::calloc(2, sizeof(float)), &t->data[1]);
}

// Row k of data_2: time k/2, x = 1.25 k.
inline void sampleRow(int k, float row[2]) {
  row[0] = 0.5f * static_cast<float>(k);
  row[1] = 1.25f * static_cast<float>(k);
}
