// The static buffers of the array library, their marks, and allocation from
// them. A request that does not fit (or a negative count) is refused before
// any mark moves.
#include <climits>
#include <cstdarg>
#include <cstring>

#include "fatal_trap.h"
#include "matrixop.h"
#include "messages.h"

namespace {
double Realbuffer[RealbufferSize];
int Integerbuffer[IntegerbufferSize];
int Sizebuffer[SizebufferSize];
const char *Stringbuffer[StringbufferSize];
char Simplestring[SimplestringSize];

// Message texts name the header where the sizes are set.
#define BUFFER_HINT(word, name)                                  \
  "It could due to too " word                                    \
  " matrices, infinite recursion, or uninitialized variables.\n" \
  "You can increase the size of '" name "' in zelvora/source/matrixop."

// Takes n elements at position, or fails with the buffer's assertion.
template <class T>
T *take(T *&position, T *end, long long n, const char *conditionText, const char *message) {
  if (n < 0 || n >= end - position) arrayCheckFailed(conditionText, message);
  T *start = position;
  position += n;
  return start;
}

double *takeReals(long long n) {
  return take(currentMark.place.Realbuffer, EndRealbuffer, n,
              "currentMark.place.Realbuffer<EndRealbuffer",
              "Out of memory for reals\n" BUFFER_HINT("large", "Realbuffer"));
}
int *takeIntegers(long long n) {
  return take(currentMark.place.Integerbuffer, EndIntegerbuffer, n,
              "currentMark.place.Integerbuffer<EndIntegerbuffer",
              "Out of memory for integers\n" BUFFER_HINT("large", "Integerbuffer"));
}
int *takeSizes(long long n) {
  return take(currentMark.place.Sizebuffer, EndSizebuffer, n,
              "currentMark.place.Sizebuffer<EndSizebuffer",
              "Out of memory for array dimensions\n" BUFFER_HINT("many", "Sizebuffer"));
}
const char **takeStrings(long long n) {
  return take(currentMark.place.Stringbuffer, EndStringbuffer, n,
              "currentMark.place.Stringbuffer<EndStringbuffer",
              "Out of memory for strings\n" BUFFER_HINT("large", "Stringbuffer"));
}

// Element count of a shape; -1 for a negative size, and a count beyond any
// buffer when the product overflows, so that allocation refuses both.
long long countOf(int ndims, const int *sizes) {
  long long count = 1;
  for (int i = 0; i < ndims; ++i) {
    if (sizes[i] < 0) return -1;
    count *= sizes[i];
    if (count > RealbufferSize) count = RealbufferSize + 1LL;
  }
  return count;
}

// The sizes first, then the data: each with its own assertion.
int *copySizes(int ndims, const int *sizes) {
  int *dims = takeSizes(ndims);
  if (ndims > 0) std::memmove(dims, sizes, sizeof(int) * static_cast<unsigned>(ndims));
  return dims;
}
int *takeSizesFrom(int ndims, va_list args) {
  int *dims = takeSizes(ndims);
  for (int i = 0; i < ndims; ++i) dims[i] = va_arg(args, int);
  return dims;
}
}  // namespace

const BufferMark initialMark = {{Realbuffer, Integerbuffer, Sizebuffer, Stringbuffer}};
BufferMark currentMark = initialMark;
BufferMark savedMark = initialMark;
char *stringmark = Simplestring;
double *const EndRealbuffer = Realbuffer + RealbufferSize;
int *const EndIntegerbuffer = Integerbuffer + IntegerbufferSize;
int *const EndSizebuffer = Sizebuffer + SizebufferSize;
const char **const EndStringbuffer = Stringbuffer + StringbufferSize;
char *const Endsimplestring = Simplestring + SimplestringSize;

void arrayCheckFailed(const char *conditionText, const char *message) {
  modelAssert(0, conditionText, message);
  throw ModelFatalTrap{};  // modelAssert(0, ...) never returns; keep the promise anyway
}

// ---- Marks ------------------------------------------------------------------
BufferMarkPair pushMarks() {
  BufferMarkPair pair = {currentMark, savedMark};
  savedMark = currentMark;
  return pair;
}

BufferMark markCurrent() {
  savedMark = currentMark;
  return currentMark;
}

void releaseToSavedMark() { currentMark = savedMark; }

void restoreMarks(BufferMarkPair marks) {
  currentMark = marks.current;
  savedMark = marks.saved;
}

void resetMarks() {
  currentMark = initialMark;
  savedMark = initialMark;
  stringmark = Simplestring;
}

void resetTemporaries() {
  resetMarks();
  functionStack = nullptr;
}

// ---- Allocation -------------------------------------------------------------
double *RealbufferAlloc(int n) { return takeReals(n); }
int *IntegerbufferAlloc(int n) { return takeIntegers(n); }
int *SizebufferAlloc(int n) { return takeSizes(n); }
const char **StringbufferAlloc(int n) { return takeStrings(n); }

