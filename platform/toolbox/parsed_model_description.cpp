#include "parsed_model_description.h"

ParsedModelDescription::ParsedModelDescription() {
  record_.elementNames = standardElementNames;
  record_.attributeNames = standardAttributeNames;
  record_.enumValueNames = standardEnumValueNames;
}

ParsedModelDescription::~ParsedModelDescription() { unregister_model_description(&record_); }

XmlElement* ParsedModelDescription::addElement(
    int code, const std::vector<std::pair<int, std::string>>& attributes) {
  std::vector<const char*>& pairs = attributes_.emplace_back();
  for (const auto& [attribute, value] : attributes) {
    pairs.push_back(record_.attributeNames[attribute]);  // the table entry itself is the key
    pairs.push_back(texts_.emplace_back(value).c_str());
  }
  return &elements_.emplace_back(
      XmlElement{code, pairs.data(), static_cast<int>(pairs.size()), nullptr});
}

void ParsedModelDescription::finish(bool hasTypeDefinitions, bool hasModelVariables) {
  types_.push_back(nullptr);
  variables_.push_back(nullptr);
  record_.typeDefinitions = hasTypeDefinitions ? types_.data() : nullptr;
  record_.modelVariables = hasModelVariables ? variables_.data() : nullptr;
}
