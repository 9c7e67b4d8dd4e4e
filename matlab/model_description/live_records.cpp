// Which records are live, and the address carried in a double's bits.
//
// The double comes from block data saved with a model: after a restart it
// names freed memory, and a crafted model can make it name anything. So the
// address is only turned back into a record while the reader that built the
// record still has it registered in this process.
#include <cstdint>
#include <cstring>
#include <set>

#include "model_description.h"

namespace {
// Never destroyed: readers may unregister from their own exit handlers.
std::set<const ModelDescription*>& liveRecords() {
  static auto* records = new std::set<const ModelDescription*>;
  return *records;
}
}  // namespace

void register_model_description(const ModelDescription* md) {
  if (md != nullptr) liveRecords().insert(md);
}

void unregister_model_description(const ModelDescription* md) { liveRecords().erase(md); }

int is_live_model_description(const ModelDescription* md) {
  return md != nullptr && liveRecords().count(md) != 0;
}

double model_description_to_cptr(const ModelDescription* md) {
  // The full pointer, zero-extended into the 64 bits of the double.
  std::uint64_t bits = reinterpret_cast<std::uintptr_t>(md);
  double cptr;
  std::memcpy(&cptr, &bits, sizeof cptr);
  return cptr;
}

ModelDescription* model_description_from_cptr(double cptr) {
  if (cptr == 0.0) return nullptr;
  std::uint64_t bits;
  std::memcpy(&bits, &cptr, sizeof bits);
  if (bits > UINTPTR_MAX) return nullptr;
  auto* md = reinterpret_cast<ModelDescription*>(static_cast<std::uintptr_t>(bits));
  return is_live_model_description(md) ? md : nullptr;
}
