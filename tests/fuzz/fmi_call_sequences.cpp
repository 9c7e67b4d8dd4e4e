// libFuzzer harness: one model library driven through its FMI exports by a
// sequence of calls that the input spells out: any order, any value
// references and counts, null arrays, NaN and infinite times and states,
// failing allocations, frees of stale and foreign components.
//
// Input: operations one after the other, each an opcode byte and its
// arguments; a missing byte reads as 0. A real is a selector byte, below 16
// one of the special values, else the 8 bytes that follow (bit pattern). A
// value reference is a byte (level << 4 | vector code) and a 16-bit index,
// or 0xff and the raw 32 bits. A count byte gives the element count in its
// low 6 bits; its bit 7 makes the first array argument null, bit 6 the
// second.
//
// Besides what the sanitizers report, the harness stops on: memory of the
// host's allocator left after the instance is freed, an instance for a
// wrong GUID or a second one, fmiOK for a reference with an invalid vector
// code, and fmiOK from a call on no live instance.
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fmi_me.h"
#include "harness_check.h"

#define FUZZ_PASTE2(a, b) a##_##b
#define FUZZ_PASTE(a, b) FUZZ_PASTE2(a, b)
#define FUZZ_DECLARE(name) extern "C" std::remove_pointer_t<name##Type> FUZZ_PASTE(FUZZ_MODEL, name);
FMI_ME_FUNCTIONS(FUZZ_DECLARE)
#undef FUZZ_DECLARE
#define FMI(name) FUZZ_PASTE(FUZZ_MODEL, name)

