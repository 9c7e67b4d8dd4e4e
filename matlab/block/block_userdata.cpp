#include "block_userdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mx_values.h"

namespace {
// The four counts, below UserData.
const char* const inportsCountPath = "BlockConfig.InPorts.nbrofports";
const char* const outportsCountPath = "BlockConfig.OutPorts.nbrofports";
const char* const statesCountPath = "FMU.ModelData.numberOfContinuousStates";
const char* const eventIndicatorsCountPath = "FMU.ModelData.numberOfEventIndicators";

// Messages stay valid after the callback returns: Simulink reads them then.
char missingKeyMessage[512];

enum class When { Always, WithInports, WithOutports };

struct RequiredKey {
  When when;
  const char* path;  // below UserData
};

// In the order they are checked; the first missing one is reported.
constexpr RequiredKey requiredKeys[] = {
    {When::Always, "FMU"},
    {When::Always, "BlockConfig"},
    {When::Always, "FMU.ModelData"},
    {When::Always, "FMU.ModelData.guid"},
    {When::Always, "FMU.ModelData.modelIdentifier"},
    {When::Always, "BlockConfig.Logger"},
    {When::Always, "BlockConfig.ToleranceControlled"},
    {When::Always, "BlockConfig.FMU"},
    {When::Always, "BlockConfig.OutPorts"},
    {When::Always, "BlockConfig.InPorts"},
    {When::Always, "BlockConfig.Logger.enable"},
    {When::Always, "BlockConfig.Logger.logglevel"},
    {When::Always, "BlockConfig.ToleranceControlled.enable"},
    {When::Always, "BlockConfig.ToleranceControlled.usesimulinkreltol"},
    {When::Always, "BlockConfig.ToleranceControlled.reltol"},
    {When::Always, "BlockConfig.FMU.dllpath"},
    {When::Always, "BlockConfig.InPorts.nbrofports"},
    {When::Always, "BlockConfig.InPorts.ports"},
    {When::WithInports, "BlockConfig.InPorts.ports.valuereferences"},
    {When::WithInports, "BlockConfig.InPorts.ports.name"},
    {When::WithInports, "BlockConfig.InPorts.ports.portnumber"},
    {When::WithInports, "BlockConfig.InPorts.ports.datatype"},
    {When::WithInports, "BlockConfig.InPorts.ports.indice"},
    {When::Always, "BlockConfig.OutPorts.nbrofports"},
    {When::Always, "BlockConfig.OutPorts.ports"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.isvectorport"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.portsize"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.valuereferences"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.names"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.orgnames"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.indices"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.portnumber"},
    {When::WithOutports, "BlockConfig.OutPorts.ports.datatype"},
};

// Splits "a.b.c" into the parent path "a.b" and the last name "c".
void splitLast(const char* path, std::string* parent, std::string* last) {
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) {
    parent->clear();
    *last = path;
  } else {
    parent->assign(path, static_cast<std::size_t>(dot - path));
    *last = dot + 1;
  }
}

// A key exists when its parent level is reached through element 0 of each
// level and the parent struct array has the field: field existence is a
// property of the whole array, so an empty ports array still has its keys.
bool keyExists(const mxArray* userData, const char* path) {
  std::string parentPath, name;
  splitLast(path, &parentPath, &name);
  const mxArray* parent =
      parentPath.empty() ? userData : get_userdata_path(userData, parentPath.c_str());
  return struct_has_field(parent, name.c_str());
}

// Ports are checked only when there are ports: a count whose scalar is
// above 0, whatever its numeric or logical class; its class is the count
// readers' concern.
bool hasPorts(const mxArray* userData, const char* countPath) {
  const mxArray* count = get_userdata_path(userData, countPath);
  return count != nullptr && (mxIsNumeric(count) || mxIsLogical(count)) && !mxIsEmpty(count) &&
         mxGetScalar(count) > 0.0;
}

bool keyApplies(const mxArray* userData, When when) {
  switch (when) {
    case When::Always: return true;
    case When::WithInports: return hasPorts(userData, inportsCountPath);
    case When::WithOutports: return hasPorts(userData, outportsCountPath);
  }
  return false;
}

const mxArray* logicalField(const mxArray* userData, const char* path) {
  const mxArray* field = get_userdata_path(userData, path);
  return field != nullptr && mxIsLogical(field) ? field : nullptr;
}
}  // namespace

