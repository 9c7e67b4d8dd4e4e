// The runtime's record of message destinations and the instance's work arrays.
#pragma once

#include <cstdio>

using RuntimeMessageCallback = void (*)(int type, const char *text);

struct RuntimeContext {
  std::FILE *messageStream;
  std::FILE *reportStream;
  const char *contextName;
  int prefixLines;
  void *ownedBlocks[2][2000];
  int blockCounters[2];
  double *DUSER;
  int *IUSER;
  RuntimeMessageCallback messageCallback;
};

extern RuntimeContext *currentContext;  // null: the static default record
RuntimeContext *activeContext();

void setWorkArrays(double *DUSER, int *IUSER);
double *getWorkDuser();
int *getWorkIuser();
int freeContextBlocks();
