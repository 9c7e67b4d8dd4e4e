// Conversions in the "C" locale, whatever locale the host process has set.
#pragma once

#include <cstdio>

int sprintf_C(char *buffer, const char *format, ...) __attribute__((format(printf, 2, 3)));
int snprintf_C(char *buffer, std::size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int fprintf_C(std::FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
long atol_C(const char *text);
int stricmp_C(const char *a, const char *b);
int isalpha_C(int c);
int isdigit_C(int c);
int isspace_C(int c);
int toupper_C(int c);
int scanInt_C(const char *text, int *value);
int scanDouble_C(const char *text, double *value);
