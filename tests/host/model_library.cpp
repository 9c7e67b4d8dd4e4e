// Loading a model library and binding its 24 prefixed FMI functions.
#include <dlfcn.h>

#include "fmi_host.h"

namespace fmihost {

ModelLibrary::~ModelLibrary() { unload(); }

void ModelLibrary::unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  fmi_ = {};
}

bool ModelLibrary::load(const std::string& path, const std::string& identifier) {
  unload();
  missing_.clear();
  error_.clear();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "cannot load " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  auto bind = [&](auto& slot, const char* name) {
    std::string symbol = identifier + "_" + name;
    void* address = dlsym(handle_, symbol.c_str());
    if (!address) missing_.push_back(name);
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
  };
#define FMI_HOST_BIND(name) bind(fmi_.name, #name);
  FMI_ME_FUNCTIONS(FMI_HOST_BIND)
#undef FMI_HOST_BIND
  if (missing_.empty()) return true;
  error_ = "missing function";
  for (const std::string& name : missing_) error_ += " " + identifier + "_" + name;
  unload();
  return false;
}

}  // namespace fmihost