mxArray* getBlockUserData(const char** message) {
  mxArray* path = nullptr;
  if (!call_matlab(1, &path, 0, nullptr, "gcb")) {
    *message = "Error while calling mexCallMATLAB(gcb) in getBlockUserData";
    return nullptr;
  }
  mxArray* arguments[2] = {path, mxCreateString("UserData")};
  mxArray* userData = nullptr;
  bool called = call_matlab(1, &userData, 2, arguments, "get_param");
  mxDestroyArray(arguments[1]);
  mxDestroyArray(path);
  if (!called) {
    *message = "Error while calling mexCallMATLAB(get_param(gcb,'UserData')) in getBlockUserData";
    return nullptr;
  }
  return userData;
}

int check_block_userdata(const mxArray* userData, const char** message) {
  if (userData == nullptr || mxIsEmpty(userData)) {
    *message = "The block's UserData is empty. The FMU block cannot be simulated\n";
    return 0;
  }
  if (!mxIsStruct(userData)) {
    *message = "The block's UserData is not a struct. The FMU block cannot be simulated\n";
    return 0;
  }
  for (const RequiredKey& key : requiredKeys) {
    if (!keyApplies(userData, key.when) || keyExists(userData, key.path)) continue;
    std::snprintf(missingKeyMessage, sizeof missingKeyMessage,
                  "Missing field in the block" ACUTE
                  "s UserData: \"UserData.%s\". The FMU block cannot be simulated",
                  key.path);
    *message = missingKeyMessage;
    return 0;
  }
  return 1;
}

int check_fmu_loaded(const mxArray* userData, const char** message) {
  const mxArray* reload = logicalField(userData, "BlockConfig.FMU.Reload");
  if (reload == nullptr) {
    *message = "Missing field or corrupt field in the block" ACUTE
               "s UserData: UserData.BlockConfig.FMU.Reload The FMU block cannot be simulated";
    return 0;
  }
  const mxArray* neverLoaded = logicalField(userData, "BlockConfig.FMU.NeverLoaded");
  if (neverLoaded == nullptr) {
    *message = "Missing field or corrupt field in the block" ACUTE
               "s UserData: UserData.BlockConfig.FMU.NeverLoaded The FMU block cannot be "
               "simulated";
    return 0;
  }
  if (mxIsLogicalScalarTrue(reload)) {
    *message = "The FMU block cannot be simulated. Please try to Reload the FMU block in the GUI.";
    return 0;
  }
  if (mxIsLogicalScalarTrue(neverLoaded)) {
    *message = "No FMU model is loaded in the FMU block. ";
    return 0;
  }
  return 1;
}

const mxArray* get_userdata_field(const mxArray* s, std::initializer_list<const char*> names) {
  const mxArray* level = s;
  for (const char* name : names) {
    level = struct_field(level, name);
    if (level == nullptr) return nullptr;
  }
  return level;
}

const mxArray* get_userdata_path(const mxArray* userData, const char* path) {
  const mxArray* level = userData;
  const char* start = path;
  while (level != nullptr) {
    const char* dot = std::strchr(start, '.');
    std::string name = dot != nullptr ? std::string(start, static_cast<std::size_t>(dot - start))
                                      : std::string(start);
    level = struct_field(level, name.c_str());
    if (dot == nullptr) break;
    start = dot + 1;
  }
  return level;
}

CountStatus read_userdata_count(const mxArray* userData, const char* path, int* value) {
  const mxArray* field = get_userdata_path(userData, path);
  if (!is_double_value(field)) return CountStatus::Missing;
  return double_to_int(mxGetPr(field)[0], value) ? CountStatus::Ok : CountStatus::Invalid;
}

int get_number_of_inports(const mxArray* userData, int* n) {
  return read_userdata_count(userData, inportsCountPath, n) == CountStatus::Ok;
}

int get_number_of_outports(const mxArray* userData, int* n) {
  return read_userdata_count(userData, outportsCountPath, n) == CountStatus::Ok;
}

int get_number_of_states(const mxArray* userData, int* n) {
  return read_userdata_count(userData, statesCountPath, n) == CountStatus::Ok;
}

int get_number_of_event_indicators(const mxArray* userData, int* n) {
  return read_userdata_count(userData, eventIndicatorsCountPath, n) == CountStatus::Ok;
}

char* copy_mx_string(const mxArray* a) {
  if (a == nullptr || !mxIsChar(a)) return nullptr;
  char* converted = mxArrayToString(a);
  if (converted == nullptr) return nullptr;
  std::size_t length = std::strlen(converted);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, converted, length + 1);
  mxFree(converted);
  return copy;
}
