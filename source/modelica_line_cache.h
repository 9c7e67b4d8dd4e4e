// The open stream of the last text line read, so that reading the next
// lines of the same file continues where the last read stopped.
#pragma once

#include <cstdio>

// Takes the cached stream (emptying the cache) when it belongs to path and
// stands at or before the start of `line` (line > 1); *skipLines is then the
// number of lines to pass over. Null otherwise.
std::FILE *takeCachedTextStream(const char *path, int line, int *skipLines);

// Keeps stream as the one of path after reading `line`, closing the stream
// cached before. Paths of 300 characters or more are not cached: the stream
// is closed.
void cacheTextStream(std::FILE *stream, const char *path, int line);

// Closes the cached stream, if any. Called when the model instance is freed
// and when the model data are cleared, so no file stays open behind them.
void ModelicaInternal_closeCachedFile();
