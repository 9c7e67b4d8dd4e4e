#include "block_runner_mex.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "block_runner.h"
#include "run_interrupt.h"
#include "sfunction.h"

namespace {

const mxArray* fieldOf(const mxArray* s, std::size_t index, const char* name) {
  if (s == nullptr || !mxIsStruct(s) || index >= mxGetNumberOfElements(s)) return nullptr;
  return mxGetField(s, static_cast<mwIndex>(index), name);
}

bool numberOf(const mxArray* options, const char* name, double* value) {
  const mxArray* a = fieldOf(options, 0, name);
  if (a == nullptr) return true;  // keeps the default
  if (!mxIsDouble(a) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1) return false;
  *value = mxGetScalar(a);
  return true;
}

struct NumberOption {
  const char* name;
  double BlockRunSettings::*setting;
};

constexpr NumberOption numberOptions[] = {
    {"startTime", &BlockRunSettings::startTime},
    {"stopTime", &BlockRunSettings::stopTime},
    {"relTol", &BlockRunSettings::relativeTolerance},
    {"absTol", &BlockRunSettings::absoluteTolerance},
    {"maxStep", &BlockRunSettings::maxStep},
    {"fixedStep", &BlockRunSettings::fixedStep},
};
constexpr const char* maxStepsOption = "maxSteps";

std::string optionNames() {
  std::string names;
  for (const NumberOption& o : numberOptions) names += std::string(o.name) + ", ";
  return names + maxStepsOption;
}

// The options by name; a name it does not know is refused, with the list.
const char* settingsOf(const mxArray* options, BlockRunSettings* settings) {
  static std::string message;
  if (options != nullptr && mxIsStruct(options)) {
    for (int f = 0; f < mxGetNumberOfFields(options); ++f) {
      const std::string name = mxGetFieldNameByNumber(options, f);
      bool known = name == maxStepsOption;
      for (const NumberOption& o : numberOptions) known = known || name == o.name;
      if (!known) {
        message = "unknown option \"" + name + "\"; the options are " + optionNames();
        return message.c_str();
      }
    }
  }
  for (const NumberOption& o : numberOptions) {
    if (!numberOf(options, o.name, &(settings->*o.setting))) return "the options must be numbers";
  }
  // Without its own, the absolute tolerance follows the relative one in
  // the ratio of Simulink's defaults (1e-6 to 1e-3).
  if (fieldOf(options, 0, "absTol") == nullptr)
    settings->absoluteTolerance = settings->relativeTolerance * 1e-3;
  double maxSteps = static_cast<double>(settings->maxMajorSteps);
  if (!numberOf(options, maxStepsOption, &maxSteps) || !(maxSteps >= 1 && maxSteps <= 1e9))
    return "the options must be numbers";
  settings->maxMajorSteps = static_cast<std::size_t>(maxSteps);
  return nullptr;
}

std::vector<double> valuesOf(const mxArray* a) {
  std::vector<double> values;
  if (a == nullptr || !(mxIsDouble(a) || mxIsLogical(a)) || mxIsComplex(a)) return values;
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t k = 0; k < n; ++k)
    values.push_back(mxIsDouble(a) ? mxGetPr(a)[k] : (mxGetLogicals(a)[k] ? 1.0 : 0.0));
  return values;
}

bool isNumeric(const mxArray* a) {
  return a != nullptr && (mxIsDouble(a) || mxIsLogical(a)) && !mxIsComplex(a);
}

std::string textOf(const mxArray* a) {
  char* chars = a != nullptr && mxIsChar(a) ? mxArrayToString(a) : nullptr;
  std::string copy = chars != nullptr ? chars : "";
  mxFree(chars);
  return copy;
}

