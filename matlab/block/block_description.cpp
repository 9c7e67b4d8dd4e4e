#include "block_description.h"

#include <cmath>

#include "block_userdata.h"
#include "model_description_cptr.h"
#include "mx_values.h"

ModelDescription* block_model_description(const mxArray* userData) {
  ModelDescription* md = get_model_description(get_userdata_path(userData, "FMU.ModelDescriptionCptr"));
  set_name_tables(md);
  return md;
}

const XmlElement* model_variable_at(const ModelDescription* md, double position) {
  int p = 0;
  if (md == nullptr || md->modelVariables == nullptr || !double_to_int(position, &p) || p < 1)
    return nullptr;
  // Walk to the position rather than trusting it: the list ends at a null.
  XmlElement* const* variable = md->modelVariables;
  for (int k = 1; k < p && *variable != nullptr; ++k) ++variable;
  return *variable;
}

bool is_negated_alias(const XmlElement* variable) { return get_alias(variable) == enu_negatedAlias; }
