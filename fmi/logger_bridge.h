// The two functions in front of the host's logger callback.
#pragma once

#include "model_instance.h"

void logMessage(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *category,
                const char *format, ...) __attribute__((format(printf, 5, 6)));
void appendMessage(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *category,
                   const char *format, ...) __attribute__((format(printf, 5, 6)));

// A message of the FMI layer itself: empty category, and the library's line
// ending appended to the text.
void logLayerMessage(ModelInstance *instance, const char *instanceName, fmiStatus status, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
