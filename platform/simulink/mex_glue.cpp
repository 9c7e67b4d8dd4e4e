// The MEX entry of an S-function: Octave plays Simulink's part through
// these commands, one callback or one SimStruct member at a time.
//   h    = S('new', path)              a block with that path
//   err  = S('call', h, 'mdlStart')    runs one callback; '' unless it failed
//   info = S('info', h)                what the block declared, and its status
//   S('set', h, name, value)           time, solver, inputs, ... (see setters)
//   S('set', h, name, port, value)
//   v    = S('get', h, name [, port])  outputs, states, derivatives, signals
//   S('delete', h)                    mdlTerminate first if the block holds data
//   r    = S('run', blocks, options)    a whole simulation (block_runner_mex.h)
#include <cmath>
#include <cstring>
#include <string>

#include "block_runner_mex.h"
#include "mex.h"
#include "sfunction.h"
#include "sim_blocks.h"

namespace {
using Handler = const char* (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

struct GlueCommand {
  const char* name;
  Handler run;
};

std::string textOf(const mxArray* array) {
  char* text = mxArrayToString(array);
  std::string copy = text != nullptr ? text : "";
  mxFree(text);
  return copy;
}

bool isNumber(const mxArray* a) {
  return a != nullptr && (mxIsDouble(a) || mxIsLogical(a)) && mxGetNumberOfElements(a) >= 1;
}

// Element k of a double or logical array (isNumber) as a double.
double numberAt(const mxArray* a, std::size_t k) {
  return mxIsLogical(a) ? (mxGetLogicals(a)[k] ? 1.0 : 0.0) : mxGetPr(a)[k];
}

mxArray* rowOf(const std::vector<double>& values) {
  mxArray* row = mxCreateDoubleMatrix(1, values.size(), mxREAL);
  for (std::size_t k = 0; k < values.size(); ++k) mxGetPr(row)[k] = values[k];
  return row;
}

template <typename Member>
mxArray* portRow(const std::vector<SimPort>& ports, Member member) {
  std::vector<double> values;
  for (const SimPort& p : ports) values.push_back(static_cast<double>(p.*member));
  return rowOf(values);
}

SimPort* portOf(std::vector<SimPort>& ports, const mxArray* index) {
  if (!isNumber(index)) return nullptr;
  double i = numberAt(index, 0);
  if (!(i >= 0 && i < static_cast<double>(ports.size())) || i != std::floor(i)) return nullptr;
  return &ports[static_cast<std::size_t>(i)];
}

bool copyInto(std::vector<double>& target, const mxArray* values) {
  if (!mxIsDouble(values) || mxGetNumberOfElements(values) != target.size()) return false;
  for (std::size_t k = 0; k < target.size(); ++k) target[k] = mxGetPr(values)[k];
  return true;
}

// --- commands ------------------------------------------------------------------

const char* runNew(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2 || !mxIsChar(prhs[1])) return "usage: h = S('new', blockPath)";
  plhs[0] = mxCreateDoubleScalar(sim_new_block(textOf(prhs[1]).c_str()));
  return nullptr;
}

const char* runCall(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  SimStruct* S = nrhs == 3 ? sim_find_block(prhs[1]) : nullptr;
  if (S == nullptr || !mxIsChar(prhs[2])) return "usage: err = S('call', h, callbackName)";
  SimCallback which;
  if (!sim_callback_from_name(textOf(prhs[2]).c_str(), &which)) return "unknown callback";
  if (!sim_has_callback(which)) return "the S-function has no such callback";
  S->errorStatus = nullptr;
  sim_call(S, which);
  plhs[0] = mxCreateString(S->errorStatus != nullptr ? S->errorStatus : "");
  return nullptr;
}

const char* runInfo(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  SimStruct* S = nrhs == 2 ? sim_find_block(prhs[1]) : nullptr;
  if (S == nullptr) return "usage: info = S('info', h)";
  struct Field {
    const char* name;
    mxArray* value;
  };
  const Field fields[] = {
      {"path", mxCreateString(S->path.c_str())},
      {"numSFcnParams", mxCreateDoubleScalar(S->numSFcnParams)},
      {"numInputPorts", mxCreateDoubleScalar(static_cast<double>(S->inputs.size()))},
      {"inputWidths", portRow(S->inputs, &SimPort::width)},
      {"inputDataTypes", portRow(S->inputs, &SimPort::dataType)},
      {"inputDirectFeedThrough", portRow(S->inputs, &SimPort::directFeedThrough)},
      {"numOutputPorts", mxCreateDoubleScalar(static_cast<double>(S->outputs.size()))},
      {"outputWidths", portRow(S->outputs, &SimPort::width)},
      {"outputDataTypes", portRow(S->outputs, &SimPort::dataType)},
      {"numContStates", mxCreateDoubleScalar(static_cast<double>(S->contStates.size()))},
      {"numNonsampledZCs", mxCreateDoubleScalar(static_cast<double>(S->nonsampledZCs.size()))},
      {"sampleTimes", rowOf(S->sampleTimes)},
      {"offsetTimes", rowOf(S->offsetTimes)},
      {"options", mxCreateDoubleScalar(S->options)},
      {"hasUserData", mxCreateLogicalScalar(S->userData != nullptr)},
      {"errorStatus", mxCreateString(S->errorStatus != nullptr ? S->errorStatus : "")},
      {"stopRequested", mxCreateLogicalScalar(S->stopRequested)},
      {"solverNeedsReset", mxCreateLogicalScalar(S->solverNeedsReset)},
  };
  constexpr int n = sizeof fields / sizeof fields[0];
  const char* names[n];
  for (int i = 0; i < n; ++i) names[i] = fields[i].name;
  plhs[0] = mxCreateStructMatrix(1, 1, n, names);
  for (int i = 0; i < n; ++i) mxSetField(plhs[0], 0, fields[i].name, fields[i].value);
  return nullptr;
}

const char* runSet(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  SimStruct* S = nrhs >= 4 ? sim_find_block(prhs[1]) : nullptr;
  if (S == nullptr || !mxIsChar(prhs[2])) return "usage: S('set', h, name, [port,] value)";
  std::string name = textOf(prhs[2]);
  const mxArray* value = prhs[nrhs - 1];

  if (nrhs == 5) {  // a port's property
    bool input = name.rfind("input", 0) == 0;
    SimPort* p = portOf(input ? S->inputs : S->outputs, prhs[3]);
    if (p == nullptr || !isNumber(value)) return "no such port, or the value is not a number";
    if (name == "input") {
      if (mxGetNumberOfElements(value) != static_cast<std::size_t>(p->width))
        return "the value does not have the port's width";
      for (std::size_t k = 0; k < static_cast<std::size_t>(p->width); ++k) {
        if (!p->setElement(k, numberAt(value, k))) return "the value does not fit the port's type";
      }
      return nullptr;
    }
    if (name == "input_connected" || name == "output_connected") {
      p->connected = numberAt(value, 0) != 0.0;
      return nullptr;
    }
    return "unknown port property";
  }

  if (nrhs != 4) return "usage: S('set', h, name, [port,] value)";
  if (name == "states") return copyInto(S->contStates, value) ? nullptr : "wrong number of states";
  if (!isNumber(value)) return "the value is not a number";
  double v = numberAt(value, 0);
  if (name == "time") S->t = v;
  else if (name == "start_time") S->tStart = v;
  else if (name == "final_time") S->tFinal = v;
  else if (name == "major_step") S->majorTimeStep = v != 0.0;
  else if (name == "fixed_step_solver") S->fixedStepSolver = v != 0.0;
  else if (name == "reltol") S->relTol = v;
  else if (name == "dialog_params") S->sfcnParamsCount = static_cast<int_T>(v);
  else if (name == "stop_requested") S->stopRequested = v != 0.0;
  else if (name == "solver_needs_reset") S->solverNeedsReset = v != 0.0;
  else return "unknown property";
  return nullptr;
}

const char* runGet(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  SimStruct* S = nrhs >= 3 ? sim_find_block(prhs[1]) : nullptr;
  if (S == nullptr || !mxIsChar(prhs[2])) return "usage: v = S('get', h, name [, port])";
  std::string name = textOf(prhs[2]);
  if (nrhs == 4 && (name == "output" || name == "input")) {
    SimPort* p = portOf(name == "input" ? S->inputs : S->outputs, prhs[3]);
    if (p == nullptr) return "no such port";
    std::vector<double> values;
    for (std::size_t k = 0; k < static_cast<std::size_t>(p->width); ++k)
      values.push_back(p->element(k));
    plhs[0] = rowOf(values);
    return nullptr;
  }
  if (nrhs != 3) return "usage: v = S('get', h, name [, port])";
  if (name == "states") plhs[0] = rowOf(S->contStates);
  else if (name == "derivatives") plhs[0] = rowOf(S->derivatives);
  else if (name == "zero_crossings") plhs[0] = rowOf(S->nonsampledZCs);
  else return "unknown property";
  return nullptr;
}

const char* runDelete(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  SimStruct* S = nrhs == 2 ? sim_find_block(prhs[1]) : nullptr;
  if (S == nullptr) return "usage: S('delete', h)";
  // As Simulink ends every simulation with mdlTerminate, a block still
  // holding its data gets it before it goes.
  if (S->userData != nullptr) sim_call(S, SimCallback::Terminate);
  sim_delete_block(prhs[1]);
  return nullptr;
}

constexpr GlueCommand commands[] = {
    {"new", runNew},   {"call", runCall}, {"info", runInfo},
    {"set", runSet},   {"get", runGet},   {"delete", runDelete},
    {"run", run_blocks_command},
};
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const char* error = "the first argument must name a command";
  if (nrhs >= 1 && mxIsChar(prhs[0])) {
    std::string command = textOf(prhs[0]);
    error = "unknown command";
    for (const GlueCommand& c : commands) {
      if (command == c.name) {
        error = c.run(nlhs, plhs, nrhs, prhs);
        break;
      }
    }
  }
  if (error != nullptr) mexErrMsgIdAndTxt("Simulink:SFunction", "%s", error);
}