namespace {

// ------------------------------------------------------------ input

class Input {
 public:
  Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint64_t bytes(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
    return v;
  }
  double real() {
    static const double special[16] = {0.0,    1.0,   -1.0,      0.5,     2.0,      10.0,      1e6,     -1e6,
                                       1e300, -1e300, NAN,       INFINITY, -INFINITY, -0.0, 1e-310, DBL_MAX};
    const uint8_t s = byte();
    if (s < 16) return special[s];
    const uint64_t bits = bytes(8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  fmiValueReference valueReference() {
    const uint8_t b = byte();
    if (b == 0xff) return static_cast<fmiValueReference>(bytes(4));
    return (static_cast<fmiValueReference>(b >> 4) << 28) | (static_cast<fmiValueReference>(b & 0xf) << 24) |
           static_cast<fmiValueReference>(bytes(2));
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// A count and which of the call's arrays are passed as null.
struct Count {
  size_t n;
  bool nullFirst, nullSecond;
};
Count count(Input &in) {
  const uint8_t b = in.byte();
  return {static_cast<size_t>(b & 0x3f), (b & 0x80) != 0, (b & 0x40) != 0};
}

// ------------------------------------------------------------ host

size_t liveBlocks = 0;
size_t allocationsLeft = 0;  // the allocation after this many fails; 0 never

void *allocate(size_t n, size_t size) {
  if (allocationsLeft > 0 && --allocationsLeft == 0) return nullptr;
  void *block = std::calloc(n == 0 ? 1 : n, size == 0 ? 1 : size);
  if (block) ++liveBlocks;
  return block;
}

void release(void *block) {
  if (!block) return;
  --liveBlocks;
  std::free(block);
}

__attribute__((format(printf, 5, 6))) void logger(fmiComponent, fmiString instanceName, fmiStatus,
                                                 fmiString category, fmiString message, ...) {
  char text[2048];
  va_list args;
  va_start(args, message);
  std::vsnprintf(text, sizeof text, message, args);
  va_end(args);
  // Reads every text the library handed over.
  volatile size_t length = std::strlen(instanceName) + std::strlen(category) + std::strlen(text);
  (void)length;
}

// ------------------------------------------------------------ session

bool invalidVector(fmiValueReference vr) {
  const unsigned vector = (vr >> 24) & 0xfu;
  return vector < 1 || vector > 6;
}

struct Session {
  fmiComponent live = nullptr;
  fmiComponent stale = nullptr;  // the last instance freed
  int foreign = 0;               // a pointer the library never handed out

  // The component a call goes to, and whether the call must be refused.
  fmiComponent target(Input &in, bool &mustRefuse) {
    const uint8_t pick = in.byte() & 0x7;
    fmiComponent c = live;
    if (pick == 6) c = stale;
    if (pick == 7) c = &foreign;
    mustRefuse = c == nullptr || c != live;
    return c;
  }

  void instantiate(Input &in) {
    const uint8_t flags = in.byte();
    const bool rightGuid = (flags & 6) == 0;
    const char *guid = flags & 4 ? nullptr : flags & 2 ? "{00000000-0000-0000-0000-000000000000}" : MODEL_GUID;
    const char *name = flags & 8 ? nullptr : "fuzz";
    allocationsLeft = flags >> 4;
    const size_t before = liveBlocks;
    const fmiCallbackFunctions callbacks{logger, allocate, release};
    fmiComponent c = FMI(fmiInstantiateModel)(name, guid, callbacks, flags & 1);
    allocationsLeft = 0;
    if (live) {
      check(c == nullptr, "a second instance while one lives");
      check(liveBlocks == before, "a refused second instance keeps memory");
      return;
    }
    if (!rightGuid) check(c == nullptr, "an instance for a wrong GUID");
    if (c) {
      live = c;
    } else {
      check(liveBlocks == 0, "a failed instantiation keeps memory");
    }
  }

  void freeInstance(Input &in) {
    bool mustRefuse = false;
    fmiComponent c = target(in, mustRefuse);
    const size_t before = liveBlocks;
    FMI(fmiFreeModelInstance)(c);
    if (c != nullptr && c == live) {
      check(liveBlocks == 0, "the freed instance leaves memory behind");
      stale = live;
      live = nullptr;
    } else {
      check(liveBlocks == before, "freeing a stale or foreign component changes memory");
    }
  }

  void end() {
    if (live) FMI(fmiFreeModelInstance)(live);
    live = stale = nullptr;
    check(liveBlocks == 0, "memory left after the session");
  }
};

void refusedUnlessLive(fmiStatus status, bool mustRefuse) {
  if (mustRefuse) check(status != fmiOK, "fmiOK from a call on no live instance");
}

std::vector<fmiValueReference> references(Input &in, size_t n, bool &anyInvalid) {
  std::vector<fmiValueReference> vr(n);
  anyInvalid = false;
  for (auto &r : vr) {
    r = in.valueReference();
    anyInvalid = anyInvalid || invalidVector(r);
  }
  return vr;
}

// An array of `n` elements (one spare, so that an overrun shows), or null.
template <typename T>
T *array(std::vector<T> &storage, size_t n, bool null) {
  storage.resize(n + 1);
  return null ? nullptr : storage.data();
}

void step(Input &in, Session &s) {
  const uint8_t op = in.byte() % 18;
  bool mustRefuse = false;
  switch (op) {
    case 0: s.instantiate(in); return;
    case 1: s.freeInstance(in); return;
    default: break;
  }
  fmiComponent c = s.target(in, mustRefuse);
  fmiStatus status = fmiOK;
  switch (op) {
    case 2: status = FMI(fmiSetTime)(c, in.real()); break;
    case 3: {
      const Count n = count(in);
      std::vector<double> x;
      double *values = array(x, n.n, n.nullFirst || n.nullSecond);
      for (size_t k = 0; k < n.n; ++k) x[k] = in.real();
      status = FMI(fmiSetContinuousStates)(c, values, n.n);
      break;
    }
    case 4: case 5: case 6: {  // setters
      const Count n = count(in);
      bool anyInvalid = false;
      std::vector<fmiValueReference> vr = references(in, n.n, anyInvalid);
      const fmiValueReference *refs = n.nullFirst ? nullptr : vr.data();
      if (op == 4) {
        std::vector<double> v;
        double *values = array(v, n.n, n.nullSecond);
        for (size_t k = 0; k < n.n; ++k) v[k] = in.real();
        status = FMI(fmiSetReal)(c, refs, n.n, values);
      } else if (op == 5) {
        std::vector<fmiInteger> v;
        fmiInteger *values = array(v, n.n, n.nullSecond);
        for (size_t k = 0; k < n.n; ++k) v[k] = static_cast<fmiInteger>(in.bytes(4));
        status = FMI(fmiSetInteger)(c, refs, n.n, values);
      } else {
        std::vector<fmiBoolean> v;
        fmiBoolean *values = array(v, n.n, n.nullSecond);
        for (size_t k = 0; k < n.n; ++k) v[k] = static_cast<fmiBoolean>(in.byte());
        status = FMI(fmiSetBoolean)(c, refs, n.n, values);
      }
      if (anyInvalid) check(status != fmiOK, "fmiOK from a setter for an invalid vector code");
      break;
    }
    case 7: {  // getters
      const uint8_t type = in.byte() % 3;
      const Count n = count(in);
      bool anyInvalid = false;
      std::vector<fmiValueReference> vr = references(in, n.n, anyInvalid);
      const fmiValueReference *refs = n.nullFirst ? nullptr : vr.data();
      std::vector<double> real;
      std::vector<fmiInteger> integer;
      std::vector<fmiBoolean> boolean;
      if (type == 0) status = FMI(fmiGetReal)(c, refs, n.n, array(real, n.n, n.nullSecond));
      if (type == 1) status = FMI(fmiGetInteger)(c, refs, n.n, array(integer, n.n, n.nullSecond));
      if (type == 2) status = FMI(fmiGetBoolean)(c, refs, n.n, array(boolean, n.n, n.nullSecond));
      if (anyInvalid) check(status != fmiOK, "fmiOK from a getter for an invalid vector code");
      break;
    }
    case 8: case 9: {
      const Count n = count(in);
      std::vector<double> out;
      double *values = array(out, n.n, n.nullFirst);
      status = op == 8 ? FMI(fmiGetDerivatives)(c, values, n.n) : FMI(fmiGetEventIndicators)(c, values, n.n);
      break;
    }
    case 10: {
      const uint8_t which = in.byte() % 3;
      const Count n = count(in);
      std::vector<double> out;
      std::vector<fmiValueReference> vrx;
      if (which == 0) status = FMI(fmiGetContinuousStates)(c, array(out, n.n, n.nullFirst), n.n);
      if (which == 1) status = FMI(fmiGetNominalContinuousStates)(c, array(out, n.n, n.nullFirst), n.n);
      if (which == 2) status = FMI(fmiGetStateValueReferences)(c, array(vrx, n.n, n.nullFirst), n.n);
      break;
    }
    case 11: {
      const uint8_t flags = in.byte();
      fmiEventInfo info{};
      status = FMI(fmiInitialize)(c, flags & 1, in.real(), flags & 2 ? nullptr : &info);
      break;
    }
    case 12: {
      fmiBoolean callEventUpdate = fmiFalse;
      status = FMI(fmiCompletedIntegratorStep)(c, in.byte() & 1 ? nullptr : &callEventUpdate);
      break;
    }
    case 13: {
      const uint8_t flags = in.byte();
      fmiEventInfo info{};
      status = FMI(fmiEventUpdate)(c, flags & 1, flags & 2 ? nullptr : &info);
      break;
    }
    case 14: status = FMI(fmiTerminate)(c); break;
    case 15: status = FMI(fmiSetDebugLogging)(c, in.byte() & 1); break;
    case 16: {
      const Count n = count(in);
      bool anyInvalid = false;
      std::vector<fmiValueReference> vr = references(in, n.n, anyInvalid);
      std::vector<fmiString> texts(n.n + 1, "text");
      status = in.byte() & 1 ? FMI(fmiSetString)(c, vr.data(), n.n, texts.data())
                             : FMI(fmiGetString)(c, vr.data(), n.n, texts.data());
      break;
    }
    case 17:
      check(FMI(fmiGetVersion)() != nullptr && FMI(fmiGetModelTypesPlatform)() != nullptr, "version texts");
      return;
  }
  refusedUnlessLive(status, mustRefuse);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in(data, size);
  Session session;
  // Bounded, so that every input runs in a short time.
  for (int k = 0; k < 64 && !in.empty(); ++k) step(in, session);
  session.end();
  return 0;
}
