// The FMI 1.0 "structured" variable naming convention, written out as the
// standard states it, so that a description can be checked without trusting
// the code that wrote it:
//
//   name            = identifier | "der(" name ["," unsignedInteger] ")"
//                   | name "." identifier | name "[" arrayIndices "]"
//   arrayIndices    = unsignedInteger {"," unsignedInteger}
//   unsignedInteger = digit {digit}
//   identifier      = nondigit {nondigit | digit} | q-ident
//   q-ident         = "'" (q-char | s-escape) {q-char | s-escape} "'"
//   nondigit        = "_" | "a" .. "z" | "A" .. "Z"
//   q-char          = nondigit | digit | one of !#$%&()*+,-./:;<>=?@[]^{}|~ and blank
//   s-escape        = "\" followed by one of ' " ? \ a b f n r t v
#pragma once

#include <string_view>

bool isStructuredName(std::string_view name);
