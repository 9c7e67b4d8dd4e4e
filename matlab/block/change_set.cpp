#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "block_description.h"
#include "block_userdata.h"
#include "mx_values.h"
#include "start_values.h"
#include "xfmu.h"

namespace {
// Messages stay valid after the callback returns.
char evaluationMessage[1000];

const char* const corruptChangeSet = "set_modelvariables_from_changeset: changeset data struct is corrupt";

void setEvaluationMessage(const char* text) {
  std::snprintf(evaluationMessage, sizeof evaluationMessage, "%s", text);
}

struct ChangeRule {
  int type;             // element code of the variable's type
  ChangeTarget target;  // what the expression must give
  const char* failure;  // when the setter fails
};

constexpr ChangeRule changeRules[] = {
    {elm_Real, ChangeTarget::Real,
     "set_modelvariables_from_changeset: fmiSetReal returned with an error for changeset"},
    {elm_Integer, ChangeTarget::Integer,
     "set_modelvariables_from_changeset: fmiSetInteger returned with an error."},
    {elm_Boolean, ChangeTarget::Boolean,
     "set_modelvariables_from_changeset: fmiSetBoolean returned with an error."},
    {elm_String, ChangeTarget::Text,
     "set_modelvariables_from_changeset: fmiSetString returned with an error."},
    {elm_Enumeration, ChangeTarget::Integer,
     "set_modelvariables_from_changeset: fmiSetInteger(Enumerator) returned with an error."},
};

const ChangeRule* ruleFor(int type) {
  for (const ChangeRule& rule : changeRules) {
    if (rule.type == type) return &rule;
  }
  return nullptr;
}

struct Bound {
  int attribute;
  const char* name;
  bool (*outside)(double value, double bound);
};

constexpr Bound realBounds[] = {
    {att_min, "min", [](double value, double bound) { return value < bound; }},
    {att_max, "max", [](double value, double bound) { return value > bound; }},
};

// A Real value within the variable's min and max (its own, else its
// declared type's); a value outside them would run the model on a
// parameter it declares impossible. The value is the variable's own, before
// any negation of an alias.
bool withinBounds(const ModelDescription* md, const XmlElement* variable, double value,
                  const char** message) {
  for (const Bound& b : realBounds) {
    const char* text = get_type_attribute(md, variable->typeSpec, b.attribute);
    char* end = nullptr;
    const double bound = text != nullptr ? std::strtod(text, &end) : 0.0;
    if (text == nullptr || end == text || !b.outside(value, bound)) continue;
    std::snprintf(evaluationMessage, sizeof evaluationMessage,
                  "set_modelvariables_from_changeset_internal: The evaluation %.17g for %.700s is "
                  "out of range for the variable: its %s is %.17g",
                  value, get_name(variable), b.name, bound);
    *message = evaluationMessage;
    return false;
  }
  return true;
}

// Writes one evaluated value, negated for a negated alias.
fmiStatus writeChange(const FmuFunctionTable* f, fmiComponent c, ChangeTarget target,
                      fmiValueReference vr, bool negated, const ChangeValue& v) {
  switch (target) {
    case ChangeTarget::Real: {
      fmiReal value = negated ? -v.real : v.real;
      return f->fmiSetReal(c, &vr, 1, &value);
    }
    case ChangeTarget::Integer: {
      fmiInteger value = negated ? saturating_negate(v.integer) : v.integer;
      return f->fmiSetInteger(c, &vr, 1, &value);
    }
    case ChangeTarget::Boolean: {
      fmiBoolean value = (negated ? !v.boolean : v.boolean) ? fmiTrue : fmiFalse;
      return f->fmiSetBoolean(c, &vr, 1, &value);
    }
    case ChangeTarget::Text: {
      fmiString value = v.text;
      return f->fmiSetString(c, &vr, 1, &value);
    }
  }
  return fmiOK;
}
}  // namespace

