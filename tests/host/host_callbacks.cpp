// The host's logger and memory callbacks, with process-wide records that
// tests inspect: every logger call, and every block handed out.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "fmi_host.h"

namespace fmihost {
namespace {

std::vector<LogRecord> records;

std::unordered_set<void*> liveSet;
size_t callCount = 0;
size_t failAt = 0;
size_t badFrees = 0;

std::string formatMessage(const char* format, va_list args) {
  va_list probe;
  va_copy(probe, args);
  int length = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (length < 0) return "<unformattable message>";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The model's format is applied as a printf format, as FMI 1.0 defines it.
__attribute__((format(printf, 5, 6))) void logger(fmiComponent, fmiString instanceName,
                                                  fmiStatus status, fmiString category,
                                                  fmiString message, ...) {
  LogRecord record{instanceName ? instanceName : "", status, category ? category : "", ""};
  if (message) {
    va_list args;
    va_start(args, message);
    record.message = formatMessage(message, args);
    va_end(args);
  }
  records.push_back(std::move(record));
}

void* allocateMemory(size_t nobj, size_t size) {
  if (++callCount == failAt) {
    failAt = 0;
    return nullptr;
  }
  // FMI 1.0 asks for calloc semantics; a zero-sized request still gets a block.
  void* block = std::calloc(nobj ? nobj : 1, size ? size : 1);
  if (block) liveSet.insert(block);
  return block;
}

void freeMemory(void* block) {
  if (!block) return;
  if (liveSet.erase(block) == 0) {
    ++badFrees;  // never ours, or freed twice: counting beats crashing here
    return;
  }
  std::free(block);
}

}  // namespace

fmiCallbackFunctions callbacks() { return {logger, allocateMemory, freeMemory}; }

const std::vector<LogRecord>& logRecords() { return records; }
void clearLog() { records.clear(); }

bool logContains(const std::string& text) {
  for (const LogRecord& r : records)
    if (r.message.find(text) != std::string::npos) return true;
  return false;
}

void failAllocation(size_t n) {
  failAt = n;
  callCount = 0;
}
size_t allocationCalls() { return callCount; }
size_t liveBlocks() { return liveSet.size(); }
size_t foreignFrees() { return badFrees; }

const char* statusName(fmiStatus status) {
  switch (status) {
    case fmiOK: return "fmiOK";
    case fmiWarning: return "fmiWarning";
    case fmiDiscard: return "fmiDiscard";
    case fmiError: return "fmiError";
    case fmiFatal: return "fmiFatal";
  }
  return "fmiStatus?";
}

}  // namespace fmihost
