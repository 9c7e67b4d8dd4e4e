// The parsed model description as the toolbox's reader hands it to the
// S-function, and the read-only accessors the S-function uses on it.
//
// The reader owns every record; the S-function only reads. A record reaches
// the S-function as an address carried in the bits of a MATLAB double
// (`ModelDescriptionCptr`), and that double is saved with a model, so an
// address is only accepted while the reader has it registered as live in
// this process (see model_description_from_cptr).
#pragma once

#include <cstddef>

extern "C" {

// Element codes: index into the element-name table. 20 to 24 are also the
// type codes of the block's ports.
enum ElementCode {
  elm_fmiModelDescription, elm_UnitDefinitions, elm_BaseUnit, elm_DisplayUnitDefinition,
  elm_TypeDefinitions, elm_Type, elm_RealType, elm_IntegerType, elm_BooleanType,
  elm_StringType, elm_EnumerationType, elm_Item, elm_DefaultExperiment,
  elm_VendorAnnotations, elm_Tool, elm_Annotation, elm_ModelVariables,
  elm_ScalarVariable, elm_DirectDependency, elm_Name, elm_Real, elm_Integer,
  elm_Boolean, elm_String, elm_Enumeration,
  elementCount
};

// Attribute codes: index into the attribute-name table.
enum AttributeCode {
  att_fmiVersion, att_displayUnit, att_gain, att_offset, att_unit, att_name,
  att_description, att_quantity, att_relativeQuantity, att_min, att_max,
  att_nominal, att_declaredType, att_start, att_fixed, att_startTime,
  att_stopTime, att_tolerance, att_value, att_valueReference, att_variability,
  att_causality, att_alias, att_modelName, att_modelIdentifier, att_guid,
  att_author, att_version, att_generationTool, att_generationDateAndTime,
  att_variableNamingConvention, att_numberOfContinuousStates,
  att_numberOfEventIndicators, att_input,
  attributeCount
};

// Enumeration values: index into the enumeration-value table.
enum EnumValue {
  enu_flat, enu_structured, enu_constant, enu_parameter, enu_discrete,
  enu_continuous, enu_input, enu_output, enu_internal, enu_none, enu_noAlias,
  enu_alias, enu_negatedAlias,
  enumValueCount
};

// One parsed element. Keys in `attributes` are entries of the record's
// attribute-name table (compared by address); values are texts or null.
struct XmlElement {
  int type;                   // element code
  const char** attributes;    // key, value, key, value ...
  int n;                      // entries in attributes: twice the attributes
  XmlElement* typeSpec;       // ScalarVariable: Real ... Enumeration; Type: RealType ...
};

// The record behind ModelDescriptionCptr: twelve pointer-sized slots, so on
// a 32-bit build it is the word layout the block reads. Slots marked
// reserved are the reader's; they keep their places.
struct ModelDescription {
  XmlElement* root;                    // 0: the fmiModelDescription element
  void* reserved1;                     // 1
  void* reserved2;                     // 2
  void* reserved3;                     // 3
  XmlElement** typeDefinitions;        // 4: null-terminated Type elements, or null
  XmlElement* defaultExperiment;       // 5: the DefaultExperiment element, or null
  void* reserved6;                     // 6
  XmlElement** modelVariables;         // 7: null-terminated ScalarVariables, or null
  void* reserved8;                     // 8
  const char* const* elementNames;     // 9: elementCount texts
  const char* const* attributeNames;   // 10: attributeCount texts
  const char* const* enumValueNames;   // 11: enumValueCount texts
};

// The word layout the block reads, in pointer-sized slots.
static_assert(sizeof(XmlElement) == 4 * sizeof(void*));
static_assert(sizeof(ModelDescription) == 12 * sizeof(void*));
static_assert(offsetof(ModelDescription, typeDefinitions) == 4 * sizeof(void*));
static_assert(offsetof(ModelDescription, modelVariables) == 7 * sizeof(void*));
static_assert(offsetof(ModelDescription, elementNames) == 9 * sizeof(void*));
static_assert(offsetof(ModelDescription, enumValueNames) == 11 * sizeof(void*));

// The standard name tables; a reader points its records at these.
extern const char* const standardElementNames[elementCount];
extern const char* const standardAttributeNames[attributeCount];
extern const char* const standardEnumValueNames[enumValueCount];

// Registry of live records. Only the reader registers and unregisters.
void register_model_description(const ModelDescription* md);
void unregister_model_description(const ModelDescription* md);
int is_live_model_description(const ModelDescription* md);

// The double whose bits carry the record's address (zero-extended), and back.
// 0.0 and any address that is not a live registered record give null.
double model_description_to_cptr(const ModelDescription* md);
ModelDescription* model_description_from_cptr(double cptr);

// Makes the record's three tables current; null changes nothing.
void set_name_tables(const ModelDescription* md);

const char* get_attribute(const XmlElement* element, int code);
// status: 0 absent, 1 read, 2 not an unsigned 32-bit number; result -1 unless read.
unsigned int get_attribute_unsigned(const XmlElement* element, int code, int* status);
unsigned int get_value_reference(const XmlElement* scalarVariable);
int get_enum_value_index(const char* text);
int get_attribute_enum(const XmlElement* element, int code, int* status);
int get_variability(const XmlElement* scalarVariable);
int get_alias(const XmlElement* scalarVariable);
const char* get_name(const XmlElement* element);
XmlElement* find_type(const ModelDescription* md, const char* name);
const char* get_type_attribute(const ModelDescription* md, const XmlElement* typeSpec, int code);
const char* get_description(const ModelDescription* md, const XmlElement* scalarVariable);

}  // extern "C"
