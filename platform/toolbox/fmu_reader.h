// Reading an FMU for the toolbox: unzip into a working folder of its own,
// parse the model description, check what the front end relies on.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "parsed_model_description.h"

struct FmuReading {
  std::filesystem::path folder;  // where the FMU was unzipped
  std::unique_ptr<ParsedModelDescription> description;
};

// On failure nothing is left behind (the working folder is removed) and
// `error` says why, without the file's name.
bool read_fmu(const std::string& fmuPath, FmuReading& out, std::string& error);
