// The block's configuration: its UserData tree, fetched from the block and
// validated before anything else runs.
#pragma once

#include <initializer_list>

#include "mex.h"

// The acute accent of the messages, U+00B4 in UTF-8, the encoding of this
// platform's texts.
#define ACUTE "\xC2\xB4"

// The block's UserData (gcb, then get_param), or null with the message
// set. The array is the caller's to destroy.
mxArray* getBlockUserData(const char** message);

// 1 when every required key exists, else 0 with the message of the first
// missing one.
int check_block_userdata(const mxArray* userData, const char** message);

// 1 when the block holds a loaded, current FMU, else 0 with a message.
int check_fmu_loaded(const mxArray* userData, const char** message);

// The field reached by following the names through element 0 of each level;
// null when any level is missing, empty or not a struct.
const mxArray* get_userdata_field(const mxArray* s, std::initializer_list<const char*> names);

// The same for a dotted path below UserData ("BlockConfig.InPorts.ports").
const mxArray* get_userdata_path(const mxArray* userData, const char* path);

enum class CountStatus { Missing, Invalid, Ok };

// A count stored as a double: missing (or not a double), invalid (NaN,
// infinite, beyond the int range) or read, truncated toward zero.
CountStatus read_userdata_count(const mxArray* userData, const char* path, int* value);

// 1 and the count, or 0 when it is missing, not a double or invalid.
int get_number_of_inports(const mxArray* userData, int* n);
int get_number_of_outports(const mxArray* userData, int* n);
int get_number_of_states(const mxArray* userData, int* n);
int get_number_of_event_indicators(const mxArray* userData, int* n);

// A malloc'ed copy of a char array's text; null when it is not a char array
// or memory runs out.
char* copy_mx_string(const mxArray* a);
