// Setters and getters by value reference. A reference carries the level to
// compute before a read (bits 31-28), the vector (27-24) and the index
// (23-0); every successful write lowers computedLevel so the next read
// evaluates again.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "fmi_export.h"
#include "library_traits.h"
#include "logger_bridge.h"
#include "model_contract.h"
#include "model_instance.h"

namespace {

enum VectorCode : unsigned { parametersCode = 1, statesCode, derivativesCode, outputsCode, inputsCode, auxiliariesCode };

// Highest demand a read may ask for: a read never runs an event update.
constexpr int highestReadLevel = 4;

// The element a value reference names, or null when it is refused.
double *element(ModelInstance *m, fmiValueReference vr, unsigned *vector) {
  *vector = (vr >> 24) & 0xfu;
  const size_t index = vr & 0xffffffu;
  double *base = nullptr;
  size_t length = 0;
  switch (*vector) {
    case parametersCode: base = m->DP, length = m->parameterCount; break;
    case statesCode: base = m->X, length = m->nx; break;
    case derivativesCode: base = m->F, length = m->nx; break;
    case outputsCode: base = m->Y, length = m->outputCount; break;
    case inputsCode: base = m->U, length = m->inputCount; break;
    case auxiliariesCode: base = m->W, length = m->auxiliaryCount; break;
    default: return nullptr;
  }
  return index < length ? base + index : nullptr;
}

struct TypeTexts {
  const char *setter, *getter;
  char letter;
};
constexpr TypeTexts realTexts{"fmiSetReal", "fmiGetReal", 'r'};
constexpr TypeTexts integerTexts{"fmiSetInteger", "fmiGetInteger", 'i'};
constexpr TypeTexts booleanTexts{"fmiSetBoolean", "fmiGetBoolean", 'b'};

// A NaN or infinity would pass every later evaluation as fmiOK while the
// results go NaN, so a Real that is not finite is refused like a bad
// reference. Integers and Booleans are always finite.
template <typename T>
bool finiteValue(T value) {
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

template <typename T, typename Convert>
fmiStatus setValues(fmiComponent c, const fmiValueReference vr[], size_t nvr, const T value[],
                    const TypeTexts &texts, Convert toDouble) {
  ModelInstance *m = checkedInstance(c);
  if (!m || (nvr > 0 && (!vr || !value))) return fmiError;
  for (size_t k = 0; k < nvr; ++k) {
    unsigned vector = 0;
    double *target = element(m, vr[k], &vector);
    if (!target) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: cannot set #%c%u#  ", texts.setter, texts.letter, vr[k]);
      return fmiError;
    }
    if (m->initialized == 1 && vector != statesCode && vector != inputsCode) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: may not change #%c%u# after initialization", texts.setter,
                      texts.letter, vr[k]);
      return fmiError;
    }
    if (!finiteValue(value[k])) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: cannot set #%c%u# to %g, a value that is not finite",
                      texts.setter, texts.letter, vr[k], static_cast<double>(value[k]));
      return fmiError;
    }
    *target = toDouble(value[k]);
  }
  m->computedLevel = 0;
  return fmiOK;
}

// Getters that evaluate refuse to run before initialisation in libraries
// that ask for it.
bool refusedBeforeInitialization(ModelInstance *m, const char *function) {
  if constexpr (LibraryTraits::gettersRequireInitialization) {
    if (m->initialized != 1) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: comp is not initialized", function);
      return true;
    }
  }
  (void)m, (void)function;
  return false;
}

template <typename T, typename Convert>
fmiStatus getValues(fmiComponent c, const fmiValueReference vr[], size_t nvr, T value[], const TypeTexts &texts,
                    Convert fromDouble) {
  ModelInstance *m = checkedInstance(c);
  if (!m || (nvr > 0 && (!vr || !value))) return fmiError;
  if (refusedBeforeInitialization(m, texts.getter)) return fmiError;
  int level = 0;
  for (size_t k = 0; k < nvr; ++k) level = std::max(level, static_cast<int>(vr[k] >> 28));
  level = std::min(level, highestReadLevel);
  if (m->computedLevel < level) {
    const int QiErr = evaluateModel(m, level);
    if (QiErr != 0) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: dsblock_ failed, QiErr = %d", texts.getter, QiErr);
      return fmiError;
    }
  }
  for (size_t k = 0; k < nvr; ++k) {
    unsigned vector = 0;
    const double *source = element(m, vr[k], &vector);
    if (!source) {
      logLayerMessage(m, m->instanceName, fmiError, "%s: cannot get %c#%u#", texts.getter, texts.letter, vr[k]);
      return fmiError;
    }
    value[k] = fromDouble(*source);
  }
  return fmiOK;
}

// A stored double as an int, truncated toward zero; values beyond the int
// range saturate and NaN reads as 0 instead of being undefined.
int truncatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The warning for a count that is not the model's, out of the callers' way;
// gives the count to copy.
[[gnu::cold, gnu::noinline]] size_t wrongCount(ModelInstance *m, const char *function, const char *what,
                                               size_t given, size_t expected) {
  logLayerMessage(m, m->instanceName, fmiWarning, "%s: argument %s = %zu is incorrect, should be %zu", function,
                  what, given, expected);
  return given < expected ? given : expected;
}

