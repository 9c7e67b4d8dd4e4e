// Blocks by handle. The MEX file stays loaded while any block exists, so a
// `clear` in Octave cannot pull the code from under a running simulation.
#include "sim_blocks.h"

#include <cmath>
#include <map>
#include <memory>

namespace {
std::map<double, std::unique_ptr<SimStruct>>& blocks() {
  static std::map<double, std::unique_ptr<SimStruct>> all;
  return all;
}

bool handleOf(const mxArray* array, double* handle) {
  if (array == nullptr || !mxIsDouble(array) || mxGetNumberOfElements(array) != 1) return false;
  *handle = mxGetScalar(array);
  return std::isfinite(*handle);
}
}  // namespace

double sim_new_block(const char* path) {
  static double lastHandle = 0;
  auto block = std::make_unique<SimStruct>();
  block->path = path;
  if (blocks().empty()) mexLock();
  double handle = ++lastHandle;
  blocks()[handle] = std::move(block);
  return handle;
}

SimStruct* sim_find_block(const mxArray* array) {
  double handle;
  if (!handleOf(array, &handle)) return nullptr;
  auto found = blocks().find(handle);
  return found != blocks().end() ? found->second.get() : nullptr;
}

void sim_delete_block(const mxArray* array) {
  double handle;
  if (!handleOf(array, &handle) || blocks().erase(handle) == 0) return;
  if (blocks().empty()) mexUnlock();
}
