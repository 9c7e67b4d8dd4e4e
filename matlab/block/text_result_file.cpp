#include "text_result_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int data1 = 0;
constexpr int data2 = 1;
constexpr int stringType = elm_String;
constexpr std::size_t finalTimeBlanks = 25;
constexpr std::size_t data1ColumnBlanks = 26;
constexpr std::size_t data2HeaderBlanks = 60;

// Element code of each recorded type, in file order.
constexpr int typeCodes[resultTypeCount] = {elm_Real, elm_Integer, elm_Boolean, elm_Enumeration};
constexpr std::size_t valueBytes[resultTypeCount] = {sizeof(fmiReal), sizeof(fmiInteger),
                                                     sizeof(fmiBoolean), sizeof(fmiInteger)};

int recordedType(const XmlElement* variable) {
  if (variable->typeSpec == nullptr) return -1;
  for (int t = 0; t < resultTypeCount; ++t) {
    if (variable->typeSpec->type == typeCodes[t]) return t;
  }
  return -1;
}

// printf into a string with "." as the decimal separator whatever the
// process's locale is.
void appendFormatted(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void appendFormatted(std::string& out, const char* format, ...) {
  static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  locale_t previous =
      cLocale != static_cast<locale_t>(0) ? uselocale(cLocale) : static_cast<locale_t>(0);
  char buffer[64];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (previous != static_cast<locale_t>(0)) uselocale(previous);
  if (n > 0)
    out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

void appendLine(std::string& out, const char* text) {
  if (text != nullptr) out += text;
  out += '\n';
}

// Sort order of one type's variables: value reference as an unsigned
// number, the variable without alias before its aliases, then description
// order, so the order is the same with every sort implementation.
struct SortKey {
  fmiValueReference valueReference;
  int aliasRank;
  int position;
  const XmlElement* variable;
};

bool before(const SortKey& a, const SortKey& b) {
  if (a.valueReference != b.valueReference) return a.valueReference < b.valueReference;
  if (a.aliasRank != b.aliasRank) return a.aliasRank < b.aliasRank;
  return a.position < b.position;
}

// Whether a group of one value reference holds parameters: its class starts
// as its first member's variability and is replaced by every later member's
// variability that differs and is not continuous.
bool groupInData1(const std::vector<SortKey>& keys, std::size_t first, std::size_t end) {
  int groupClass = get_variability(keys[first].variable);
  for (std::size_t k = first + 1; k < end; ++k) {
    int v = get_variability(keys[k].variable);
    if (v != groupClass && v != enu_continuous) groupClass = v;
  }
  return groupClass == enu_constant || groupClass == enu_parameter;
}

template <class T>
T* allocate(std::size_t n) {
  return static_cast<T*>(std::calloc(n > 0 ? n : 1, sizeof(T)));
}

// Sorts one type's variables and splits them into its data_1 and data_2
// parts, whole groups each. False when memory runs out.
bool buildType(TextTrajectoryWriter* w, int type, std::vector<SortKey>& keys) {
  std::sort(keys.begin(), keys.end(), before);
  const std::size_t n = keys.size();
  w->sorted[type] = allocate<const XmlElement*>(n);
  if (w->sorted[type] == nullptr) return false;
  for (std::size_t k = 0; k < n; ++k) w->sorted[type][k] = keys[k].variable;

  std::vector<int> matrixOf(n);
  for (std::size_t first = 0; first < n;) {
    std::size_t end = first + 1;
    while (end < n && keys[end].valueReference == keys[first].valueReference) ++end;
    const int m = groupInData1(keys, first, end) ? data1 : data2;
    for (std::size_t k = first; k < end; ++k) matrixOf[k] = m;
    w->matrix[m][type].variables += static_cast<int>(end - first);
    w->matrix[m][type].columns += 1;
    first = end;
  }
  for (int m : {data1, data2}) {
    ResultColumns& c = w->matrix[m][type];
    c.list = allocate<const XmlElement*>(static_cast<std::size_t>(c.variables));
    c.valueReferences = allocate<fmiValueReference>(static_cast<std::size_t>(c.columns));
    if (c.list == nullptr || c.valueReferences == nullptr) return false;
    int variable = 0;
    int column = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (matrixOf[k] != m) continue;
      const bool newGroup = k == 0 || keys[k].valueReference != keys[k - 1].valueReference;
      if (newGroup) c.valueReferences[column++] = keys[k].valueReference;
      c.list[variable++] = keys[k].variable;
    }
  }
  return true;
}

bool buildColumns(TextTrajectoryWriter* w, const ModelDescription* md) {
  std::vector<SortKey> keys[resultTypeCount];
  for (int p = 0; md->modelVariables != nullptr && md->modelVariables[p] != nullptr; ++p) {
    const XmlElement* v = md->modelVariables[p];
    if (v->typeSpec != nullptr && v->typeSpec->type == stringType) continue;
    const char* name = get_name(v);
    const char* description = get_description(md, v);
    if (name != nullptr) w->longestName = std::max(w->longestName, std::strlen(name));
    if (description != nullptr)
      w->longestDescription = std::max(w->longestDescription, std::strlen(description));
    const int type = recordedType(v);
    if (type < 0) continue;
    keys[type].push_back({get_value_reference(v), get_alias(v) == enu_noAlias ? 0 : 1, p, v});
  }
  std::size_t bufferBytes = 1;
  for (int t = 0; t < resultTypeCount; ++t) {
    w->typeCount[t] = static_cast<int>(keys[t].size());
    w->totalVariables += w->typeCount[t];
    if (!buildType(w, t, keys[t])) return false;
    for (int m : {data1, data2}) {
      w->totalColumns += w->matrix[m][t].columns;
      bufferBytes =
          std::max(bufferBytes, static_cast<std::size_t>(w->matrix[m][t].columns) * valueBytes[t]);
    }
  }
  w->valueBuffer = std::calloc(bufferBytes, 1);
  return w->valueBuffer != nullptr;
}

std::string header(const TextTrajectoryWriter* w, const ModelDescription* md) {
  std::string out = "#1\nchar Aclass(3,11)\nAtrajectory\n1.1\n\n";
  const int rows = w->totalVariables + 1;
  appendFormatted(out, "char name(%d,%d)\n", rows,
                  static_cast<int>(std::max<std::size_t>(w->longestName, 4)));
  appendLine(out, "Time");
  for (int m : {data1, data2})
    for (const ResultColumns& c : w->matrix[m])
      for (int k = 0; k < c.variables; ++k) appendLine(out, get_name(c.list[k]));
  out += '\n';

  appendFormatted(out, "char description(%d,%d)\n", rows,
                  static_cast<int>(std::max<std::size_t>(w->longestDescription, 11)));
  appendLine(out, "Time in [s]");
  for (int m : {data1, data2})
    for (const ResultColumns& c : w->matrix[m])
      for (int k = 0; k < c.variables; ++k) appendLine(out, get_description(md, c.list[k]));
  out += '\n';

  appendFormatted(out, "int dataInfo(%d,%d)\n", rows, 4);
  appendFormatted(out, "0 1 0 -1 # %s\n", "Time");
  for (int m : {data1, data2}) {
    // Column 1 is the time; each group of one value reference is the next
    // column, so an alias names the column of the variable it aliases.
    int column = 1;
    for (const ResultColumns& c : w->matrix[m]) {
      for (int k = 0; k < c.variables; ++k) {
        const XmlElement* v = c.list[k];
        if (k == 0 || get_value_reference(v) != get_value_reference(c.list[k - 1])) ++column;
        const char* name = get_name(v) != nullptr ? get_name(v) : "";
        if (get_alias(v) == enu_negatedAlias)
          appendFormatted(out, "%d -%d 0 -1 # ", m + 1, column);
        else
          appendFormatted(out, "%d %d 0 -1 # ", m + 1, column);
        appendLine(out, name);
      }
    }
  }
  out += '\n';
  return out;
}

// Records the first failure; false for the caller to return.
bool fail(TextTrajectoryWriter* w, double t, int error, const char* reason = nullptr) {
  if (w->failure.failed == 0) w->failure = {1, t, error, reason};
  return false;
}

// Reads one matrix's columns through the FMU's getters, type by type, and
// appends each value with " %.12G". False, with the failure recorded, when
// a getter fails: its buffer holds no values of this step.
bool appendValues(TextTrajectoryWriter* w, int m, std::string& out, double t) {
  const ResultSource& s = w->source;
  for (int type = 0; type < resultTypeCount; ++type) {
    const ResultColumns& c = w->matrix[m][type];
    const std::size_t n = static_cast<std::size_t>(c.columns);
    if (n == 0) continue;
    fmiStatus status = fmiOK;
    const char* getter = "fmiGetInteger failed";
    if (type == resultReal) {
      auto* values = static_cast<fmiReal*>(w->valueBuffer);
      getter = "fmiGetReal failed";
      if (s.fmiGetReal != nullptr) status = s.fmiGetReal(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k) appendFormatted(out, " %.12G", values[k]);
    } else if (type == resultBoolean) {
      auto* values = static_cast<fmiBoolean*>(w->valueBuffer);
      getter = "fmiGetBoolean failed";
      if (s.fmiGetBoolean != nullptr) status = s.fmiGetBoolean(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k)
        appendFormatted(out, " %.12G", values[k] != 0 ? 1.0 : 0.0);
    } else {
      auto* values = static_cast<fmiInteger*>(w->valueBuffer);
      if (s.fmiGetInteger != nullptr) status = s.fmiGetInteger(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k)
        appendFormatted(out, " %.12G", static_cast<double>(values[k]));
    }
    if (status > fmiWarning) return fail(w, t, 0, getter);
  }
  return true;
}

int columnsOf(const TextTrajectoryWriter* w, int m) {
  int n = 0;
  for (const ResultColumns& c : w->matrix[m]) n += c.columns;
  return n;
}

constexpr const char* changedByAnother = "the file was changed by another program";

// Waits for the file's lock: writers of the same file take turns.
bool lock(int fd) {
  int result;
  while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

constexpr std::uint64_t hashStart = 14695981039346656037ull;

// FNV-1a, continued over the bytes.
std::uint64_t hashBytes(std::uint64_t hash, const char* bytes, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    hash ^= static_cast<unsigned char>(bytes[k]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The text was written completely at endPosition: the end moves past it,
// and it is the write the next check looks for.
void advanceEnd(TextTrajectoryWriter* w, const std::string& text) {
  w->endPosition += static_cast<long>(text.size());
  w->lastWriteSize = static_cast<long>(text.size());
  w->lastWriteHash = hashBytes(hashStart, text.data(), text.size());
}

// Whether the last complete write is still in its place: a writer that
// emptied the file and wrote it up to the same size again would pass the
// size check. 1 or 0; -1 with errno set when the file cannot be read.
int lastWriteIntact(const TextTrajectoryWriter* w, int fd) {
  char buffer[4096];
  std::uint64_t hash = hashStart;
  off_t position = static_cast<off_t>(w->endPosition - w->lastWriteSize);
  std::size_t left = static_cast<std::size_t>(w->lastWriteSize);
  while (left > 0) {
    const ssize_t n = ::pread(fd, buffer, std::min(left, sizeof buffer), position);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return 0;
    hash = hashBytes(hash, buffer, static_cast<std::size_t>(n));
    position += n;
    left -= static_cast<std::size_t>(n);
  }
  return hash == w->lastWriteHash ? 1 : 0;
}

// Opens the file for one write, holding it locked against another writer of
// the same name for as long as the write runs, and makes sure it is the
// file this writer left, at the size it left it, ending with what it last
// wrote: another program that truncated, replaced or extended it would
// have its data mixed with ours. The descriptor, or -1 with the failure
// recorded.
int openChecked(TextTrajectoryWriter* w, double t) {
  const int fd = ::open(w->path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail(w, t, errno), -1;
  struct stat st {};
  if (!lock(fd) || ::fstat(fd, &st) != 0) {
    fail(w, t, errno);
    ::close(fd);
    return -1;
  }
  int intact = 0;
  if (st.st_dev == w->device && st.st_ino == w->inode && st.st_size == w->fileSize)
    intact = lastWriteIntact(w, fd);
  if (intact != 1) {
    if (intact < 0)
      fail(w, t, errno);
    else
      fail(w, t, 0, changedByAnother);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes the text at the position. A write cut short leaves part of it in
// the file: the size it then has is what the writer left.
bool writeAt(TextTrajectoryWriter* w, int fd, long position, const std::string& text, double t) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done,
                               static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      struct stat st {};
      w->fileSize = ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
      return fail(w, t, error);
    }
    done += static_cast<std::size_t>(n);
  }
  w->fileSize = std::max(w->fileSize, position + static_cast<long>(text.size()));
  return true;
}

bool closeChecked(TextTrajectoryWriter* w, int fd, double t) {
  if (::close(fd) != 0) return fail(w, t, errno);
  return true;
}

// One write: open and check, write the text at the position, close. What
// the write is for counts only when all of it went well.
bool writeOnce(TextTrajectoryWriter* w, long position, const std::string& text, double t) {
  const int fd = openChecked(w, t);
  if (fd < 0) return false;
  const bool written = writeAt(w, fd, position, text, t);
  const bool closed = closeChecked(w, fd, t);
  return written && closed;
}

// data_1 is written once the file has its header and data_1; rows before
// that would land where data_1 belongs.
bool started(const TextTrajectoryWriter* w) { return w->data2HeaderPosition > 0; }

// The data_2 row at t; the caller writes it at endPosition.
bool rowText(TextTrajectoryWriter* w, double t, std::string& row) {
  appendFormatted(row, "%.12G", t);
  if (!appendValues(w, data2, row, t)) return false;
  row += '\n';
  return true;
}

void rowWritten(TextTrajectoryWriter* w, const std::string& row, double t) {
  ++w->data2Rows;
  advanceEnd(w, row);
  w->lastRowTime = t;
}

// After the last row, or after a failure: whatever a failed write left
// behind the complete rows is cut off, and data_1's final time and the
// data_2 header are written in their reserved places, so the file holds
// exactly what its header says. Skipped when the file is no longer ours.
void finish(TextTrajectoryWriter* w, int fd, double t) {
  if (w->fileSize != w->endPosition) {
    if (::ftruncate(fd, static_cast<off_t>(w->endPosition)) != 0) {
      fail(w, t, errno);
      return;
    }
    w->fileSize = w->endPosition;
  }
  if (!started(w)) return;
  std::string text;
  appendFormatted(text, "%.12G", w->lastRowTime);
  if (!writeAt(w, fd, w->data1Row2Position, text, t)) return;
  text.clear();
  appendFormatted(text, "float data_2(%d,%d)", w->data2Rows, columnsOf(w, data2) + 1);
  writeAt(w, fd, w->data2HeaderPosition, text, t);
}

// The first failure as the block reports it, when it is new.
bool reported(const TextTrajectoryWriter* w, bool failedBefore, std::string* failure) {
  if (failedBefore || w->failure.failed == 0) return true;
  if (failure != nullptr) *failure = text_result_failure(w);
  return false;
}

}  // namespace

bool result_file_name(const char* blockName, char* name, std::size_t size) {
  // Any other character becomes '_', so that names stay apart and none
  // vanishes; a character of several UTF-8 bytes becomes one '_'.
  std::string file;
  bool inCharacter = false;
  for (const char* c = blockName != nullptr ? blockName : ""; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '_' || u == '-' || u == '.';
    const bool continuation = inCharacter && (u & 0xC0) == 0x80;
    if (!continuation) file += safe ? *c : '_';
    inCharacter = u >= 0x80;
  }
  file += "_result.txt";
  if (size == 0) return false;
  const std::size_t n = std::min(file.size(), size - 1);
  std::memcpy(name, file.data(), n);
  name[n] = '\0';
  return n == file.size();
}

int text_result_open(TextTrajectoryWriter* w, const ModelDescription* md, const char* path) {
  text_result_release(w);
  if (md == nullptr || path == nullptr) return 0;
  set_name_tables(md);
  if (!buildColumns(w, md)) {
    text_result_release(w);
    return 0;
  }
  w->path = static_cast<char*>(std::malloc(std::strlen(path) + 1));
  if (w->path == nullptr) {
    text_result_release(w);
    return 0;
  }
  std::strcpy(w->path, path);
  const std::string text = header(w, md);
  // Emptied only once locked, so that a writer of the same name that is in
  // the middle of a write finishes it first and then finds the file changed.
  const int fd = ::open(w->path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    text_result_release(w);
    return 0;
  }
  struct stat st {};
  bool written = lock(fd) && ::ftruncate(fd, 0) == 0 && ::fstat(fd, &st) == 0;
  if (written) {
    w->device = st.st_dev;
    w->inode = st.st_ino;
    written = writeAt(w, fd, 0, text, 0);
  }
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    std::remove(w->path);
    text_result_release(w);
    return 0;
  }
  advanceEnd(w, text);
  return 1;
}

bool text_result_start(TextTrajectoryWriter* w, const ResultSource& source, double t,
                       std::string* failure) {
  if (!text_result_is_open(w)) return true;
  const bool failedBefore = w->failure.failed != 0;
  w->source = source;
  if (failedBefore || started(w)) return true;
  const int columns = columnsOf(w, data1);
  // Row 2 holds the start values too, read again; its time is known only at
  // the end, and its blanks leave room for it.
  std::string text;
  appendFormatted(text, "float data_1(%d,%d)\n", 2, columns + 1);
  appendFormatted(text, "%.12G", t);
  std::string row2(finalTimeBlanks, ' ');
  if (appendValues(w, data1, text, t) && appendValues(w, data1, row2, t)) {
    text += '\n';
    const long row2Position = w->endPosition + static_cast<long>(text.size());
    row2.resize(static_cast<std::size_t>(columns + 1) * data1ColumnBlanks, ' ');
    text += row2 + "\n\n";
    const long headerPosition = w->endPosition + static_cast<long>(text.size());
    text += std::string(data2HeaderBlanks, ' ') + "\n";
    if (writeOnce(w, w->endPosition, text, t)) {
      w->data1Row2Position = row2Position;
      w->data2HeaderPosition = headerPosition;
      advanceEnd(w, text);
      w->lastRowTime = t;
    }
  }
  return reported(w, failedBefore, failure);
}

bool text_result_row(TextTrajectoryWriter* w, double t, std::string* failure) {
  if (!text_result_is_open(w) || !started(w) || w->failure.failed != 0) return true;
  std::string row;
  if (rowText(w, t, row) && writeOnce(w, w->endPosition, row, t)) rowWritten(w, row, t);
  return reported(w, false, failure);
}

bool text_result_close(TextTrajectoryWriter* w, double t, std::string* failure) {
  if (!text_result_is_open(w)) return true;
  const bool failedBefore = w->failure.failed != 0;
  std::string row;
  const bool rowReady = !failedBefore && started(w) && rowText(w, t, row);
  // A file that cannot be opened, or that another program changed, is
  // left alone; one that a failed write cut short is finished all the same.
  if (w->failure.failed == 0 || w->failure.reason != changedByAnother) {
    const int fd = openChecked(w, t);
    if (fd >= 0) {
      if (rowReady && writeAt(w, fd, w->endPosition, row, t)) rowWritten(w, row, t);
      finish(w, fd, t);
      closeChecked(w, fd, t);
    }
  }
  const bool ok = reported(w, failedBefore, failure);
  text_result_release(w);
  return ok;
}

std::string text_result_failure(const TextTrajectoryWriter* w) {
  if (w->failure.failed == 0) return "";
  std::string message = "Could not write the result file \"";
  message += w->path != nullptr ? w->path : "";
  message += "\" at t = ";
  appendFormatted(message, "%g", w->failure.time);
  message += ": ";
  message += w->failure.reason != nullptr ? w->failure.reason : std::strerror(w->failure.error);
  return message;
}

void text_result_release(TextTrajectoryWriter* w) {
  for (int t = 0; t < resultTypeCount; ++t) {
    std::free(w->sorted[t]);
    for (int m : {data1, data2}) {
      std::free(w->matrix[m][t].list);
      std::free(w->matrix[m][t].valueReferences);
    }
  }
  std::free(w->valueBuffer);
  std::free(w->path);
  *w = TextTrajectoryWriter{};
}
