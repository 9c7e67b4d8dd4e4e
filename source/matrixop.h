// The array library of generated model code and of the Modelica functions
// compiled into it: Real, Integer and String arrays of run-time size, kept in
// fixed static buffers. Allocation moves a mark forward, release moves it
// back; nothing comes from the heap. Every wrong size, index or count is a
// fatal model error (modelAssert), never a crash.
//
// Calling rule for functions that return an array. A compiled function
// allocates its result first, then calls markCurrent(); on return it puts the
// caller's marks back, so the returned elements lie in released space just
// above the caller's current mark. They survive only until the caller's next
// allocation. The caller therefore allocates its own temporary for the result
// BEFORE the call and copies the returned array into it with
// RealArrayAssign (which allocates nothing) before it allocates anything or
// calls another function:
//     RealArray q = RealArrayAlloc(1, 4);       // caller's own temporary
//     RealArrayAssign(q, someFunction(...));     // copy at once
//     RealArray r = RealArrayNegate(q);          // safe: q lies below the mark
// Passing a returned array straight on to an operation that allocates (or to
// a second function call) lets the new allocation overwrite it.
#pragma once

#include <cstdarg>

struct RealArray {
  int ndims;
  int *dims;     // ndims sizes
  double *data;  // row-major: the last subscript varies fastest
};
struct IntegerArray {
  int ndims;
  int *dims;
  int *data;
};
struct StringArray {
  int ndims;
  int *dims;
  const char **data;
};
// Two array records in one, e.g. an orientation (T, w).
struct RealArrayPair {
  RealArray first;
  RealArray second;
};

// ---- Buffers and marks ------------------------------------------------------
// Build-time sizes; the out-of-memory messages name this header.
constexpr int RealbufferSize = 100000;
constexpr int IntegerbufferSize = 50000;
constexpr int SizebufferSize = 50000;
constexpr int StringbufferSize = 10000;
constexpr int SimplestringSize = 100000;

struct BufferPlace {
  double *Realbuffer;
  int *Integerbuffer;
  int *Sizebuffer;
  const char **Stringbuffer;
};
// The next free element of each buffer.
struct BufferMark {
  BufferPlace place;
};
// What pushMarks hands out and restoreMarks takes back.
struct BufferMarkPair {
  BufferMark current;
  BufferMark saved;
};

extern const BufferMark initialMark;  // the buffer starts
extern BufferMark currentMark;        // live allocation positions
extern BufferMark savedMark;          // positions to release to
extern char *stringmark;              // next free simple-string character
extern double *const EndRealbuffer;
extern int *const EndIntegerbuffer;
extern int *const EndSizebuffer;
extern const char **const EndStringbuffer;
extern char *const Endsimplestring;

BufferMarkPair pushMarks();
BufferMark markCurrent();
void releaseToSavedMark();
void restoreMarks(BufferMarkPair marks);
void resetMarks();
void resetTemporaries();  // resetMarks and an empty function stack

// ---- Allocation -------------------------------------------------------------
double *RealbufferAlloc(int n);
int *IntegerbufferAlloc(int n);
int *SizebufferAlloc(int n);
const char **StringbufferAlloc(int n);
int ArrayElementCount(int ndims, const int *sizes);

RealArray ArrayDimsCopy(int ndims, const int *sizes);  // data unset
RealArray RealArrayAllocDims(int ndims, const int *sizes);
RealArray RealArrayAlloc(int ndims, ...);
RealArray RealArrayAllocLike(int ndims, const int *sizes);
RealArray RealMatrixAlloc(int m, int n);
RealArray RealVectorAlloc(int n);
IntegerArray IntegerArrayAllocDims(int ndims, const int *sizes);
StringArray StringArrayAllocDims(int ndims, const int *sizes);
StringArray StringArrayAlloc(int ndims, ...);
StringArray StringArrayFill(int ndims, int *sizes, const char **pointers, const char *text);
RealArray RealArrayWrap(double *data, int ndims, ...);  // data not copied

char *SimpleStringAlloc(unsigned length);   // length + 1 characters
char *SimpleStringNew(unsigned length);     // ... with a NUL in front
char *SimpleStringTryNew(unsigned length);  // null when it does not fit

