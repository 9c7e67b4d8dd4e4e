// libFuzzer harness: the toolbox's reader on an input taken as an FMU
// archive. Besides what the sanitizers report, it stops when a refused
// archive leaves anything in the temporary directory, or when an accepted
// one was not unzipped into a folder there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fmu_reader.h"
#include "harness_check.h"

namespace fs = std::filesystem;

namespace {

// This process's scratch: the input file beside the folder that the reader
// unzips into (TMPDIR).
struct Scratch {
  fs::path root, input, work;
  Scratch() {
    root = fs::temp_directory_path() / ("fuzz_fmu_archive_" + std::to_string(getpid()));
    input = root / "input.fmu";
    work = root / "work";
    fs::create_directories(work);
    setenv("TMPDIR", work.c_str(), 1);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch scratch;
  {
    std::ofstream out(scratch.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  FmuReading reading;
  std::string error;
  if (read_fmu(scratch.input.string(), reading, error)) {
    check(reading.description != nullptr, "an accepted archive without a description");
    check(reading.folder.parent_path() == scratch.work, "unzipped outside the temporary directory");
    fs::remove_all(reading.folder);
  } else {
    check(!error.empty(), "a refusal without a reason");
  }
  check(fs::is_empty(scratch.work), "something left in the temporary directory");
  return 0;
}
