// FormatMessageA and the local heap it allocates its text on.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loader_text.h"
#include "windows.h"

namespace {
struct StandardText {
  DWORD code;
  const char* text;
};

// Texts for codes the loader reports when it has no text of its own.
constexpr StandardText standardTexts[] = {
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a loadable library."},
};

// Every local block starts with its size, so LocalSize can answer.
struct alignas(std::max_align_t) LocalHeader {
  SIZE_T bytes;
};
}  // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  std::size_t total = sizeof(LocalHeader) + bytes;
  if (total < bytes) return nullptr;
  void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, total) : std::malloc(total);
  if (block == nullptr) return nullptr;
  static_cast<LocalHeader*>(block)->bytes = bytes;
  return static_cast<LocalHeader*>(block) + 1;
}

SIZE_T LocalSize(HLOCAL memory) {
  if (memory == nullptr) return 0;
  return (static_cast<LocalHeader*>(memory) - 1)->bytes;
}

HLOCAL LocalFree(HLOCAL memory) {
  if (memory != nullptr) std::free(static_cast<LocalHeader*>(memory) - 1);
  return nullptr;
}

int lstrlenA(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD,
                     void*) {
  const DWORD required = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  if ((flags & required) != required || buffer == nullptr) return 0;
  LPSTR* out = reinterpret_cast<LPSTR*>(buffer);
  *out = nullptr;

  const char* loaderText = loader_text_for(messageId);
  std::string text = loaderText != nullptr ? loaderText : "";
  for (const StandardText& entry : standardTexts) {
    if (text.empty() && entry.code == messageId) text = entry.text;
  }
  if (text.empty()) return 0;
  text += "\n";

  auto* block = static_cast<char*>(LocalAlloc(LPTR, text.size() + 1));
  if (block == nullptr) return 0;
  std::memcpy(block, text.c_str(), text.size() + 1);
  *out = block;
  return static_cast<DWORD>(text.size());
}
