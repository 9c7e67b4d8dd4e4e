#include <climits>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "block_description.h"
#include "mx_values.h"
#include "start_values.h"
#include "xfmu.h"

namespace {
// Start values are written in the "C" locale whatever the process's is.
double parseReal(const char* text) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text, nullptr, cLocale);
}

// The leading integer of the text, as atoi reads it, but refused when it
// does not fit an int.
bool parseInteger(const char* text, int* value) {
  errno = 0;
  long number = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

struct Setter {
  int type;          // element code of the variable's type
  const char* name;  // the FMI setter, for the error line
};

constexpr Setter setters[] = {
    {elm_Real, "fmiSetReal"},       {elm_Integer, "fmiSetInteger"},
    {elm_Boolean, "fmiSetBoolean"}, {elm_String, "fmiSetString"},
    {elm_Enumeration, "fmiSetInteger"},
};

const char* setterName(int type) {
  for (const Setter& s : setters) {
    if (s.type == type) return s.name;
  }
  return nullptr;
}

// Writes one start text through the setter of the type; the text is the
// description's and is passed on as it is for a String.
fmiStatus writeStart(const FmuFunctionTable* f, fmiComponent c, int type, fmiValueReference vr,
                     bool negated, const char* start, bool* parsed) {
  *parsed = true;
  switch (type) {
    case elm_Real: {
      fmiReal value = parseReal(start);
      if (negated) value = -value;
      return f->fmiSetReal(c, &vr, 1, &value);
    }
    case elm_Integer:
    case elm_Enumeration: {
      fmiInteger value = 0;
      if (!parseInteger(start, &value)) {
        *parsed = false;
        return fmiError;
      }
      if (negated) value = saturating_negate(value);
      return f->fmiSetInteger(c, &vr, 1, &value);
    }
    case elm_Boolean: {
      bool value = std::strcmp(start, "false") != 0;
      fmiBoolean b = (negated ? !value : value) ? fmiTrue : fmiFalse;
      return f->fmiSetBoolean(c, &vr, 1, &b);
    }
    case elm_String: return f->fmiSetString(c, &vr, 1, &start);
  }
  return fmiOK;
}
}  // namespace

int set_modelvariables_from_xml(const mxArray* userData, SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const ModelDescription* md = block_model_description(userData);
  if (md == nullptr) return 0;
  if (md->modelVariables == nullptr) return 1;
  for (int p = 0; md->modelVariables[p] != nullptr; ++p) {
    const XmlElement* variable = md->modelVariables[p];
    const XmlElement* typeSpec = variable->typeSpec;
    if (typeSpec == nullptr || setterName(typeSpec->type) == nullptr) continue;
    const char* start = get_type_attribute(md, typeSpec, att_start);
    if (start == nullptr) continue;
    bool parsed = true;
    fmiStatus status = writeStart(x->functionTable, x->comp, typeSpec->type,
                                  get_value_reference(variable), is_negated_alias(variable), start,
                                  &parsed);
    if (!parsed) {
      mexPrintf("%s: set_modelvariables_from_xml: start value \"%.100s\" out of range for vars[%d]\n",
                ssGetPath(S), start, p);
      return 0;
    }
    if (status > fmiWarning) {
      mexPrintf("%s: set_modelvariables_from_xml: %s returned with an error for vars[%d]\n",
                ssGetPath(S), setterName(typeSpec->type), p);
      return 0;
    }
  }
  return 1;
}
