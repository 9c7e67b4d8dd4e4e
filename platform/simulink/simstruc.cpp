// Port, state and sample-time declarations of the SimStruct.
#include "simstruc.h"

#include <cmath>
#include <cstring>


namespace {
SimPort* port(std::vector<SimPort>& ports, int_T index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ports.size()) return nullptr;
  return &ports[static_cast<std::size_t>(index)];
}

bool setCount(std::vector<SimPort>& ports, int_T n) {
  if (n < 0) return false;
  ports.assign(static_cast<std::size_t>(n), SimPort{});
  for (SimPort& p : ports) p.layOut();
  return true;
}

bool setWidth(std::vector<SimPort>& ports, int_T index, int_T width) {
  SimPort* p = port(ports, index);
  if (p == nullptr || width < 0) return false;
  p->width = width;
  p->layOut();
  return true;
}

bool setType(std::vector<SimPort>& ports, int_T index, DTypeId type) {
  SimPort* p = port(ports, index);
  if (p == nullptr) return false;
  p->dataType = type;
  p->layOut();
  return true;
}

void resize(std::vector<real_T>& values, int_T n) {
  values.assign(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0);
}
}  // namespace

std::size_t ss_data_type_size(DTypeId type) {
  switch (type) {
    case SS_SINGLE: return 4;
    case SS_INT8: case SS_UINT8: case SS_BOOLEAN: return 1;
    case SS_INT16: case SS_UINT16: return 2;
    case SS_INT32: case SS_UINT32: return 4;
    default: return 8;
  }
}

void SimPort::layOut() {
  std::size_t size = ss_data_type_size(dataType);
  std::size_t n = width > 0 ? static_cast<std::size_t>(width) : 0;
  signal.assign(n * size, 0);
  elementPointers.resize(n);
  for (std::size_t k = 0; k < n; ++k) elementPointers[k] = signal.data() + k * size;
}

double SimPort::element(std::size_t k) const {
  const unsigned char* at = signal.data() + k * ss_data_type_size(dataType);
  switch (dataType) {
    case SS_INT32: {
      int32_T v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case SS_BOOLEAN:
      return *at != 0 ? 1.0 : 0.0;
    default:
      break;
  }
  if (ss_data_type_size(dataType) != sizeof(real_T)) return NAN;
  real_T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

bool SimPort::setElement(std::size_t k, double value) {
  unsigned char* at = signal.data() + k * ss_data_type_size(dataType);
  switch (dataType) {
    case SS_INT32: {
      if (!(value >= -2147483648.0 && value < 2147483648.0)) return false;
      int32_T v = static_cast<int32_T>(value);
      std::memcpy(at, &v, sizeof v);
      return true;
    }
    case SS_BOOLEAN:
      *at = value != 0.0;
      return true;
    default:
      break;
  }
  if (ss_data_type_size(dataType) != sizeof(real_T)) return false;
  std::memcpy(at, &value, sizeof value);
  return true;
}

bool ssSetNumInputPorts(SimStruct* S, int_T n) { return setCount(S->inputs, n); }
bool ssSetNumOutputPorts(SimStruct* S, int_T n) { return setCount(S->outputs, n); }
bool ssSetInputPortWidth(SimStruct* S, int_T p, int_T w) { return setWidth(S->inputs, p, w); }
bool ssSetOutputPortWidth(SimStruct* S, int_T p, int_T w) { return setWidth(S->outputs, p, w); }
bool ssSetInputPortDataType(SimStruct* S, int_T p, DTypeId t) { return setType(S->inputs, p, t); }
bool ssSetOutputPortDataType(SimStruct* S, int_T p, DTypeId t) { return setType(S->outputs, p, t); }

bool ssSetInputPortDirectFeedThrough(SimStruct* S, int_T index, int_T direct) {
  SimPort* p = port(S->inputs, index);
  if (p == nullptr) return false;
  p->directFeedThrough = direct != 0;
  return true;
}

int_T ssGetInputPortWidth(SimStruct* S, int_T index) {
  SimPort* p = port(S->inputs, index);
  return p != nullptr ? p->width : 0;
}

int_T ssGetOutputPortWidth(SimStruct* S, int_T index) {
  SimPort* p = port(S->outputs, index);
  return p != nullptr ? p->width : 0;
}

DTypeId ssGetInputPortDataType(SimStruct* S, int_T index) {
  SimPort* p = port(S->inputs, index);
  return p != nullptr ? p->dataType : SS_DOUBLE;
}

DTypeId ssGetOutputPortDataType(SimStruct* S, int_T index) {
  SimPort* p = port(S->outputs, index);
  return p != nullptr ? p->dataType : SS_DOUBLE;
}

int_T ssGetInputPortConnected(SimStruct* S, int_T index) {
  SimPort* p = port(S->inputs, index);
  return p != nullptr && p->connected;
}

int_T ssGetOutputPortConnected(SimStruct* S, int_T index) {
  SimPort* p = port(S->outputs, index);
  return p != nullptr && p->connected;
}

InputPtrsType ssGetInputPortSignalPtrs(SimStruct* S, int_T index) {
  SimPort* p = port(S->inputs, index);
  return p != nullptr ? p->elementPointers.data() : nullptr;
}

InputRealPtrsType ssGetInputPortRealSignalPtrs(SimStruct* S, int_T index) {
  return reinterpret_cast<InputRealPtrsType>(ssGetInputPortSignalPtrs(S, index));
}

void* ssGetOutputPortSignal(SimStruct* S, int_T index) {
  SimPort* p = port(S->outputs, index);
  return p != nullptr ? p->signal.data() : nullptr;
}

real_T* ssGetOutputPortRealSignal(SimStruct* S, int_T index) {
  return static_cast<real_T*>(ssGetOutputPortSignal(S, index));
}

void ssSetNumContStates(SimStruct* S, int_T n) {
  resize(S->contStates, n);
  resize(S->derivatives, n);
}

void ssSetNumNonsampledZCs(SimStruct* S, int_T n) { resize(S->nonsampledZCs, n); }

void ssSetNumSampleTimes(SimStruct* S, int_T n) {
  resize(S->sampleTimes, n);
  resize(S->offsetTimes, n);
}

void ssSetSampleTime(SimStruct* S, int_T index, real_T period) {
  if (index >= 0 && static_cast<std::size_t>(index) < S->sampleTimes.size())
    S->sampleTimes[static_cast<std::size_t>(index)] = period;
}

void ssSetOffsetTime(SimStruct* S, int_T index, real_T offset) {
  if (index >= 0 && static_cast<std::size_t>(index) < S->offsetTimes.size())
    S->offsetTimes[static_cast<std::size_t>(index)] = offset;
}