// ---- Subscript lists ----------------------------------------------------------
// Items: kind, then its operands (ints; an IntegerArray as its three members).
enum SubscriptKind : int {
  subscriptAll = 0,        // ":"
  subscriptRange = 1,      // start, stop
  subscriptStepRange = 2,  // start, step, stop
  subscriptVector = 3,     // IntegerArray of indices
  subscriptScalar = 4,     // index; the dimension is dropped
  subscriptEnd = 5,
};
struct SubscriptItem {
  int kind;
  int start, step, stop;  // scalar index in start
  IntegerArray indices;   // subscriptVector
};
constexpr int subscriptTableSize = 100;
extern SubscriptItem VA_handler[subscriptTableSize];
SubscriptItem *parseSubscripts(int firstKind, ...);
SubscriptItem *parseSubscriptList(int firstKind, va_list rest);

// ---- Operations ---------------------------------------------------------------
int ArrayLinearIndex(int ndims, const int *sizes, const int *subscripts);
double RealArrayGet(RealArray a, ...);
int RealArraySet(double value, RealArray a, ...);
int ArraySize(RealArray a, int i);
int ArraySize(IntegerArray a, int i);
int ArraySize(StringArray a, int i);
RealArray RealVector(int n, ...);
RealArray RealArrayFill(RealArray a, double value);
RealArray ArrayPromote(RealArray a, int n);
RealArray RealArraySubscript(RealArray a, ...);
RealArray RealTranspose(RealArray a);

int RealMatchingSizes(RealArray a, RealArray b);
void RealArrayAssign(RealArray target, RealArray source);
RealArray RealArrayAddInto(RealArray res, RealArray a, RealArray b);
RealArray RealArrayAdd(RealArray a, RealArray b);
RealArray RealArraySubtractInto(RealArray res, RealArray a, RealArray b);
RealArray RealArraySubtract(RealArray a, RealArray b);
RealArray RealArrayScaleInto(RealArray res, RealArray a, double x);
RealArray RealArrayScale(RealArray a, double x);
RealArray RealArrayNegateInto(RealArray res, RealArray a);
RealArray RealArrayNegate(RealArray a);
RealArray RealCross(RealArray x, RealArray y);
RealArray RealSkew(RealArray x);
double RealScalarProduct(RealArray a, RealArray b);
RealArray RealMatrixMultiplyInto(RealArray res, RealArray a, RealArray b);
RealArray RealMatrixMultiply(RealArray a, RealArray b);
RealArray RealMatrixVectorInto(RealArray res, RealArray M, RealArray v);
RealArray RealMatrixVector(RealArray M, RealArray v);

RealArray IntegerToReal(int ndims, int *sizes, const int *data);
IntegerArray RealToInteger(const double *data, int ndims, ...);
IntegerArray IntegerIdentity(int n);
RealArrayPair makeArrayPair(int ndims1, int *dims1, double *data1, int ndims2, int *dims2,
                            double *data2);
void scatterColumnEntries(double *matrix, int leadingDimension, int ignored, const int *rowIndices,
                          const double *values, int n);

// Arrays of records: the last size is the record length in 8-byte slots;
// field offsets are in bytes from the start of a record.
void *RecordArrayElementAddress(int ndims, const int *sizes, void *base, ...);
RealArray RecordArrayRealField(int ndims, const int *sizes, const void *records, int fieldOffset);
IntegerArray RecordArrayIntegerField(int ndims, const int *sizes, const void *records,
                                     int fieldOffset);
StringArray RecordArrayStringField(int ndims, const int *sizes, const void *records,
                                   int fieldOffset);
RealArray RecordArrayRealArrayField(int ndims, const int *sizes, const void *records,
                                    int fieldOffset);
IntegerArray RecordArrayIntegerArrayField(int ndims, const int *sizes, const void *records,
                                          int fieldOffset);
StringArray RecordArrayStringArrayField(int ndims, const int *sizes, const void *records,
                                        int fieldOffset);

// The library's own checks: a failed condition is a fatal model error.
[[noreturn]] void arrayCheckFailed(const char *conditionText, const char *message);
inline void arrayCheck(bool condition, const char *conditionText, const char *message) {
  if (!condition) arrayCheckFailed(conditionText, message);
}
