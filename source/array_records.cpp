// Fields of arrays of records. A record array's last size is the record
// length in 8-byte slots; a field that is an array holds an array record.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "matrixop.h"

namespace {
constexpr long long slotBytes = 8;

struct RecordLayout {
  long long records;      // product of the first ndims - 1 sizes
  long long recordBytes;  // record length in bytes
};

RecordLayout layoutOf(int ndims, const int *sizes) {
  arrayCheck(ndims >= 1, "ndims>=1", "Array of records requires the record length as last size");
  long long records = 1;
  for (int i = 0; i < ndims - 1; ++i) records *= sizes[i];
  return {records, sizes[ndims - 1] * slotBytes};
}

template <class T>
T fieldOf(const void *records, const RecordLayout &layout, long long i, int offset) {
  T value;
  std::memcpy(&value, static_cast<const char *>(records) + i * layout.recordBytes + offset,
              sizeof value);
  return value;
}

// Sizes of the result: the record dimensions, then those of the field array
// (the same in every record, checked).
template <class Field>
int *fieldArraySizes(int ndims, const int *sizes, const void *records, const RecordLayout &layout,
                     int offset, Field *first) {
  arrayCheck(layout.records > 0, "records>0",
             "Array of records: no record to take the field sizes from");
  *first = fieldOf<Field>(records, layout, 0, offset);
  for (long long i = 1; i < layout.records; ++i) {
    Field field = fieldOf<Field>(records, layout, i, offset);
    bool same = field.ndims == first->ndims &&
                std::equal(field.dims, field.dims + field.ndims, first->dims);
    arrayCheck(same, "RealMatchingSizes(field,first)",
               "Array of records: array fields of different sizes");
  }
  int *dims = SizebufferAlloc(ndims - 1 + first->ndims);
  std::copy_n(sizes, ndims - 1, dims);
  std::copy_n(first->dims, first->ndims, dims + ndims - 1);
  return dims;
}

int clampCount(long long count) {
  return count > RealbufferSize ? RealbufferSize : static_cast<int>(count);
}

long long countOf(int ndims, const int *dims) {
  long long count = 1;
  for (int i = 0; i < ndims; ++i) count *= dims[i];
  return count;
}

template <class Field, class Element>
void gatherArrayFields(const void *records, const RecordLayout &layout, int offset,
                       const Field &first, Element *out) {
  long long length = countOf(first.ndims, first.dims);
  for (long long i = 0; i < layout.records; ++i) {
    Field field = fieldOf<Field>(records, layout, i, offset);
    out = std::copy_n(field.data, length, out);
  }
}
}  // namespace

void *RecordArrayElementAddress(int ndims, const int *sizes, void *base, ...) {
  int subscripts[subscriptTableSize];
  arrayCheck(ndims >= 0 && ndims <= subscriptTableSize, "ndims<=100",
             "Too many subscripts for array");
  va_list args;
  va_start(args, base);
  for (int i = 0; i < ndims; ++i) subscripts[i] = va_arg(args, int);
  va_end(args);
  return static_cast<char *>(base) + slotBytes * ArrayLinearIndex(ndims, sizes, subscripts);
}

namespace {
// The scalar field of every record, as an array of the record dimensions.
template <typename Element, typename Array>
Array scalarFieldOf(int ndims, const int *sizes, const void *records, int fieldOffset,
                    Array (*alloc)(int, const int *)) {
  RecordLayout layout = layoutOf(ndims, sizes);
  Array r = alloc(ndims - 1, sizes);
  for (long long i = 0; i < layout.records; ++i) r.data[i] = fieldOf<Element>(records, layout, i, fieldOffset);
  return r;
}

// The array-valued field of every record, stacked behind the record
// dimensions; alloc takes the result's data from the element's buffer.
template <typename Array, typename Element>
Array arrayFieldOf(int ndims, const int *sizes, const void *records, int fieldOffset, Element *(*alloc)(int)) {
  RecordLayout layout = layoutOf(ndims, sizes);
  Array first;
  int *dims = fieldArraySizes(ndims, sizes, records, layout, fieldOffset, &first);
  int rank = ndims - 1 + first.ndims;
  Array r = {rank, dims, alloc(clampCount(countOf(rank, dims)))};
  gatherArrayFields(records, layout, fieldOffset, first, r.data);
  return r;
}
}  // namespace

RealArray RecordArrayRealField(int ndims, const int *sizes, const void *records, int fieldOffset) {
  return scalarFieldOf<double>(ndims, sizes, records, fieldOffset, RealArrayAllocDims);
}

IntegerArray RecordArrayIntegerField(int ndims, const int *sizes, const void *records,
                                     int fieldOffset) {
  return scalarFieldOf<int>(ndims, sizes, records, fieldOffset, IntegerArrayAllocDims);
}

StringArray RecordArrayStringField(int ndims, const int *sizes, const void *records,
                                   int fieldOffset) {
  return scalarFieldOf<const char *>(ndims, sizes, records, fieldOffset, StringArrayAllocDims);
}

RealArray RecordArrayRealArrayField(int ndims, const int *sizes, const void *records,
                                    int fieldOffset) {
  return arrayFieldOf<RealArray>(ndims, sizes, records, fieldOffset, RealbufferAlloc);
}

IntegerArray RecordArrayIntegerArrayField(int ndims, const int *sizes, const void *records,
                                          int fieldOffset) {
  return arrayFieldOf<IntegerArray>(ndims, sizes, records, fieldOffset, IntegerbufferAlloc);
}

StringArray RecordArrayStringArrayField(int ndims, const int *sizes, const void *records,
                                        int fieldOffset) {
  return arrayFieldOf<StringArray>(ndims, sizes, records, fieldOffset, StringbufferAlloc);
}
