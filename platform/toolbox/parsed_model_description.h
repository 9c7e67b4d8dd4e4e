// A model description parsed into the record the S-function reads, with
// the storage behind it. The record lives exactly as long as this object.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model_description.h"

class ParsedModelDescription {
 public:
  ParsedModelDescription();
  ~ParsedModelDescription();  // unregisters the record
  ParsedModelDescription(const ParsedModelDescription&) = delete;
  ParsedModelDescription& operator=(const ParsedModelDescription&) = delete;

  ModelDescription* record() { return &record_; }

  // Building, for the parser.
  XmlElement* addElement(int code, const std::vector<std::pair<int, std::string>>& attributes);
  void addType(XmlElement* type) { types_.push_back(type); }
  void addVariable(XmlElement* variable) { variables_.push_back(variable); }
  // Ends the lists; without the given section the record's slot stays null.
  void finish(bool hasTypeDefinitions, bool hasModelVariables);

 private:
  ModelDescription record_{};
  std::deque<XmlElement> elements_;
  std::deque<std::vector<const char*>> attributes_;
  std::deque<std::string> texts_;
  std::vector<XmlElement*> types_;
  std::vector<XmlElement*> variables_;
};

// Larger descriptions are refused rather than read into memory.
constexpr std::size_t maxModelDescriptionBytes = std::size_t{64} << 20;

// Parses the text of a modelDescription.xml. Null with `error` set when the
// text is not well-formed XML, holds a document type declaration (entity
// expansion is refused outright), or lacks what the S-function relies on:
// an fmiModelDescription root and a type element in every ScalarVariable
// and Type.
std::unique_ptr<ParsedModelDescription> parse_model_description(const std::string& xml,
                                                                std::string& error);