// Count check shared by the vector functions: runs copy with the count to
// copy and the status of a successful call. The model's own count, the usual
// case, gets a copy of its own, which carries no status through the call.
template <typename Copy>
fmiStatus withCheckedCount(ModelInstance *m, const char *function, const char *what, size_t given,
                           size_t expected, Copy copy) {
  if (given == expected) [[likely]] return copy(given, fmiOK);
  return copy(wrongCount(m, function, what, given, expected), fmiWarning);
}

// The status of a failed evaluation, logged, out of the readers' way.
[[gnu::cold, gnu::noinline]] fmiStatus evaluationFailed(ModelInstance *m, const char *function, int QiErr) {
  const fmiStatus failure = QiErr == qiModelError ? fmiDiscard : fmiError;
  logLayerMessage(m, m->instanceName, failure, "%s: dsblock_ failed, QiErr = %d", function, QiErr);
  return failure;
}

// The derivatives (demand 2) or the event indicators (demand 4), evaluated
// first when not computed that far.
template <int demand>
fmiStatus evaluatedVector(fmiComponent c, double out[], size_t n, const char *function, const char *what) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  if (refusedBeforeInitialization(m, function)) return fmiError;
  constexpr bool derivatives = demand == 2;
  return withCheckedCount(m, function, what, n, derivatives ? m->nx : m->ni, [&](size_t count, fmiStatus status) {
    if (count > 0 && !out) return fmiError;
    if (m->computedLevel < demand) {
      const int QiErr = derivatives ? evaluateModelInline(m, demand) : evaluateModel(m, demand);  // step path
      if (QiErr != 0) return evaluationFailed(m, function, QiErr);
    }
    copyValues(out, derivatives ? m->F : m->Z, count);
    return status;
  });
}

template <typename T>
fmiStatus copiedVector(ModelInstance *m, T out[], size_t n, const char *function, const T *source) {
  if (!m) return fmiError;
  return withCheckedCount(m, function, "nx", n, m->nx, [&](size_t count, fmiStatus status) {
    if (count > 0 && !out) return fmiError;
    copyValues(out, source, count);
    return status;
  });
}

}  // namespace

FMI_EXPORT fmiStatus FMI_NAME(fmiSetTime)(fmiComponent c, fmiReal time) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  m->time = time;
  m->computedLevel = 0;
  return fmiOK;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetContinuousStates)(fmiComponent c, const fmiReal x[], size_t n) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  return withCheckedCount(m, "fmiSetContinuousStates", "nx", n, m->nx, [&](size_t count, fmiStatus status) {
    if (count > 0 && !x) return fmiError;
    m->computedLevel = 0;
    copyValues(m->X, x, count);
    return status;
  });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetReal)(fmiComponent c, const fmiValueReference vr[], size_t nvr, const fmiReal value[]) {
  return setValues(c, vr, nvr, value, realTexts, [](fmiReal v) { return v; });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetInteger)(fmiComponent c, const fmiValueReference vr[], size_t nvr, const fmiInteger value[]) {
  return setValues(c, vr, nvr, value, integerTexts, [](fmiInteger v) { return static_cast<double>(v); });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetBoolean)(fmiComponent c, const fmiValueReference vr[], size_t nvr, const fmiBoolean value[]) {
  return setValues(c, vr, nvr, value, booleanTexts,
                   [](fmiBoolean v) { return static_cast<double>(static_cast<signed char>(v)); });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetString)(fmiComponent c, const fmiValueReference[], size_t, const fmiString[]) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  logLayerMessage(m, m->instanceName, fmiWarning, "fmiSetString: not supported");
  return fmiWarning;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetReal)(fmiComponent c, const fmiValueReference vr[], size_t nvr, fmiReal value[]) {
  return getValues(c, vr, nvr, value, realTexts, [](double v) { return v; });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetInteger)(fmiComponent c, const fmiValueReference vr[], size_t nvr, fmiInteger value[]) {
  return getValues(c, vr, nvr, value, integerTexts, [](double v) { return truncatedInt(v); });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetBoolean)(fmiComponent c, const fmiValueReference vr[], size_t nvr, fmiBoolean value[]) {
  return getValues(c, vr, nvr, value, booleanTexts,
                   [](double v) { return static_cast<fmiBoolean>(truncatedInt(v) & 0xff); });
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetString)(fmiComponent c, const fmiValueReference[], size_t, fmiString[]) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  logLayerMessage(m, m->instanceName, fmiWarning, "fmiGetString: not supported");
  return fmiWarning;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetDerivatives)(fmiComponent c, fmiReal derivatives[], size_t n) {
  return evaluatedVector<2>(c, derivatives, n, "fmiGetDerivatives", "nx");
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetEventIndicators)(fmiComponent c, fmiReal eventIndicators[], size_t n) {
  return evaluatedVector<4>(c, eventIndicators, n, "fmiGetEventIndicators", "ni");
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetContinuousStates)(fmiComponent c, fmiReal states[], size_t n) {
  ModelInstance *m = checkedInstance(c);
  return copiedVector<double>(m, states, n, "fmiGetContinuousStates", m ? m->X : nullptr);
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetNominalContinuousStates)(fmiComponent c, fmiReal x_nominal[], size_t n) {
  ModelInstance *m = checkedInstance(c);
  return copiedVector<double>(m, x_nominal, n, "fmiGetNominalContinuousStates", m ? m->nominal : nullptr);
}

FMI_EXPORT fmiStatus FMI_NAME(fmiGetStateValueReferences)(fmiComponent c, fmiValueReference vrx[], size_t n) {
  return copiedVector<fmiValueReference>(checkedInstance(c), vrx, n, "fmiGetStateValueReferences",
                                         stateValueReferences);
}
