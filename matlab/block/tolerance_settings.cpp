#include "tolerance_settings.h"

#include "block_userdata.h"
#include "mx_values.h"

namespace {
struct ToleranceField {
  const char* name;
  bool (*hasClass)(const mxArray*);
  const char* message;  // when missing or of the wrong class
};

bool isLogical(const mxArray* a) { return a != nullptr && mxIsLogical(a); }

#define TOLERANCE_MESSAGE(name)                                                        \
  "Missing field or corrupt field in the block" ACUTE                                  \
  "s UserData: UserData.BlockConfig.ToleranceControlled." name " The FMU block cannot " \
  "be simulated"

const ToleranceField toleranceFields[] = {
    {"enable", isLogical, TOLERANCE_MESSAGE("enable")},
    {"usesimulinkreltol", isLogical, TOLERANCE_MESSAGE("usesimulinkreltol")},
    {"reltol", is_double_value, TOLERANCE_MESSAGE("reltol")},
};
}  // namespace

int get_tolerance_settings(SimStruct* S, const mxArray* userData,
                           unsigned char* toleranceControlled, double* relativeTolerance,
                           const char** message) {
  const mxArray* settings = get_userdata_path(userData, "BlockConfig.ToleranceControlled");
  if (settings == nullptr) {
    *message = "Missing field or corrupt field in the block" ACUTE
               "s UserData: UserData.BlockConfig.ToleranceControlled The FMU block cannot be "
               "simulated";
    return 0;
  }
  for (const ToleranceField& field : toleranceFields) {
    if (!field.hasClass(struct_field(settings, field.name))) {
      *message = field.message;
      return 0;
    }
  }
  *toleranceControlled = mxIsLogicalScalarTrue(struct_field(settings, "enable"));
  if (mxIsLogicalScalarTrue(struct_field(settings, "usesimulinkreltol"))) {
    if (ssIsFixedStepSolver(S)) {
      *message = "Cannot use Simulink" ACUTE
                 "s relative tolerance when a fixed step solver is used\n";
      return 0;
    }
    *relativeTolerance = ssGetRelTol(S);
  } else {
    *relativeTolerance = first_double(struct_field(settings, "reltol"));
  }
  return 1;
}
