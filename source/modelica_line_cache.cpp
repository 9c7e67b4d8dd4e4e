// Kept apart from the line reader so that freeing an instance can close the
// cache without linking the reader into every model library.
#include "modelica_line_cache.h"

#include <cstring>

namespace {

constexpr std::size_t cachedPathSize = 300;  // terminator included

std::FILE *cachedStream = nullptr;
char cachedPath[cachedPathSize];
int cachedLine = 0;  // the last line read from cachedStream

}  // namespace

std::FILE *takeCachedTextStream(const char *path, int line, int *skipLines) {
  if (!cachedStream || line - 1 == 0 || line - 1 < cachedLine ||
      std::strncmp(path, cachedPath, cachedPathSize) != 0)
    return nullptr;
  std::FILE *stream = cachedStream;
  cachedStream = nullptr;
  *skipLines = line - 1 - cachedLine;
  return stream;
}

void cacheTextStream(std::FILE *stream, const char *path, int line) {
  ModelicaInternal_closeCachedFile();
  if (path && std::strlen(path) < cachedPathSize) {
    std::strcpy(cachedPath, path);
    cachedStream = stream;
    cachedLine = line;
  } else {
    std::fclose(stream);
  }
}

void ModelicaInternal_closeCachedFile() {
  if (cachedStream) std::fclose(cachedStream);
  cachedStream = nullptr;
}
