// Stands in for the FMI layer's logger bridge in runtime unit tests: every
// line forwarded by the runtime is kept, pieces are joined as the bridge does.
#pragma once

#include <string>
#include <vector>

namespace captured {
std::vector<std::string> &lines();  // finished lines, in order
std::string &pending();             // pieces waiting for the next line
void clear();
std::string joined();  // every line, each followed by "\n"
}  // namespace captured
