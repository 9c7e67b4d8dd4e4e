#include "runtime_context.h"

#include <cstdlib>

RuntimeContext *currentContext = nullptr;

namespace {
RuntimeContext defaultContext = {nullptr, nullptr, "?????", 0, {}, {0, 0}, nullptr, nullptr, nullptr};
}

RuntimeContext *activeContext() { return currentContext ? currentContext : &defaultContext; }

void setWorkArrays(double *DUSER, int *IUSER) {
  RuntimeContext *context = activeContext();
  context->DUSER = DUSER;
  context->IUSER = IUSER;
}

double *getWorkDuser() { return activeContext()->DUSER; }
int *getWorkIuser() { return activeContext()->IUSER; }

int freeContextBlocks() {
  RuntimeContext *context = activeContext();
  for (int table = 0; table < 2; ++table) {
    for (int i = 0; i <= context->blockCounters[table] && i < 2000; ++i) {
      std::free(context->ownedBlocks[table][i]);
      context->ownedBlocks[table][i] = nullptr;
    }
    context->blockCounters[table] = -1;
  }
  return -1;
}
