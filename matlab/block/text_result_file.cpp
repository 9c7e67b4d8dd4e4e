#include "text_result_file.h"

#include <locale.h>

#include <algorithm>
#include <cstdarg>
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

// Reads one matrix's columns through the FMU's getters, type by type, and
// appends each value with " %.12G". A failed get leaves the buffer as it
// was, and that is what is written.
void appendValues(TextTrajectoryWriter* w, int m, std::string& out) {
  const ResultSource& s = w->source;
  for (int t = 0; t < resultTypeCount; ++t) {
    const ResultColumns& c = w->matrix[m][t];
    const std::size_t n = static_cast<std::size_t>(c.columns);
    if (n == 0) continue;
    if (t == resultReal) {
      auto* values = static_cast<fmiReal*>(w->valueBuffer);
      if (s.fmiGetReal != nullptr) s.fmiGetReal(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k) appendFormatted(out, " %.12G", values[k]);
    } else if (t == resultBoolean) {
      auto* values = static_cast<fmiBoolean*>(w->valueBuffer);
      if (s.fmiGetBoolean != nullptr) s.fmiGetBoolean(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k)
        appendFormatted(out, " %.12G", values[k] != 0 ? 1.0 : 0.0);
    } else {
      auto* values = static_cast<fmiInteger*>(w->valueBuffer);
      if (s.fmiGetInteger != nullptr) s.fmiGetInteger(s.comp, c.valueReferences, n, values);
      for (std::size_t k = 0; k < n; ++k)
        appendFormatted(out, " %.12G", static_cast<double>(values[k]));
    }
  }
}

int columnsOf(const TextTrajectoryWriter* w, int m) {
  int n = 0;
  for (const ResultColumns& c : w->matrix[m]) n += c.columns;
  return n;
}

bool reopenAt(TextTrajectoryWriter* w, long position) {
  w->file = std::fopen(w->path, "r+");
  if (w->file == nullptr) return false;
  if (std::fseek(w->file, position, SEEK_SET) != 0) {
    std::fclose(w->file);
    w->file = nullptr;
    return false;
  }
  return true;
}

void put(TextTrajectoryWriter* w, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), w->file);
}

void closeFile(TextTrajectoryWriter* w) {
  std::fclose(w->file);
  w->file = nullptr;
}

// data_1 is written once the file has its header and data_1; rows before
// that would land where data_1 belongs.
bool started(const TextTrajectoryWriter* w) { return w->data2HeaderPosition > 0; }

void appendRow(TextTrajectoryWriter* w, double t) {
  std::string row;
  appendFormatted(row, "%.12G", t);
  appendValues(w, data2, row);
  row += '\n';
  ++w->data2Rows;
  put(w, row);
  w->endPosition = std::ftell(w->file);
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
  w->file = std::fopen(w->path, "w");
  if (w->file == nullptr) {
    text_result_release(w);
    return 0;
  }
  put(w, text);
  const bool flushed = std::fflush(w->file) == 0;
  w->endPosition = std::ftell(w->file);
  const bool written =
      flushed && std::ferror(w->file) == 0 && w->endPosition == static_cast<long>(text.size());
  const bool closed = std::fclose(w->file) == 0;
  w->file = nullptr;
  if (!written || !closed) {
    std::remove(w->path);
    text_result_release(w);
    return 0;
  }
  return 1;
}

void text_result_start(TextTrajectoryWriter* w, const ResultSource& source, double t) {
  if (!text_result_is_open(w)) return;
  w->source = source;
  if (!reopenAt(w, w->endPosition)) return;
  const int columns = columnsOf(w, data1);
  std::string text;
  appendFormatted(text, "float data_1(%d,%d)\n", 2, columns + 1);
  appendFormatted(text, "%.12G", t);
  appendValues(w, data1, text);
  text += '\n';
  put(w, text);
  w->data1Row2Position = std::ftell(w->file);
  put(w, std::string(static_cast<std::size_t>(columns + 1) * data1ColumnBlanks, ' ') + "\n\n");
  w->data2HeaderPosition = std::ftell(w->file);
  put(w, std::string(data2HeaderBlanks, ' ') + "\n");
  w->endPosition = std::ftell(w->file);
  closeFile(w);

  // Row 2 holds the start values too; its time is known only at the end.
  if (!reopenAt(w, w->data1Row2Position)) return;
  std::string row2(finalTimeBlanks, ' ');
  appendValues(w, data1, row2);
  put(w, row2);
  closeFile(w);
}

void text_result_row(TextTrajectoryWriter* w, double t) {
  if (!text_result_is_open(w) || !started(w) || !reopenAt(w, w->endPosition)) return;
  appendRow(w, t);
  closeFile(w);
}

void text_result_close(TextTrajectoryWriter* w, double t) {
  if (text_result_is_open(w) && started(w) && reopenAt(w, w->endPosition)) {
    appendRow(w, t);
    std::string text;
    appendFormatted(text, "%.12G", t);
    if (std::fseek(w->file, w->data1Row2Position, SEEK_SET) == 0) put(w, text);
    text.clear();
    appendFormatted(text, "float data_2(%d,%d)", w->data2Rows, columnsOf(w, data2) + 1);
    if (std::fseek(w->file, w->data2HeaderPosition, SEEK_SET) == 0) put(w, text);
    closeFile(w);
  }
  text_result_release(w);
}

void text_result_release(TextTrajectoryWriter* w) {
  if (w->file != nullptr) std::fclose(w->file);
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
