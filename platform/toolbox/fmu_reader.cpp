#include "fmu_reader.h"

#include <system_error>

#include "fmu_archive.h"
#include "working_folders.h"

namespace fs = std::filesystem;

namespace {

// The identifier names the library file and prefixes its exports, so it
// must be a C identifier; anything else could lead a path out of the folder.
bool isCIdentifier(const char* text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text == nullptr || !letter(text[0])) return false;
  for (const char* p = text + 1; *p != '\0'; ++p) {
    if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
  }
  return true;
}

bool readDescription(const std::string& fmuPath, const fs::path& folder,
                     std::unique_ptr<ParsedModelDescription>& description, std::string& error) {
  if (!extract_fmu(fmuPath, folder, error)) return false;
  const fs::path file = folder / "modelDescription.xml";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "the archive holds no modelDescription.xml";
    return false;
  }
  std::string xml;
  if (!read_text_file(file, maxModelDescriptionBytes, xml, error)) return false;
  description = parse_model_description(xml, error);
  if (!description) {
    error = "modelDescription.xml: " + error;
    return false;
  }
  set_name_tables(description->record());
  const XmlElement* root = description->record()->root;
  if (!isCIdentifier(get_attribute(root, att_modelIdentifier))) {
    error = "modelDescription.xml: modelIdentifier is missing or not a C identifier";
    return false;
  }
  if (get_attribute(root, att_guid) == nullptr) {
    error = "modelDescription.xml: guid is missing";
    return false;
  }
  return true;
}

}  // namespace

bool read_fmu(const std::string& fmuPath, FmuReading& out, std::string& error) {
  fs::path folder = make_working_folder(error);
  if (folder.empty()) return false;
  std::unique_ptr<ParsedModelDescription> description;
  bool ok = false;
  try {
    ok = readDescription(fmuPath, folder, description, error);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    throw;
  }
  if (!ok) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    return false;
  }
  out.folder = std::move(folder);
  out.description = std::move(description);
  return true;
}
