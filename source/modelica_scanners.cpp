// Token scans of the Modelica string utilities. Character classes and number
// conversions are those of the "C" locale. A scan that finds no valid token
// returns its start index and 0 or "".
#include <climits>
#include <cstring>

#include "c_locale.h"
#include "modelica_internal.h"

namespace {

constexpr int tokenLimit = 100;  // a number token is shorter than this

bool isDigit(char c) { return isdigit_C(static_cast<unsigned char>(c)); }
bool isAlpha(char c) { return isalpha_C(static_cast<unsigned char>(c)); }
bool isSpace(char c) { return isspace_C(static_cast<unsigned char>(c)); }
bool isSign(char c) { return c == '+' || c == '-'; }

// An index outside the text (1 .. length + 1, the last being its end) holds
// no token.
bool inText(const char *text, int index) {
  return index >= 1 && static_cast<std::size_t>(index) <= std::strlen(text) + 1;
}

int countDigits(const char *p) {
  int n = 0;
  while (isDigit(p[n])) ++n;
  return n;
}

// Whether sign and digits fit an int, without relying on the conversion
// to notice an overflow.
bool fitsInt(const char *token, int digits) {
  const bool negative = token[0] == '-';
  const char *p = isSign(token[0]) ? token + 1 : token;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long value = 0;
  for (int k = 0; k < digits; ++k) {
    value = value * 10 + (p[k] - '0');
    if (value > limit) return false;
  }
  return true;
}

const char *copyText(const char *from, int length) {
  char *copy = SimpleStringNew(static_cast<unsigned>(length));
  std::memcpy(copy, from, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

int ModelicaInternal_skipWhiteSpace(const char *text, int index) {
  if (!inText(text, index)) return index;
  while (isSpace(text[index - 1])) ++index;
  return index;
}

IntegerScanResult ModelicaInternal_scanIntegerToken(const char *text, int start, int unsignedOnly) {
  const IntegerScanResult none = {start, 0};
  if (!inText(text, start)) return none;
  const int i = ModelicaInternal_skipWhiteSpace(text, start);
  const char *token = text + i - 1;
  const int sign = isSign(token[0]) ? 1 : 0;
  if ((unsignedOnly == 1 && sign) || (unsignedOnly != 0 && unsignedOnly != 1)) return none;

  const int digits = countDigits(token + sign);
  const char after = token[sign + digits];
  if (digits == 0 || sign + digits >= tokenLimit || after == '.' || after == 'e' || after == 'E')
    return none;
  if (!fitsInt(token, digits)) return none;

  char number[tokenLimit];
  std::memcpy(number, token, sign + digits);
  number[sign + digits] = '\0';
  int value = 0;
  if (scanInt_C(number, &value) != 1) return none;
  return {i + sign + digits, value};
}

RealScanResult ModelicaInternal_scanRealToken(const char *text, int start, int unsignedOnly) {
  const RealScanResult none = {start, 0.0};
  if (!inText(text, start)) return none;
  const int i = ModelicaInternal_skipWhiteSpace(text, start);
  const char *token = text + i - 1;
  const int sign = isSign(token[0]) ? 1 : 0;
  if (unsignedOnly == 1 && sign) return none;

  int length = sign;
  int mantissaDigits = countDigits(token + length);
  length += mantissaDigits;
  if (token[length] == '.') {
    const int fraction = countDigits(token + length + 1);
    mantissaDigits += fraction;
    length += 1 + fraction;
  }
  if (token[length] == 'e' || token[length] == 'E') {
    const int exponentSign = isSign(token[length + 1]) ? 1 : 0;
    const int exponentDigits = countDigits(token + length + 1 + exponentSign);
    if (exponentDigits == 0) return none;
    length += 1 + exponentSign + exponentDigits;
  }
  if (mantissaDigits == 0 || length >= tokenLimit) return none;

  // Only the token goes to the conversion, so that it cannot read on into
  // a hex float, "inf" or "nan" of the surrounding text.
  char number[tokenLimit];
  std::memcpy(number, token, length);
  number[length] = '\0';
  double value = 0.0;
  if (scanDouble_C(number, &value) != 1) return none;
  return {i + length, value};
}

TextScanResult ModelicaInternal_scanStringToken(const char *text, int start) {
  const TextScanResult none = {start, ""};
  if (!inText(text, start)) return none;
  const int i = ModelicaInternal_skipWhiteSpace(text, start);
  const char *quote = text + i - 1;
  if (*quote != '"') return none;

  // A backslash takes the next character with it, so an escaped quote does
  // not end the string and an escaped backslash does not hide the end.
  const char *end = quote + 1;
  while (*end && *end != '"') {
    if (*end == '\\' && end[1]) ++end;
    ++end;
  }
  const int length = static_cast<int>(end - quote - 1);
  if (*end != '"' || length == 0) return none;
  return {i + length + 2, copyText(quote + 1, length)};
}

TextScanResult ModelicaInternal_scanIdentifierToken(const char *text, int start) {
  const TextScanResult none = {start, ""};
  if (!inText(text, start)) return none;
  const int i = ModelicaInternal_skipWhiteSpace(text, start);
  const char *identifier = text + i - 1;
  if (!isAlpha(identifier[0])) return none;
  int length = 1;
  while (isAlpha(identifier[length]) || isDigit(identifier[length]) || identifier[length] == '_') ++length;
  return {i + length, copyText(identifier, length)};
}
