// modelDescription.xml into the record the S-function reads. Only the parts
// the block uses are kept: the root's attributes, DefaultExperiment, the
// Type definitions and the ScalarVariables, each with its type element.
#include <expat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "parsed_model_description.h"

namespace {

int codeOf(const char* name, const char* const* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(name, table[i]) == 0) return i;
  }
  return -1;
}

bool isTypeChildOfVariable(int code) { return code >= elm_Real && code <= elm_Enumeration; }
bool isTypeChildOfType(int code) { return code >= elm_RealType && code <= elm_EnumerationType; }

class Parser {
 public:
  Parser(ParsedModelDescription& out, XML_Parser xml) : out_(out), xml_(xml) {}

  static void XMLCALL start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Parser*>(self)->startElement(name, attributes);
  }
  static void XMLCALL end(void* self, const XML_Char*) { static_cast<Parser*>(self)->endElement(); }
  static void XMLCALL doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Parser*>(self)->fail("a document type declaration is not accepted");
  }

  void fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    XML_StopParser(xml_, XML_FALSE);
  }
  const std::string& error() const { return error_; }
  bool sawRoot() const { return root_ != nullptr; }
  bool sawTypeDefinitions() const { return sawTypeDefinitions_; }
  bool sawModelVariables() const { return sawModelVariables_; }

 private:
  struct Open {
    int code;             // -1 for elements the block does not read
    XmlElement* element;  // the kept element, or null
  };

  XmlElement* keep(int code, const XML_Char** attributes) {
    std::vector<std::pair<int, std::string>> kept;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      int attribute = codeOf(attributes[i], standardAttributeNames, attributeCount);
      if (attribute >= 0) kept.emplace_back(attribute, attributes[i + 1]);
    }
    return out_.addElement(code, kept);
  }

  void startElement(const char* name, const XML_Char** attributes) {
    if (!error_.empty()) return;
    const int code = codeOf(name, standardElementNames, elementCount);
    const size_t depth = open_.size();
    const int parent = depth == 0 ? -1 : open_.back().code;
    XmlElement* element = nullptr;
    if (depth == 0) {
      if (code != elm_fmiModelDescription)
        return fail("the root element is not fmiModelDescription");
      element = root_ = keep(code, attributes);
      out_.record()->root = root_;
    } else if (depth == 1 && code == elm_DefaultExperiment) {
      element = keep(code, attributes);
      out_.record()->defaultExperiment = element;
    } else if (depth == 1 && code == elm_TypeDefinitions) {
      sawTypeDefinitions_ = true;
    } else if (depth == 1 && code == elm_ModelVariables) {
      sawModelVariables_ = true;
    } else if (depth == 2 && parent == elm_TypeDefinitions && code == elm_Type) {
      element = keep(code, attributes);
      out_.addType(element);
    } else if (depth == 2 && parent == elm_ModelVariables && code == elm_ScalarVariable) {
      element = keep(code, attributes);
      out_.addVariable(element);
    } else if (depth == 3 && ((parent == elm_Type && isTypeChildOfType(code)) ||
                              (parent == elm_ScalarVariable && isTypeChildOfVariable(code)))) {
      XmlElement* owner = open_.back().element;
      if (owner->typeSpec != nullptr) return fail(std::string(name) + " is a second type element");
      element = owner->typeSpec = keep(code, attributes);
    }
    open_.push_back({element == nullptr && depth != 1 ? -1 : code, element});
  }

  void endElement() {
    if (!error_.empty() || open_.empty()) return;
    const Open closed = open_.back();
    open_.pop_back();
    if (closed.element != nullptr && closed.element->typeSpec == nullptr &&
        (closed.code == elm_ScalarVariable || closed.code == elm_Type)) {
      const char* name = get_attribute(closed.element, att_name);
      fail(std::string(closed.code == elm_Type ? "Type" : "ScalarVariable") + " \"" +
           (name == nullptr ? "" : name) + "\" has no type element");
    }
  }

  ParsedModelDescription& out_;
  XML_Parser xml_;
  std::vector<Open> open_;
  XmlElement* root_ = nullptr;
  bool sawTypeDefinitions_ = false;
  bool sawModelVariables_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<ParsedModelDescription> parse_model_description(const std::string& xml,
                                                                std::string& error) {
  if (xml.size() > maxModelDescriptionBytes) {
    error = "the model description is too large";
    return nullptr;
  }
  auto out = std::make_unique<ParsedModelDescription>();
  set_name_tables(out->record());  // the parser's own look-ups read the record's tables
  XML_Parser xml_parser = XML_ParserCreate(nullptr);
  if (xml_parser == nullptr) {
    error = "out of memory for the XML parser";
    return nullptr;
  }
  Parser parser(*out, xml_parser);
  XML_SetUserData(xml_parser, &parser);
  XML_SetElementHandler(xml_parser, Parser::start, Parser::end);
  XML_SetStartDoctypeDeclHandler(xml_parser, Parser::doctype);

  const XML_Status status =
      XML_Parse(xml_parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
  if (!parser.error().empty()) {
    error = parser.error();
  } else if (status != XML_STATUS_OK) {
    char where[64];
    std::snprintf(where, sizeof where, " (line %lu)",
                  static_cast<unsigned long>(XML_GetCurrentLineNumber(xml_parser)));
    error = std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(xml_parser)) + where;
  } else if (!parser.sawRoot()) {
    error = "no fmiModelDescription element";
  }
  const bool hasTypes = parser.sawTypeDefinitions();
  const bool hasVariables = parser.sawModelVariables();
  XML_ParserFree(xml_parser);
  if (!error.empty()) return nullptr;
  out->finish(hasTypes, hasVariables);
  return out;
}
