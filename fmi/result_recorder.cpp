// The result recorder: prepares the trajectory of the instance's signals,
// writes "dsres.mat" with data_2 begun row-wise, appends rows and finishes
// the file. A failure is logged, everything is released and recording stops;
// the FMI call that drove the recorder goes on as without it.
#include "result_recorder.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "logger_bridge.h"
#include "model_contract.h"
#include "model_instance.h"

RecordingContext recordingContext;

namespace {

constexpr const char *resultFile = "dsres.mat";
constexpr int rowWiseData = 1;  // data_2 is written row by row

// Values go into the file as floats; those beyond the float range become
// the largest float of their sign instead of an undefined conversion.
float asFloat(double value) {
  if (value > FLT_MAX && !std::isinf(value)) return FLT_MAX;
  if (value < -FLT_MAX && !std::isinf(value)) return -FLT_MAX;
  return static_cast<float>(value);
}

void callDeclare() {
  int QiErr = 0;
  declare_(nullptr, nullptr, nullptr, &QiErr);
}

void publishColumnMaps(const ResultRecorderState &s) {
  for (int k = 0; k < recordedVectorSlots; ++k) recordingContext.columnMaps[k] = s.columnMaps[k];
}

void publishVectors(const ModelInstance *m) {
  const double *vectors[recordedVectorSlots] = {nullptr, m->DP, m->X, m->F, m->Y, m->U, m->W};
  for (int k = 0; k < recordedVectorSlots; ++k) recordingContext.vectors[k] = vectors[k];
}

void clearVectors() {
  for (const double *&v : recordingContext.vectors) v = nullptr;
  recordingContext.rowBuffer = nullptr;
}

// Releases everything, leaves the state cleared and recording off.
void releaseAll(ModelInstance *m) {
  ResultRecorderState &s = m->resultRecorderState;
  if (s.fileOpen) atrajPutClose(&s.file, &s.trajectory, rowWiseData);
  amatPutClose(&s.file);
  // The trajectory owns the tables, their texts and both data buffers.
  atrajFree(&s.trajectory);
  for (int *&map : s.columnMaps) {
    std::free(map);
    map = nullptr;
  }
  s = ResultRecorderState{};
  recordingContext = RecordingContext{};
}

void fail(ModelInstance *m, const char *text) {
  logMessage(m, m->instanceName, fmiError, "", "%s", text);
  releaseAll(m);
  m->resultRecorderOn = 0;
}

template <typename T>
T *allocate(int count) {
  // A table of no entries still counts as present.
  return static_cast<T *>(std::calloc(count > 0 ? static_cast<std::size_t>(count) : 1, sizeof(T)));
}

bool allocateColumnMaps(ResultRecorderState &s) {
  int nx, n2, nu, ny, nw, np, nrel, n8, n9;
  dimensions_(&nx, &n2, &nu, &ny, &nw, &np, &nrel, &n8, &n9);
  const int sizes[recordedVectorSlots] = {0, np, nx, nx, ny, nu, nw};
  for (int k = 1; k < recordedVectorSlots; ++k) {
    s.columnMaps[k] = allocate<int>(sizes[k]);
    if (!s.columnMaps[k]) return false;
  }
  return true;
}

bool allocateTables(ResultRecorderState &s) {
  if (atrajInit(&s.trajectory, 2, 0) != 0) return false;
  s.signalCount = s.constantCount + s.varyingCount + s.aliasCount + 1;
  Trajectory &t = s.trajectory;
  // Each block goes to its matrix as soon as it exists, so that atrajFree
  // releases exactly what was allocated.
  s.names = allocate<char *>(s.signalCount);
  amatSet(t.names.name, s.signalCount, 0, charMatrix, s.names, &t.names);
  s.descriptions = allocate<char *>(s.signalCount);
  amatSet(t.descriptions.name, s.signalCount, 0, charMatrix, s.descriptions, &t.descriptions);
  s.dataInfo = allocate<int32_t>(s.signalCount * 4);
  amatSet(t.dataInfo.name, s.signalCount, 4, integerMatrix, s.dataInfo, &t.dataInfo);
  s.constants = allocate<float>(2 * (s.constantCount + 1));
  amatSet(t.data[0].name, 2, s.constantCount + 1, realMatrix, s.constants, &t.data[0]);
  s.row = allocate<float>(s.varyingCount + 1);
  amatSet(t.data[1].name, 1, s.varyingCount + 1, realMatrix, s.row, &t.data[1]);
  return s.names && s.descriptions && s.dataInfo && s.constants && s.row;
}

// Replaces the model's texts in rows 1 on by copies of the recorder's own.
bool copyModelTexts(ResultRecorderState &s) {
  bool ok = true;
  for (int i = 1; i < s.signalCount; ++i) {
    for (char **table : {s.names, s.descriptions}) {
      const char *text = table[i];
      table[i] = ok && text ? strdup(text) : nullptr;
      if (text && !table[i]) ok = false;
    }
  }
  return ok;
}

}  // namespace

