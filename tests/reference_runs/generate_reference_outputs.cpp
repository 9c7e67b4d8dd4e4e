// Writes each model folder's reference_output.csv from a fresh replay of its run.
// Run by hand from the source tree, after checking the new values: build/tests/reference_runs/generate_reference_outputs build/fmu .
#include <cstdio>
#include <fstream>
#include <string>

#include "reference_run.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder of the packed FMUs> <source tree>\n", argv[0]);
    return 2;
  }
  for (const reference::ReferenceRun& run : reference::referenceRuns()) {
    reference::Table table;
    std::string error;
    if (!reference::replay(run, argv[1], table, error)) {
      std::fprintf(stderr, "%s: %s\n", run.identifier, error.c_str());
      return 1;
    }
    const std::string path = std::string(argv[2]) + "/" + run.folder + "/reference_output.csv";
    std::ofstream(path, std::ios::binary) << reference::toCsv(table);
    std::printf("%s: %zu rows to %s\n", run.identifier, table.rows.size(), path.c_str());
  }
  return 0;
}
