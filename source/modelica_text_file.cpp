// ModelicaInternal_readTextLine: one line of a text file, continuing on the
// cached stream when the lines are read in order.
#include <cerrno>
#include <climits>
#include <cstring>

#include "messages.h"
#include "modelica_internal.h"
#include "modelica_line_cache.h"

namespace {

constexpr std::size_t shortLine = 200;  // longer lines are read a second time

[[noreturn]] void readError(std::FILE *stream, int line, const char *path, const char *reason) {
  std::fclose(stream);
  modelFormatError("Error when reading line %i from file\n\"%s\":\n%s", line, path, reason);
}

// Passes over count lines; false at the end of the file.
bool skipLines(std::FILE *stream, int count) {
  for (int c; count > 0; --count) {
    while ((c = std::fgetc(stream)) != '\n')
      if (c == EOF) return false;
  }
  return true;
}

std::FILE *openAtLine(const char *path, int line) {
  int skip = 0;
  std::FILE *stream = takeCachedTextStream(path, line, &skip);
  if (!stream) {
    stream = std::fopen(path, "r");
    if (!stream)
      modelFormatError("Not possible to open file \"%s\" for reading:\n%s\n", path, std::strerror(errno));
    skip = line - 1;
  }
  if (!skipLines(stream, skip) && std::ferror(stream))
    readError(stream, line, path, std::strerror(errno));
  return stream;
}

}  // namespace

TextLineResult ModelicaInternal_readTextLine(const char *path, int line) {
  if (line < 1)
    modelFormatError("Error when reading line %i from file\n\"%s\":\nLine numbers start at 1", line, path);
  std::FILE *stream = openAtLine(path, line);

  const long start = std::ftell(stream);
  if (start < 0) readError(stream, line, path, std::strerror(errno));
  char head[shortLine];
  std::size_t count = 0;  // characters before the newline
  int c, last = 0;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') {
    if (count < shortLine) head[count] = static_cast<char>(c);
    ++count;
    last = c;
  }
  if (std::ferror(stream)) readError(stream, line, path, std::strerror(errno));
  if (c == EOF && count == 0) {
    std::fclose(stream);
    return {"", 1};
  }
  // A CR before the newline belongs to the line end, as it does when a
  // Windows build reads the file in text mode.
  const std::size_t length = (c == '\n' && last == '\r') ? count - 1 : count;

  char *text = length <= UINT_MAX ? SimpleStringTryNew(static_cast<unsigned>(length)) : nullptr;
  if (!text) readError(stream, line, path, "Not enough storage");
  if (length <= shortLine) {
    std::memcpy(text, head, length);
  } else {
    if (std::fseek(stream, start, SEEK_SET) != 0 || std::fread(text, 1, length, stream) != length)
      readError(stream, line, path, std::strerror(errno));
    if (c == '\n' && !skipLines(stream, 1)) readError(stream, line, path, std::strerror(errno));
  }
  text[length] = '\0';
  cacheTextStream(stream, path, line);
  return {text, 0};
}
