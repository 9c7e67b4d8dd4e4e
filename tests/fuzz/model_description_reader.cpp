// libFuzzer harness: the toolbox's description parser on an input taken as
// the text of a modelDescription.xml, then every accessor the S-function
// uses on each variable and type of an accepted record. Besides what the
// sanitizers report, it stops on a refusal without a reason, and when the
// record, registered as the toolbox does, is not found through its address
// while it lives or still is after it is gone.
#include <cstdint>
#include <cstring>
#include <string>

#include "harness_check.h"
#include "parsed_model_description.h"

namespace {

volatile size_t sink;

void touch(const char *text) {
  if (text) sink = sink + std::strlen(text);
}

void readAll(const ModelDescription *md, const XmlElement *element) {
  for (int code = 0; code < attributeCount; ++code) {
    int status = 0;
    touch(get_attribute(element, code));
    sink = sink + get_attribute_unsigned(element, code, &status) + static_cast<size_t>(status);
    sink = sink + static_cast<size_t>(get_attribute_enum(element, code, &status));
    if (element->typeSpec) touch(get_type_attribute(md, element->typeSpec, code));
  }
  touch(get_name(element));
  touch(get_description(md, element));
  sink = sink + get_value_reference(element) + static_cast<size_t>(get_variability(element)) +
         static_cast<size_t>(get_alias(element));
  if (element->typeSpec) {
    const XmlElement *declared = find_type(md, get_attribute(element->typeSpec, att_declaredType));
    if (declared) touch(get_name(declared));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string xml(reinterpret_cast<const char *>(data), size);
  std::string error;
  std::unique_ptr<ParsedModelDescription> parsed = parse_model_description(xml, error);
  if (!parsed) {
    check(!error.empty(), "a refusal without a reason");
    return 0;
  }
  const ModelDescription *md = parsed->record();
  register_model_description(md);
  const double cptr = model_description_to_cptr(md);
  check(model_description_from_cptr(cptr) == md, "a live record not found through its address");
  set_name_tables(md);
  readAll(md, md->root);
  for (XmlElement **type = md->typeDefinitions; type && *type; ++type) readAll(md, *type);
  for (XmlElement **variable = md->modelVariables; variable && *variable; ++variable) readAll(md, *variable);
  parsed.reset();
  check(model_description_from_cptr(cptr) == nullptr, "a record found after it is gone");
  return 0;
}
