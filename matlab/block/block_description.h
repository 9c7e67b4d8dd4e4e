// The parsed model description that the block's UserData points to.
#pragma once

#include "mex.h"
#include "model_description.h"

// The record named by UserData.FMU.ModelDescriptionCptr, with its name
// tables made current; null when the field is missing, not a double, 0.0,
// or names no live record.
ModelDescription* block_model_description(const mxArray* userData);

// The variable at a 1-based position of the description's list (`indice`,
// `indices`, `idx`), truncated toward zero; null when it is not a finite
// number inside the list.
const XmlElement* model_variable_at(const ModelDescription* md, double position);

// Whether the variable is a negated alias.
bool is_negated_alias(const XmlElement* variable);

// 1 when UserData's numberOfContinuousStates and numberOfEventIndicators
// are those of the model description, else 0 with a message that names both
// numbers. Counts the description lacks or that are not numbers, and a
// missing description, are left to the steps that need them.
int check_model_sizes(const mxArray* userData, const char** message);