void resultRecorderPrepare(ModelInstance *m) {
  ResultRecorderState &s = m->resultRecorderState;
  // Phase 1: the model counts its signals.
  recordingContext = RecordingContext{};
  recordingContext.recorderPhase = 1;
  s.tablesAllocated = 0;
  s.fileOpen = 0;
  if (!allocateColumnMaps(s)) return fail(m, "Out of memory");
  publishColumnMaps(s);
  callDeclare();

  // Phase 2: the tables for that many signals.
  recordingContext.recorderPhase = 2;
  s.constantCount = recordingContext.constantCount;
  s.varyingCount = recordingContext.varyingCount;
  s.aliasCount = recordingContext.aliasCount;
  if (s.constantCount < 0 || s.varyingCount < 0 || s.aliasCount < 0) return fail(m, "Internal error");
  const long long signals = 1LL + s.constantCount + s.varyingCount + s.aliasCount;
  if (signals > INT32_MAX / 4 || 2LL * (s.constantCount + 1) > INT32_MAX) return fail(m, "Out of memory");
  s.tablesAllocated = 1;
  if (!allocateTables(s)) return fail(m, "Out of memory");
}

void resultRecorderOpen(ModelInstance *m, double time, double secondTime, double *, double *,
                        double *, double *, double *, double *) {
  ResultRecorderState &s = m->resultRecorderState;
  if (!s.tablesAllocated) return;
  // Phase 3: the names, descriptions and dataInfo rows.
  recordingContext.recorderPhase = 3;
  publishColumnMaps(s);
  recordingContext.names = s.names;
  recordingContext.descriptions = s.descriptions;
  recordingContext.dataInfo = s.dataInfo;
  recordingContext.signalCount = s.signalCount;
  recordingContext.nextSignal = 1;
  s.names[0] = strdup("Time");
  s.descriptions[0] = strdup("Time in seconds");
  const int32_t timeInfo[4] = {0, 1, 0, -1};
  for (int j = 0; j < 4; ++j) s.dataInfo[j * s.signalCount] = timeInfo[j];
  callDeclare();

  // Phase 4: every signal named.
  recordingContext.recorderPhase = 4;
  if (recordingContext.nextSignal != s.signalCount) {
    for (int i = 1; i < s.signalCount; ++i) s.names[i] = s.descriptions[i] = nullptr;
    return fail(m, "Internal error");
  }
  if (!s.names[0] || !s.descriptions[0] || !copyModelTexts(s)) return fail(m, "Out of memory");

  // Phase 5: the values of the constant signals, at both abscissa points.
  recordingContext.recorderPhase = 5;
  recordingContext.rowBuffer = s.constants;
  s.constants[0] = asFloat(time);
  publishVectors(m);
  callDeclare();

  // Phase 6: the file, with data_2 begun row-wise. The second abscissa point
  // lies above the first even when the start time is not below it.
  recordingContext.recorderPhase = 6;
  clearVectors();
  float second = asFloat(secondTime);
  if (!(second > s.constants[0]) && std::isfinite(s.constants[0]))
    second = std::nextafter(s.constants[0], INFINITY);
  s.constants[1] = second;
  if (atrajPutOpen(resultFile, &s.trajectory, rowWiseData, binaryFormat, &s.file) != 0)
    return fail(m, "Failed to open result dsres.mat");
  s.fileOpen = 1;
}

void resultRecorderRow(ModelInstance *m, double time) {
  ResultRecorderState &s = m->resultRecorderState;
  if (!s.fileOpen) return;
  // Phase 7: the model fills its data_2 columns.
  recordingContext.recorderPhase = 7;
  publishColumnMaps(s);
  recordingContext.rowBuffer = s.row;
  s.row[0] = asFloat(time);
  publishVectors(m);
  callDeclare();
  // Phase 8: append. A failed row stays in the writer's message only.
  recordingContext.recorderPhase = 8;
  clearVectors();
  amatPutRrow(&s.file, s.row);
}

void resultRecorderClose(ModelInstance *m) {
  // Phase 9: finish the file (its final data_2 header) and release all.
  recordingContext.recorderPhase = 9;
  releaseAll(m);
}
