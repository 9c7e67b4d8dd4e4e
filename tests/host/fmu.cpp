// Opening an FMU (archive or folder) and one instance of its model.
#include <cstdlib>
#include <filesystem>

#include "fmi_host.h"

namespace fmihost {
namespace {

std::string makeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fmi_host_XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

const char* platformFolder() { return sizeof(void*) == 8 ? "linux64" : "linux32"; }

}  // namespace

Fmu::~Fmu() {
  library_.unload();
  if (!temporaryFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporaryFolder_, ignored);
  }
}

bool Fmu::open(const std::string& path, const std::string& identifier) {
  error_.clear();
  library_.unload();
  std::error_code fsError;
  if (!temporaryFolder_.empty()) std::filesystem::remove_all(temporaryFolder_, fsError);
  temporaryFolder_.clear();
  if (std::filesystem::is_directory(path, fsError)) {
    folder_ = path;
  } else {
    temporaryFolder_ = makeTemporaryFolder();
    if (temporaryFolder_.empty()) {
      error_ = "cannot create a temporary folder";
      return false;
    }
    if (!unzipArchive(path, temporaryFolder_, error_)) return false;
    folder_ = temporaryFolder_;
  }
  if (!readModelDescription(folder_ + "/modelDescription.xml", description_, error_))
    return false;
  const std::string id = identifier.empty() ? description_.modelIdentifier : identifier;
  const std::string so = folder_ + "/binaries/" + platformFolder() + "/" + id + ".so";
  if (!library_.load(so, id)) {
    error_ = library_.error();
    return false;
  }
  return true;
}

Instance::Instance(const FmiFunctions& fmi, const std::string& name, const std::string& guid,
                   bool loggingOn)
    : fmi_(fmi) {
  component_ = fmi_.fmiInstantiateModel(name.c_str(), guid.c_str(), callbacks(),
                                        loggingOn ? fmiTrue : fmiFalse);
}

Instance::~Instance() { free(); }

void Instance::free() {
  if (component_) fmi_.fmiFreeModelInstance(component_);
  component_ = nullptr;
}

}  // namespace fmihost
