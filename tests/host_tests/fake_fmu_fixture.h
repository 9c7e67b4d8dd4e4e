// Helpers for tests of the host against the scripted fake model library:
// a scratch folder with a script (its call log inside), FMU folders and
// archives built around a fake library.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder for one test, holding the fake's script and call log.
class FakeScript {
 public:
  explicit FakeScript(const std::string& directives = {}) {
    std::string pattern = (fs::temp_directory_path() / "fake_fmu_XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    set(directives);
  }
  ~FakeScript() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Replaces the script; the fake reads it at its next fmiInstantiateModel.
  void set(const std::string& directives) {
    writeFile(folder_ / "script.txt", "calllog " + (folder_ / "calls.txt").string() + "\n" + directives);
    setenv("FAKE_FMU_SCRIPT", (folder_ / "script.txt").c_str(), 1);
  }

  // The lines of the call log, optionally only those of one function.
  std::vector<std::string> calls(const std::string& function = {}) const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(folder_ / "calls.txt"));
    for (std::string line; std::getline(in, line);)
      if (function.empty() || line.compare(0, function.size() + 1, function + " ") == 0 ||
          line == function)
        lines.push_back(line);
    return lines;
  }

  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

inline const char* fakeGuid = "{8c4e810f-3df3-4a00-8276-176fa3c9f000}";

inline std::string fakeDescription(const std::string& identifier, size_t states,
                                   size_t indicators) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<fmiModelDescription fmiVersion=\"1.0\" modelName=\"Fake\" modelIdentifier=\"" +
         identifier + "\" guid=\"" + fakeGuid + "\" numberOfContinuousStates=\"" +
         std::to_string(states) + "\" numberOfEventIndicators=\"" + std::to_string(indicators) +
         "\">\n"
         "  <ModelVariables>\n"
         "    <ScalarVariable name=\"x\" valueReference=\"0\" causality=\"internal\">\n"
         "      <Real start=\"0.5\"/>\n"
         "    </ScalarVariable>\n"
         "    <ScalarVariable name=\"k\" valueReference=\"7\" variability=\"parameter\">\n"
         "      <Integer start=\"3\"/>\n"
         "    </ScalarVariable>\n"
         "  </ModelVariables>\n"
         "</fmiModelDescription>\n";
}

// An unzipped FMU folder around `library`, named <identifier>.so inside.
inline fs::path makeFmuFolder(const fs::path& folder, const std::string& library,
                              const std::string& identifier, size_t states = 1,
                              size_t indicators = 0) {
  writeFile(folder / "modelDescription.xml", fakeDescription(identifier, states, indicators));
  fs::create_directories(folder / "binaries/linux64");
  fs::copy_file(library, folder / "binaries/linux64" / (identifier + ".so"),
                fs::copy_options::overwrite_existing);
  return folder;
}

// A zip archive of the given entries (name, content).
inline void writeZip(const fs::path& zipPath,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  for (const auto& [name, content] : entries) {
    if (name.back() == '/') {
      zip_dir_add(archive, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    void* copy = std::malloc(content.size() + 1);
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  }
  zip_close(archive);
}

inline std::vector<std::pair<std::string, std::string>> fmuEntries(const std::string& library,
                                                                   const std::string& identifier,
                                                                   size_t states = 1,
                                                                   size_t indicators = 0) {
  return {{"modelDescription.xml", fakeDescription(identifier, states, indicators)},
          {"binaries/linux64/" + identifier + ".so", readFile(library)}};
}