// A function handle of t, called through input_signal_value, which hands
// back the function's error as a text; the handle is kept by the caller's
// arguments for the whole run.
InputSignal functionSignal(const mxArray* handle) {
  InputSignal signal;
  signal.function = [handle](double t, std::vector<double>* values, std::string* error) {
    mxArray* args[2] = {const_cast<mxArray*>(handle), mxCreateDoubleScalar(t)};
    mxArray* results[2] = {nullptr, nullptr};
    mexSetTrapFlag(1);
    const int failed = mexCallMATLAB(2, results, 2, args, "input_signal_value");
    mxDestroyArray(args[1]);
    const std::string message = failed == 0 ? textOf(results[1]) : "it could not be called";
    const bool numeric = failed == 0 && message.empty() && isNumeric(results[0]);
    *values = numeric ? valuesOf(results[0]) : std::vector<double>();
    for (mxArray* r : results)
      if (r != nullptr) mxDestroyArray(r);
    if (!numeric)
      *error = !message.empty() ? "the function failed: " + message
                                : std::string("the function must give numbers");
    return numeric;
  };
  return signal;
}

// A table [t u1 .. uw]: a row per time, the times non-decreasing.
bool tableSignal(const mxArray* a, InputSignal* signal) {
  const std::size_t rows = mxGetM(a), columns = mxGetN(a);
  const std::vector<double> cells = valuesOf(a);  // column-major
  for (std::size_t r = 0; r < rows; ++r) {
    const double t = cells[r];
    if (!std::isfinite(t) || (r > 0 && t < cells[r - 1])) return false;
    signal->times.push_back(t);
    std::vector<double> row;
    for (std::size_t c = 1; c < columns; ++c) row.push_back(cells[c * rows + r]);
    signal->rows.push_back(std::move(row));
  }
  return true;
}

// One port's signal: a function handle of t, a table of at least two rows
// [t u], or a constant (a vector of the port's width).
bool portSignalOf(const mxArray* port, InputSignal* signal) {
  if (port != nullptr && mxIsClass(port, "function_handle")) {
    *signal = functionSignal(port);
    return true;
  }
  if (!isNumeric(port) || mxGetNumberOfDimensions(port) != 2) return false;
  if (mxGetM(port) >= 2 && mxGetN(port) >= 2) return tableSignal(port, signal);
  *signal = InputSignal::constant(valuesOf(port));
  return true;
}

// A block's inputs: a cell of one signal per port, or one value per port.
bool inputsOf(const mxArray* a, std::vector<InputSignal>* inputs) {
  if (a == nullptr || mxIsEmpty(a)) return true;
  if (mxIsCell(a)) {
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
      inputs->emplace_back();
      if (!portSignalOf(mxGetCell(a, static_cast<mwIndex>(i)), &inputs->back())) return false;
    }
    return true;
  }
  if (!isNumeric(a)) return false;
  for (double v : valuesOf(a)) inputs->push_back(InputSignal::constant({v}));
  return true;
}

bool setUserData(const char* path, const mxArray* userData) {
  mxArray* args[3] = {mxCreateString(path), mxCreateString("UserData"), mxDuplicateArray(userData)};
  mexSetTrapFlag(1);
  const int failed = mexCallMATLAB(0, nullptr, 3, args, "set_param");
  for (mxArray* a : args) mxDestroyArray(a);
  return failed == 0;
}

mxArray* column(const std::vector<double>& values) {
  mxArray* a = mxCreateDoubleMatrix(values.size(), 1, mxREAL);
  for (std::size_t k = 0; k < values.size(); ++k) mxGetPr(a)[k] = values[k];
  return a;
}

// Rows of equal length as a matrix (column-major).
mxArray* matrix(const std::vector<std::vector<double>>& rows) {
  const std::size_t width = rows.empty() ? 0 : rows.front().size();
  mxArray* a = mxCreateDoubleMatrix(rows.size(), width, mxREAL);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < width && c < rows[r].size(); ++c)
      mxGetPr(a)[c * rows.size() + r] = rows[r][c];
  return a;
}

