// Reading the parts of modelDescription.xml a host needs, with expat.
#include <expat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fmi_host.h"

namespace fmihost {
namespace {

const char* attribute(const XML_Char** attributes, const char* name) {
  for (size_t i = 0; attributes[i]; i += 2)
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  return nullptr;
}

std::string text(const char* value) { return value ? value : ""; }

size_t count(const char* value) { return value ? std::strtoul(value, nullptr, 10) : 0; }

struct Reader {
  ModelDescription& description;
  bool inVariable = false;
};

void onStart(void* data, const XML_Char* element, const XML_Char** attributes) {
  Reader& reader = *static_cast<Reader*>(data);
  ModelDescription& d = reader.description;
  if (std::strcmp(element, "fmiModelDescription") == 0) {
    d.modelName = text(attribute(attributes, "modelName"));
    d.modelIdentifier = text(attribute(attributes, "modelIdentifier"));
    d.guid = text(attribute(attributes, "guid"));
    d.numberOfContinuousStates = count(attribute(attributes, "numberOfContinuousStates"));
    d.numberOfEventIndicators = count(attribute(attributes, "numberOfEventIndicators"));
  } else if (std::strcmp(element, "DefaultExperiment") == 0) {
    if (const char* stop = attribute(attributes, "stopTime")) d.defaultStopTime = std::strtod(stop, nullptr);
    if (const char* tol = attribute(attributes, "tolerance")) d.defaultTolerance = std::strtod(tol, nullptr);
  } else if (std::strcmp(element, "ScalarVariable") == 0) {
    ScalarVariable v;
    v.name = text(attribute(attributes, "name"));
    if (const char* vr = attribute(attributes, "valueReference"))
      v.valueReference = static_cast<fmiValueReference>(std::strtoul(vr, nullptr, 10));
    v.causality = text(attribute(attributes, "causality"));
    v.variability = text(attribute(attributes, "variability"));
    v.description = text(attribute(attributes, "description"));
    d.variables.push_back(std::move(v));
    reader.inVariable = true;
  } else if (reader.inVariable && !d.variables.empty() && d.variables.back().type.empty()) {
    // The first child of a ScalarVariable is its type element.
    d.variables.back().type = element;
    d.variables.back().start = text(attribute(attributes, "start"));
    d.variables.back().min = text(attribute(attributes, "min"));
    d.variables.back().max = text(attribute(attributes, "max"));
    d.variables.back().unit = text(attribute(attributes, "unit"));
  }
}

void onEnd(void* data, const XML_Char* element) {
  if (std::strcmp(element, "ScalarVariable") == 0) static_cast<Reader*>(data)->inVariable = false;
}

}  // namespace

const ScalarVariable* ModelDescription::find(const std::string& name) const {
  for (const ScalarVariable& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

bool readModelDescription(const std::string& xmlPath, ModelDescription& description,
                          std::string& error) {
  std::ifstream in(xmlPath, std::ios::binary);
  if (!in) {
    error = "cannot read " + xmlPath;
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  const std::string xml = content.str();

  description = {};
  Reader reader{description};
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, onStart, onEnd);
  bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_ERROR;
  if (!ok)
    error = xmlPath + ":" + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
            XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (ok && description.modelIdentifier.empty()) {
    error = xmlPath + ": no modelIdentifier";
    ok = false;
  }
  return ok;
}

}  // namespace fmihost
