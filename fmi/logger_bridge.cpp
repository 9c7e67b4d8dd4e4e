#include "logger_bridge.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fmi_export.h"
#include "library_traits.h"
#include "messages.h"

namespace {

constexpr size_t messageCapacity = 4095;  // 4094 characters and the terminator
constexpr size_t pendingCapacity = 255;

bool dropped(const ModelInstance *instance, fmiStatus status) {
  return !instance->loggingOn && status < fmiError;
}

void sendFormatted(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *category,
                   const char *format, va_list args) {
  char buffer[messageCapacity];
  size_t used = 0;
  if constexpr (LibraryTraits::pendingText) {
    used = static_cast<size_t>(instance->pendingEnd - instance->pendingText);
    std::memcpy(buffer, instance->pendingText, used);
  }
  std::vsnprintf(buffer + used, messageCapacity - used, format, args);
  if (instance->logger) instance->logger(instance, instanceName, status, category, "%s", buffer);
  instance->pendingEnd = instance->pendingText;
}

}  // namespace

void logMessage(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *category,
                const char *format, ...) {
  if (dropped(instance, status)) return;
  va_list args;
  va_start(args, format);
  sendFormatted(instance, instanceName, status, category, format, args);
  va_end(args);
}

void appendMessage(ModelInstance *instance, const char *, fmiStatus status, const char *, const char *format,
                   ...) {
  if (dropped(instance, status)) return;
  const size_t length = static_cast<size_t>(instance->pendingEnd - instance->pendingText);
  const size_t room = pendingCapacity - length;
  int n = 0;
  if (room > 0) {
    va_list args;
    va_start(args, format);
    // vsnprintf writes at most room - 1 characters and a terminator; a piece
    // that needs room characters or more does not fit.
    n = std::vsnprintf(instance->pendingEnd, room, format, args);
    va_end(args);
  }
  if (n >= 1 && static_cast<size_t>(n) < room) {
    instance->pendingEnd += n;
  } else {  // no room, a piece that does not fit, or an empty piece
    instance->pendingEnd = instance->pendingText;
    instance->pendingText[0] = '\0';
  }
}

void logLayerMessage(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *format, ...) {
  if (dropped(instance, status)) return;
  char text[messageCapacity];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if constexpr (LibraryTraits::messagesEndWithNewline) {
    const size_t n = std::strlen(text);
    if (n + 1 < sizeof text) text[n] = '\n', text[n + 1] = '\0';
  }
  logMessage(instance, instanceName, status, "", "%s", text);
}

void forwardMessage(const char *text, int flush) {
  ModelInstance *instance = liveInstance;
  if (!instance) return;
  if constexpr (LibraryTraits::pendingText) {
    if (flush) {
      logMessage(instance, instance->instanceName, fmiOK, "", "%s", text);
    } else {
      appendMessage(instance, instance->instanceName, fmiOK, "", "%s", text);
    }
  } else {  // every line and every piece is a message of its own
    logMessage(instance, instance->instanceName, fmiOK, "", flush ? "%s\n" : "%s", text);
  }
}

FMI_EXPORT fmiStatus FMI_NAME(fmiSetDebugLogging)(fmiComponent c, fmiBoolean loggingOn) {
  ModelInstance *instance = checkedInstance(c);
  if (!instance) return fmiError;
  instance->loggingOn = loggingOn;
  return fmiOK;
}