int set_modelvariables_from_changeset_internal(const char* workspace, const mxArray* strvalue,
                                               ChangeTarget target, const char* variable,
                                               ChangeValue* value, const char** message) {
  *message = evaluationMessage;
  *value = ChangeValue{0.0, 0, 0, nullptr};
  if (target == ChangeTarget::Text) {
    if (strvalue == nullptr || !mxIsChar(strvalue)) {
      setEvaluationMessage("set_modelvariables_from_changeset_internal: Not a valid string type. "
                           "Input is not a char array");
      return 0;
    }
    value->text = copy_mx_string(strvalue);
    if (value->text == nullptr) {
      char* expression = mxArrayToString(strvalue);
      std::snprintf(evaluationMessage, sizeof evaluationMessage,
                    "set_modelvariables_from_changeset_internal: Out of memory for calculating "
                    "the expression: %s",
                    expression != nullptr ? expression : "");
      mxFree(expression);
      return 0;
    }
    return 1;
  }

  mxArray* arguments[2] = {mxCreateString(workspace), const_cast<mxArray*>(strvalue)};
  mxArray* result = nullptr;
  bool evaluated = call_matlab(1, &result, 2, arguments, "evalin");
  mxDestroyArray(arguments[0]);
  if (!evaluated) {
    char* expression = mxArrayToString(strvalue);
    std::snprintf(evaluationMessage, sizeof evaluationMessage,
                  "set_modelvariables_from_changeset_internal: Could not evaluate expression: "
                  "evalin('%s','%s')",
                  workspace, expression != nullptr ? expression : "");
    mxFree(expression);
    mexPrintf("%s\n", evaluationMessage);
    return 0;
  }
  mxArray* converted = nullptr;
  bool isDouble = call_matlab(1, &converted, 1, &result, "double");
  mxDestroyArray(result);
  // An empty result has no value to take.
  if (!isDouble || !is_double_value(converted)) {
    if (converted != nullptr) mxDestroyArray(converted);
    setEvaluationMessage("set_modelvariables_from_changeset_internal: Could not convert "
                         "evaluation to double");
    return 0;
  }
  double number = mxGetPr(converted)[0];
  mxDestroyArray(converted);

  switch (target) {
    case ChangeTarget::Real:
      // Inf or NaN would reach the model's equations unnoticed.
      if (std::isfinite(number)) {
        value->real = number;
        return 1;
      }
      break;
    case ChangeTarget::Integer:
      if (double_to_int(number, &value->integer)) return 1;
      break;
    case ChangeTarget::Boolean: {
      // Taken as an int like an Integer's value, then true when non-zero.
      int whole = 0;
      if (double_to_int(number, &whole)) {
        value->boolean = whole != 0;
        return 1;
      }
      break;
    }
    case ChangeTarget::Text: break;
  }
  std::snprintf(evaluationMessage, sizeof evaluationMessage,
                "set_modelvariables_from_changeset_internal: The evaluation %.17g for %.700s is "
                "out of range for the variable's type",
                number, variable != nullptr ? variable : "");
  return 0;
}

int set_modelvariables_from_changeset(const mxArray* userData, SimStruct* S, const char** message) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const ModelDescription* md = block_model_description(userData);
  if (md == nullptr) {
    *message = "Could not get the handle to the parsed xml file: UserData.FMU.ModelDescriptionCptr "
               "is corrupt";
    return 0;
  }
  const mxArray* blockConfig = struct_field(userData, "BlockConfig");
  if (blockConfig == nullptr) {
    *message = "Could not get field: UserData.BlockConfig";
    return 0;
  }
  const mxArray* changeSet = struct_field(blockConfig, "SaveChangeSet");
  if (changeSet == nullptr) {
    *message = "Could not get field: UserData.BlockConfig.SaveChangeSet";
    return 0;
  }
  const mxArray* variables = struct_field(changeSet, "variable");
  if (variables == nullptr) {
    *message = "Could not get field: UserData.BlockConfig.SaveChangeSet.variable";
    return 0;
  }
  const mxArray* workspaceArray = struct_field(changeSet, "evalworkspace");
  if (workspaceArray == nullptr || !mxIsChar(workspaceArray)) {
    *message = "Could not get field: UserData.BlockConfig.SaveChangeSet.evalworkspace";
    return 0;
  }
  const mxArray* countArray = struct_field(changeSet, "nbrofchangeset");
  int n = 0;
  if (!is_double_value(countArray)) {
    *message = "Could not get field: UserData.BlockConfig.SaveChangeSet.nbrofchangeset";
    return 0;
  }
  if (!double_to_int(mxGetPr(countArray)[0], &n) || !struct_has_field(variables, "idx") ||
      !struct_has_field(variables, "strvalue")) {
    *message = corruptChangeSet;
    return 0;
  }
  if (n <= 0) return 1;

  char* workspace = copy_mx_string(workspaceArray);
  if (workspace == nullptr) {
    *message = corruptChangeSet;
    return 0;
  }
  int ok = 1;
  for (int k = 0; k < n && ok; ++k) {
    // The stored count may exceed the entries: a missing entry is corrupt.
    std::size_t entry = static_cast<std::size_t>(k);
    const mxArray* idx = struct_field_at(variables, entry, "idx");
    const mxArray* strvalue = struct_field_at(variables, entry, "strvalue");
    const XmlElement* variable = is_double_value(idx) ? model_variable_at(md, mxGetPr(idx)[0]) : nullptr;
    if (variable == nullptr || strvalue == nullptr || !mxIsChar(strvalue)) {
      *message = corruptChangeSet;
      ok = 0;
      break;
    }
    const ChangeRule* rule = variable->typeSpec != nullptr ? ruleFor(variable->typeSpec->type) : nullptr;
    if (rule == nullptr) continue;
    ChangeValue value;
    if (!set_modelvariables_from_changeset_internal(workspace, strvalue, rule->target,
                                                    get_name(variable), &value, message)) {
      ok = 0;
      break;
    }
    if (rule->target == ChangeTarget::Real && !withinBounds(md, variable, value.real, message)) {
      ok = 0;
      break;
    }
    // A String is no alias of anything: it is written as it is.
    bool negated = rule->target != ChangeTarget::Text && is_negated_alias(variable);
    fmiStatus status = writeChange(x->functionTable, x->comp, rule->target,
                                   get_value_reference(variable), negated, value);
    std::free(value.text);
    if (status > fmiWarning) {
      *message = rule->failure;
      ok = 0;
    }
  }
  std::free(workspace);
  return ok;
}
