#include "block_description.h"

#include <cmath>
#include <cstdio>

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

int check_model_sizes(const mxArray* userData, const char** message) {
  // The library answers a wrong count with a warning only, and the block
  // would run on with zero outputs.
  static char text[300];
  *message = text;
  const ModelDescription* md = block_model_description(userData);
  if (md == nullptr) return 1;
  struct Count {
    const char* name;
    int attribute;
    int (*fromUserData)(const mxArray*, int*);
    const char* what;
  };
  const Count counts[] = {
      {"numberOfContinuousStates", att_numberOfContinuousStates, get_number_of_states,
       "continuous states"},
      {"numberOfEventIndicators", att_numberOfEventIndicators, get_number_of_event_indicators,
       "event indicators"},
  };
  for (const Count& c : counts) {
    int status = 0;
    const unsigned int own = get_attribute_unsigned(md->root, c.attribute, &status);
    int given = 0;
    if (status != 1 || !c.fromUserData(userData, &given)) continue;
    if (given >= 0 && static_cast<unsigned int>(given) == own) continue;
    std::snprintf(text, sizeof text,
                  "UserData.FMU.ModelData.%s is %d, but the FMU's model description has %u %s. "
                  "The FMU block cannot be simulated",
                  c.name, given, own, c.what);
    return 0;
  }
  return 1;
}
