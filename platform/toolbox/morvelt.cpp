// [modelVariables, modelData, DefaultExperiment] = morvelt(fmuFile)
//
// The toolbox's model-description reader: unzips the FMU into a working
// folder of its own and parses its modelDescription.xml. modelData carries
// the folder (unzipedfmupath) and, in ModelDescriptionCptr, the address of
// the parsed record that blocks read through the model-description
// accessors. Records and their folders stay until this MEX file is cleared
// or the interpreter exits; a folder whose library a block still has
// loaded goes once the block frees it. The first call of a session removes
// the folders that killed sessions left behind (working_folders.h).
#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "files_in_use.h"
#include "fmu_reader.h"
#include "mex.h"
#include "working_folders.h"

namespace {

struct FieldOf {
  const char* field;
  int code;
};

const FieldOf modelDataTexts[] = {
    {"fmiVersion", att_fmiVersion},
    {"modelName", att_modelName},
    {"modelIdentifier", att_modelIdentifier},
    {"guid", att_guid},
    {"description", att_description},
    {"author", att_author},
    {"version", att_version},
    {"generationTool", att_generationTool},
    {"generationDateAndTime", att_generationDateAndTime},
    {"variableNamingConvention", att_variableNamingConvention},
};
const FieldOf modelDataNumbers[] = {
    {"numberOfContinuousStates", att_numberOfContinuousStates},
    {"numberOfEventIndicators", att_numberOfEventIndicators},
};
const FieldOf experimentNumbers[] = {
    {"startTime", att_startTime},
    {"stopTime", att_stopTime},
    {"tolerance", att_tolerance},
};
const char* const variableFields[] = {"name",      "valueReference", "description",
                                      "causality", "variability",    "alias",
                                      "type",      "declaredType",   "start"};

// A record the blocks read, with the folder its FMU was unzipped into.
struct LiveFmu {
  std::unique_ptr<ParsedModelDescription> description;
  std::filesystem::path folder;
};

// Kept for the blocks; never destroyed by static teardown, only by releaseAll.
std::vector<LiveFmu>& liveFmus() {
  static auto* fmus = new std::vector<LiveFmu>;
  return *fmus;
}

void releaseAll() {
  for (LiveFmu& fmu : liveFmus()) {
    fmu.description.reset();  // unregisters the record
    remove_folder_when_unused(fmu.folder);
  }
  liveFmus().clear();
}

template <class T, std::size_t N>
constexpr int countOf(const T (&)[N]) {
  return static_cast<int>(N);
}

mxArray* textOrEmpty(const char* text) {
  return text != nullptr ? mxCreateString(text) : mxCreateString("");
}

// A number attribute: [] when absent, an error when it is not a number.
bool number(const XmlElement* element, const FieldOf& f, mxArray** out, std::string& error) {
  const char* text = get_attribute(element, f.code);
  if (text == nullptr) {
    *out = mxCreateDoubleMatrix(0, 0, mxREAL);
    return true;
  }
  const std::string s(text);
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  const std::size_t last = s.find_last_not_of(" \t\r\n");
  double value = 0;
  if (first == std::string::npos ||
      std::from_chars(s.data() + first, s.data() + last + 1, value).ptr != s.data() + last + 1) {
    error = std::string("modelDescription.xml: ") + f.field + " is not a number";
    return false;
  }
  *out = mxCreateDoubleScalar(value);
  return true;
}

// An enumeration attribute by its text, with the default when absent.
const char* enumText(const XmlElement* v, int code) {
  int status = 0;
  const int index = get_attribute_enum(v, code, &status);
  return index >= 0 ? standardEnumValueNames[index] : get_attribute(v, code);
}

bool buildVariables(ModelDescription* md, mxArray** out, std::string& error) {
  int count = 0;
  for (XmlElement** v = md->modelVariables; v != nullptr && *v != nullptr; ++v) ++count;
  mxArray* vars = mxCreateStructMatrix(1, count, countOf(variableFields),
                                       const_cast<const char**>(variableFields));
  for (int i = 0; i < count; ++i) {
    const XmlElement* v = md->modelVariables[i];
    const char* name = get_name(v);
    int status = 0;
    const unsigned int vr = get_attribute_unsigned(v, att_valueReference, &status);
    if (name == nullptr || status != 1) {
      error = "modelDescription.xml: ScalarVariable " + std::to_string(i + 1) +
              " lacks a name or a valid valueReference";
      return false;
    }
    const char* start = get_type_attribute(md, v->typeSpec, att_start);
    mxSetField(vars, i, "name", mxCreateString(name));
    mxSetField(vars, i, "valueReference", mxCreateDoubleScalar(vr));
    mxSetField(vars, i, "description", textOrEmpty(get_description(md, v)));
    mxSetField(vars, i, "causality", textOrEmpty(enumText(v, att_causality)));
    mxSetField(vars, i, "variability", textOrEmpty(enumText(v, att_variability)));
    mxSetField(vars, i, "alias", textOrEmpty(enumText(v, att_alias)));
    mxSetField(vars, i, "type", mxCreateString(standardElementNames[v->typeSpec->type]));
    mxSetField(vars, i, "declaredType", textOrEmpty(get_attribute(v->typeSpec, att_declaredType)));
    mxSetField(vars, i, "start",
               start != nullptr ? mxCreateString(start) : mxCreateDoubleMatrix(0, 0, mxREAL));
  }
  *out = vars;
  return true;
}

bool buildModelData(const FmuReading& reading, mxArray** out, std::string& error) {
  ModelDescription* md = reading.description->record();
  std::vector<const char*> fields;
  for (const FieldOf& f : modelDataTexts) fields.push_back(f.field);
  for (const FieldOf& f : modelDataNumbers) fields.push_back(f.field);
  fields.push_back("unzipedfmupath");
  fields.push_back("ModelDescriptionCptr");
  mxArray* data = mxCreateStructMatrix(1, 1, static_cast<int>(fields.size()), fields.data());
  for (const FieldOf& f : modelDataTexts)
    mxSetField(data, 0, f.field, textOrEmpty(get_attribute(md->root, f.code)));
  for (const FieldOf& f : modelDataNumbers) {
    mxArray* value = nullptr;
    if (!number(md->root, f, &value, error)) return false;
    mxSetField(data, 0, f.field, value);
  }
  mxSetField(data, 0, "unzipedfmupath", mxCreateString(reading.folder.c_str()));
  mxSetField(data, 0, "ModelDescriptionCptr", mxCreateDoubleScalar(model_description_to_cptr(md)));
  *out = data;
  return true;
}

bool buildExperiment(ModelDescription* md, mxArray** out, std::string& error) {
  std::vector<const char*> fields;
  for (const FieldOf& f : experimentNumbers) fields.push_back(f.field);
  mxArray* experiment = mxCreateStructMatrix(1, 1, static_cast<int>(fields.size()), fields.data());
  for (const FieldOf& f : experimentNumbers) {
    mxArray* value = nullptr;
    if (!number(md->defaultExperiment, f, &value, error)) return false;
    mxSetField(experiment, 0, f.field, value);
  }
  *out = experiment;
  return true;
}

// Reads the FMU and fills the three results; false with `error` set, and
// nothing left behind, when it fails.
bool run(const std::string& path, mxArray* results[3], std::string& error) {
  FmuReading reading;
  if (!read_fmu(path, reading, error)) return false;
  ModelDescription* md = reading.description->record();
  set_name_tables(md);
  if (!buildVariables(md, &results[0], error) || !buildModelData(reading, &results[1], error) ||
      !buildExperiment(md, &results[2], error)) {
    std::error_code ec;
    std::filesystem::remove_all(reading.folder, ec);
    return false;
  }
  register_model_description(md);
  liveFmus().push_back({std::move(reading.description), std::move(reading.folder)});
  return true;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static char message[4096 + 512];
  if (nrhs != 1 || !mxIsChar(prhs[0])) mexErrMsgTxt("the argument must be the path of an FMU file");
  // On every call: the interpreter may keep this file loaded across a
  // clear, and then its statics, but its next clear needs the hook again.
  mexAtExit(releaseAll);
  // The first reading of a session clears what killed sessions left.
  static bool swept = false;
  if (!swept) {
    swept = true;
    remove_folders_of_ended_sessions();
  }

  char* path = mxArrayToString(prhs[0]);
  if (path == nullptr) mexErrMsgTxt("the argument must be the path of an FMU file");
  mxArray* results[3] = {nullptr, nullptr, nullptr};
  bool ok = false;
  {
    std::string error;
    try {
      ok = run(path, results, error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!ok)
      std::snprintf(message, sizeof message, "cannot read the FMU \"%s\": %s", path, error.c_str());
  }
  mxFree(path);
  if (!ok) mexErrMsgIdAndTxt("QORV:morvelt:UnreadableFMU", "%s", message);

  const int returned = nlhs < 1 ? 1 : (nlhs < 3 ? nlhs : 3);
  for (int i = 0; i < 3; ++i) {
    if (i < returned) {
      plhs[i] = results[i];
    } else {
      mxDestroyArray(results[i]);
    }
  }
}
