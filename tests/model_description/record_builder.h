// Builds model-description records by hand, element by element, so that a
// test can shape exactly the case it needs (a copied key, a missing type ...).
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model_description.h"

class RecordBuilder {
 public:
  struct Attribute {
    int code;
    const char* value;  // null: the attribute is present with a null value
  };

  RecordBuilder() {
    record_.elementNames = standardElementNames;
    record_.attributeNames = standardAttributeNames;
    record_.enumValueNames = standardEnumValueNames;
  }

  ModelDescription* record() { return &record_; }

  XmlElement* element(int type, std::initializer_list<Attribute> attributes,
                      XmlElement* typeSpec = nullptr) {
    std::vector<const char*>& pairs = pairs_.emplace_back();
    for (const Attribute& a : attributes) {
      pairs.push_back(record_.attributeNames[a.code]);
      pairs.push_back(a.value == nullptr ? nullptr : texts_.emplace_back(a.value).c_str());
    }
    return &elements_.emplace_back(
        XmlElement{type, pairs.data(), static_cast<int>(pairs.size()), typeSpec});
  }

  // An element whose only key is a copy of the name's text, not the entry.
  XmlElement* elementWithCopiedKey(int code, const char* value) {
    const char* key = texts_.emplace_back(record_.attributeNames[code]).c_str();
    std::vector<const char*>& pairs = pairs_.emplace_back();
    pairs = {key, texts_.emplace_back(value).c_str()};
    return &elements_.emplace_back(XmlElement{elm_ScalarVariable, pairs.data(), 2, nullptr});
  }

  void addType(XmlElement* type) { push(types_, type, &record_.typeDefinitions); }
  void addVariable(XmlElement* variable) { push(variables_, variable, &record_.modelVariables); }

 private:
  static void push(std::vector<XmlElement*>& list, XmlElement* e, XmlElement*** slot) {
    if (!list.empty()) list.pop_back();
    list.push_back(e);
    list.push_back(nullptr);
    *slot = list.data();
  }

  ModelDescription record_{};
  std::deque<XmlElement> elements_;
  std::deque<std::vector<const char*>> pairs_;
  std::deque<std::string> texts_;
  std::vector<XmlElement*> types_;
  std::vector<XmlElement*> variables_;
};