mxArray* cellOfMatrices(const std::vector<std::vector<std::vector<double>>>& perBlock) {
  mxArray* cell = mxCreateCellMatrix(1, perBlock.size());
  for (std::size_t b = 0; b < perBlock.size(); ++b)
    mxSetCell(cell, static_cast<mwIndex>(b), matrix(perBlock[b]));
  return cell;
}

// Rows [time block signal], block and signal counted from 1.
mxArray* crossingsOf(const std::vector<ZeroCrossing>& crossings) {
  std::vector<std::vector<double>> rows;
  for (const ZeroCrossing& c : crossings)
    rows.push_back({c.time, static_cast<double>(c.block + 1), static_cast<double>(c.signal + 1)});
  mxArray* a = matrix(rows);
  if (rows.empty()) mxSetN(a, 3);
  return a;
}

mxArray* resultOf(const BlockRunResult& r) {
  struct Field {
    const char* name;
    mxArray* value;
  };
  const Field fields[] = {
      {"time", column(r.times)},
      {"outputs", cellOfMatrices(r.outputs)},
      {"states", cellOfMatrices(r.states)},
      {"error", mxCreateString(r.error.c_str())},
      {"errorBlock", mxCreateString(r.errorBlock.c_str())},
      {"errorCallback",
       mxCreateString(r.callbackFailed ? sim_callback_name(r.failedCallback) : "")},
      {"stopRequested", mxCreateLogicalScalar(r.stopRequested)},
      {"endTime", mxCreateDoubleScalar(r.endTime)},
      {"zeroCrossings", crossingsOf(r.zeroCrossings)},
      {"solverResets", mxCreateDoubleScalar(static_cast<double>(r.solverResets))},
  };
  constexpr int n = sizeof fields / sizeof fields[0];
  const char* names[n];
  for (int i = 0; i < n; ++i) names[i] = fields[i].name;
  mxArray* result = mxCreateStructMatrix(1, 1, n, names);
  for (const Field& f : fields) mxSetField(result, 0, f.name, f.value);
  return result;
}

}  // namespace

const char* run_blocks_command(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const char* usage = "usage: r = S('run', blocks, options)";
  if (nrhs < 2 || nrhs > 3 || !mxIsStruct(prhs[1]) || mxGetNumberOfElements(prhs[1]) == 0)
    return usage;
  const mxArray* options = nrhs == 3 ? prhs[2] : nullptr;
  if (options != nullptr && !mxIsStruct(options) && !mxIsEmpty(options)) return usage;

  BlockRunSettings settings;
  if (const char* error = settingsOf(options, &settings)) return error;

  const std::size_t n = mxGetNumberOfElements(prhs[1]);
  std::vector<std::unique_ptr<SimStruct>> blocks;
  std::vector<SimStruct*> pointers;
  for (std::size_t b = 0; b < n; ++b) {
    const mxArray* path = fieldOf(prhs[1], b, "path");
    const mxArray* userData = fieldOf(prhs[1], b, "UserData");
    if (path == nullptr || !mxIsChar(path) || userData == nullptr) return usage;
    const std::string blockPath = textOf(path);
    if (!setUserData(blockPath.c_str(), userData)) return "set_param failed for a block's UserData";
    settings.inputs.emplace_back();
    if (!inputsOf(fieldOf(prhs[1], b, "inputs"), &settings.inputs.back()))
      return "a block's inputs must be numbers, or a cell with one signal per port: a constant, "
             "a function handle of t, or a table [t u] with non-decreasing times";
    blocks.push_back(std::make_unique<SimStruct>());
    blocks.back()->path = blockPath;
    pointers.push_back(blocks.back().get());
  }
  RunInterrupt interrupt;
  settings.interrupt = interrupt.flag();
  const BlockRunResult result = run_blocks(pointers, settings, sim_call);
  interrupt.restore(result.interruptedBy != 0);
  plhs[0] = resultOf(result);
  return nullptr;
}