int ArrayElementCount(int ndims, const int *sizes) {
  long long count = 1;
  for (int i = 0; i < ndims && count <= INT_MAX; ++i) count *= sizes[i];
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

RealArray ArrayDimsCopy(int ndims, const int *sizes) {
  return {ndims, copySizes(ndims, sizes), nullptr};
}

RealArray RealArrayAllocDims(int ndims, const int *sizes) {
  RealArray a = ArrayDimsCopy(ndims, sizes);
  a.data = takeReals(countOf(ndims, a.dims));
  return a;
}

RealArray RealArrayAlloc(int ndims, ...) {
  va_list args;
  va_start(args, ndims);
  int *dims = takeSizesFrom(ndims, args);
  va_end(args);
  return {ndims, dims, takeReals(countOf(ndims, dims))};
}

RealArray RealArrayAllocLike(int ndims, const int *sizes) {
  return RealArrayAllocDims(ndims, sizes);
}

RealArray RealMatrixAlloc(int m, int n) { return RealArrayAlloc(2, m, n); }
RealArray RealVectorAlloc(int n) { return RealArrayAlloc(1, n); }

IntegerArray IntegerArrayAllocDims(int ndims, const int *sizes) {
  int *dims = copySizes(ndims, sizes);
  return {ndims, dims, takeIntegers(countOf(ndims, dims))};
}

StringArray StringArrayAllocDims(int ndims, const int *sizes) {
  int *dims = copySizes(ndims, sizes);
  return {ndims, dims, takeStrings(countOf(ndims, dims))};
}

StringArray StringArrayAlloc(int ndims, ...) {
  va_list args;
  va_start(args, ndims);
  int *dims = takeSizesFrom(ndims, args);
  va_end(args);
  return {ndims, dims, takeStrings(countOf(ndims, dims))};
}

StringArray StringArrayFill(int ndims, int *sizes, const char **pointers, const char *text) {
  long long count = countOf(ndims, sizes);
  for (long long i = 0; i < count; ++i) pointers[i] = text;
  return {ndims, sizes, pointers};
}

RealArray RealArrayWrap(double *data, int ndims, ...) {
  va_list args;
  va_start(args, ndims);
  int *dims = takeSizesFrom(ndims, args);
  va_end(args);
  return {ndims, dims, data};
}

// ---- Simple strings -----------------------------------------------------------
char *SimpleStringAlloc(unsigned length) {
  // Compared without forming stringmark + length + 1, which could wrap.
  std::size_t room = static_cast<std::size_t>(Endsimplestring - stringmark);
  if (static_cast<std::size_t>(length) + 1 >= room)
    arrayCheckFailed("stringmark+len+1<Endsimplestring", "Room to allocate string");
  char *start = stringmark;
  stringmark += static_cast<std::size_t>(length) + 1;
  return start;
}

char *SimpleStringNew(unsigned length) {
  char *text = SimpleStringAlloc(length);
  text[0] = '\0';
  return text;
}

char *SimpleStringTryNew(unsigned length) {
  std::size_t room = static_cast<std::size_t>(Endsimplestring - stringmark);
  if (static_cast<std::size_t>(length) + 1 >= room) return nullptr;
  return SimpleStringNew(length);
}

// ---- Subscript lists ----------------------------------------------------------
SubscriptItem VA_handler[subscriptTableSize];

SubscriptItem *parseSubscriptList(int firstKind, va_list list) {
  int kind = firstKind;
  for (int i = 0;; ++i, kind = va_arg(list, int)) {
    arrayCheck(i + 4 < subscriptTableSize, "i+4<sizeof(VA_handler)/sizeof(*VA_handler)",
               "Out of memory for va_list");
    SubscriptItem &item = VA_handler[i];
    item = SubscriptItem{};
    item.kind = kind;
    switch (kind) {
      case subscriptAll:
        break;
      case subscriptRange:
        item.start = va_arg(list, int);
        item.step = 1;
        item.stop = va_arg(list, int);
        break;
      case subscriptStepRange:
        item.start = va_arg(list, int);
        item.step = va_arg(list, int);
        item.stop = va_arg(list, int);
        break;
      case subscriptVector:
        item.indices.ndims = va_arg(list, int);
        item.indices.dims = va_arg(list, int *);
        item.indices.data = va_arg(list, int *);
        break;
      case subscriptScalar:
        item.start = va_arg(list, int);
        break;
      case subscriptEnd:
        return VA_handler;
      default:
        // An unknown kind would misread every operand after it.
        arrayCheckFailed("(kind>=0)&&(kind<=5)", "Array subscripting: unknown subscript kind");
    }
  }
}

SubscriptItem *parseSubscripts(int firstKind, ...) {
  va_list args;
  va_start(args, firstKind);
  SubscriptItem *items = parseSubscriptList(firstKind, args);
  va_end(args);
  return items;
}
