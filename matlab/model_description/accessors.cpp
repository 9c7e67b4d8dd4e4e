// Read access to a parsed model description: attribute look-up by code, the
// enumeration kinds with their defaults, and the declared-type fall-back.
#include <climits>
#include <cstring>

#include "model_description.h"

namespace {
// The current tables, set from the record before every use.
const char* const* currentElementNames = nullptr;
const char* const* currentAttributeNames = nullptr;
const char* const* currentEnumValueNames = nullptr;

constexpr unsigned int noNumber = static_cast<unsigned int>(-1);

struct EnumDefault {
  int code;
  int value;
};

// The value an absent enumeration attribute stands for.
constexpr EnumDefault enumDefaults[] = {
    {att_variability, enu_continuous},
    {att_causality, enu_internal},
    {att_alias, enu_noAlias},
    {att_variableNamingConvention, enu_flat},
};

// A decimal number of at most 32 bits, optionally after blanks and a '+';
// what follows the digits is ignored. A sign '-' or an overflow is refused
// rather than wrapped.
bool parseUnsigned(const char* text, unsigned int* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  if (*p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  unsigned long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > UINT_MAX) return false;
  }
  *out = static_cast<unsigned int>(value);
  return true;
}
}  // namespace

void set_name_tables(const ModelDescription* md) {
  if (md == nullptr) return;
  currentElementNames = md->elementNames;
  currentAttributeNames = md->attributeNames;
  currentEnumValueNames = md->enumValueNames;
}

const char* get_attribute(const XmlElement* element, int code) {
  if (element == nullptr || currentAttributeNames == nullptr || code < 0 || code >= attributeCount)
    return nullptr;
  const char* key = currentAttributeNames[code];
  for (int i = 0; i + 1 < element->n; i += 2) {
    if (element->attributes[i] == key) return element->attributes[i + 1];
  }
  return nullptr;
}

unsigned int get_attribute_unsigned(const XmlElement* element, int code, int* status) {
  const char* text = get_attribute(element, code);
  if (text == nullptr) {
    *status = 0;
    return noNumber;
  }
  unsigned int value = noNumber;
  if (!parseUnsigned(text, &value)) {
    *status = 2;
    return noNumber;
  }
  *status = 1;
  return value;
}

unsigned int get_value_reference(const XmlElement* scalarVariable) {
  int status = 0;
  return get_attribute_unsigned(scalarVariable, att_valueReference, &status);
}

int get_enum_value_index(const char* text) {
  if (text == nullptr || currentEnumValueNames == nullptr) return -1;
  for (int i = 0; i < enumValueCount; ++i) {
    if (std::strcmp(text, currentEnumValueNames[i]) == 0) return i;
  }
  return -1;
}

int get_attribute_enum(const XmlElement* element, int code, int* status) {
  const char* text = get_attribute(element, code);
  if (text != nullptr) {
    int index = get_enum_value_index(text);
    if (index == -1) *status = 2;
    return index;
  }
  *status = 0;
  for (const EnumDefault& d : enumDefaults) {
    if (d.code == code) return d.value;
  }
  return -1;
}

int get_variability(const XmlElement* scalarVariable) {
  int status = 0;
  return get_attribute_enum(scalarVariable, att_variability, &status);
}

int get_alias(const XmlElement* scalarVariable) {
  int status = 0;
  return get_attribute_enum(scalarVariable, att_alias, &status);
}

const char* get_name(const XmlElement* element) { return get_attribute(element, att_name); }

XmlElement* find_type(const ModelDescription* md, const char* name) {
  if (name == nullptr || md == nullptr || md->typeDefinitions == nullptr) return nullptr;
  for (XmlElement** type = md->typeDefinitions; *type != nullptr; ++type) {
    const char* typeName = get_name(*type);
    if (typeName != nullptr && std::strcmp(typeName, name) == 0) return *type;
  }
  return nullptr;
}

const char* get_type_attribute(const ModelDescription* md, const XmlElement* typeSpec, int code) {
  const char* own = get_attribute(typeSpec, code);
  if (own != nullptr) return own;
  const XmlElement* type = find_type(md, get_attribute(typeSpec, att_declaredType));
  if (type == nullptr || type->typeSpec == nullptr) return nullptr;
  return get_attribute(type->typeSpec, code);
}

const char* get_description(const ModelDescription* md, const XmlElement* scalarVariable) {
  const char* own = get_attribute(scalarVariable, att_description);
  if (own != nullptr) return own;
  if (scalarVariable == nullptr) return nullptr;
  const XmlElement* type = find_type(md, get_attribute(scalarVariable->typeSpec, att_declaredType));
  return get_attribute(type, att_description);
}
