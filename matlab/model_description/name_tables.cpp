// The texts of the three name tables; the reader and the block agree on them.
#include "model_description.h"

const char* const standardElementNames[elementCount] = {
    "fmiModelDescription", "UnitDefinitions", "BaseUnit", "DisplayUnitDefinition",
    "TypeDefinitions", "Type", "RealType", "IntegerType", "BooleanType",
    "StringType", "EnumerationType", "Item", "DefaultExperiment",
    "VendorAnnotations", "Tool", "Annotation", "ModelVariables",
    "ScalarVariable", "DirectDependency", "Name", "Real", "Integer",
    "Boolean", "String", "Enumeration"};

const char* const standardAttributeNames[attributeCount] = {
    "fmiVersion", "displayUnit", "gain", "offset", "unit", "name",
    "description", "quantity", "relativeQuantity", "min", "max",
    "nominal", "declaredType", "start", "fixed", "startTime",
    "stopTime", "tolerance", "value", "valueReference", "variability",
    "causality", "alias", "modelName", "modelIdentifier", "guid",
    "author", "version", "generationTool", "generationDateAndTime",
    "variableNamingConvention", "numberOfContinuousStates",
    "numberOfEventIndicators", "input"};

const char* const standardEnumValueNames[enumValueCount] = {
    "flat", "structured", "constant", "parameter", "discrete",
    "continuous", "input", "output", "internal", "none", "noAlias",
    "alias", "negatedAlias"};
