// The scanners give the same results whatever locale the host process has
// set: each probe is scanned in the "C" locale and again under a German and
// a Turkish locale, built here with localedef.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "modelica_internal.h"
#include "temporary_folder.h"

namespace {

// Every scan of one probe, as one comparable text.
std::string scanAll(const char *text) {
  std::string all;
  const auto i = ModelicaInternal_scanIntegerToken(text, 1, 0);
  const auto r = ModelicaInternal_scanRealToken(text, 1, 0);
  const auto s = ModelicaInternal_scanStringToken(text, 1);
  const auto id = ModelicaInternal_scanIdentifierToken(text, 1);
  std::uint64_t bits;
  std::memcpy(&bits, &r.value, sizeof bits);  // exact, and the same text in every locale
  const std::string real = std::to_string(bits);
  all += std::to_string(i.nextIndex) + " " + std::to_string(i.value) + " | ";
  all += std::to_string(r.nextIndex) + " " + real + " | ";
  all += std::to_string(s.nextIndex) + " " + s.text + " | ";
  all += std::to_string(id.nextIndex) + " " + id.text + " | ";
  all += std::to_string(ModelicaInternal_skipWhiteSpace(text, 1));
  return all;
}

const char *const probes[] = {
    "1.5",        "1,5",           " 1.5e-3",     "-2,25e1",         "3.25E2x",  "12,5",
    "  -42",      "i1",            "I1",          "\xDD" "x",        "\xFD" "x", "\xE4" "bc",
    "a\xE4" "b",  "\xC4" "rger",   "\xA0" "5",    "\xA0" "\"q\"",    "\"\xE4\"", "Stra\xDF" "e",
    "\xC3\xA4" "x",  // UTF-8 a-umlaut
};

struct Locale {
  const char *source, *charmap, *name;
};

void PrintTo(const Locale &locale, std::ostream *out) { *out << locale.name; }

class ScansInLocale : public ::testing::TestWithParam<Locale> {};

TEST_P(ScansInLocale, GiveTheResultsOfTheCLocale) {
  const Locale locale = GetParam();
  std::vector<std::string> expected;
  for (const char *probe : probes) expected.push_back(scanAll(probe));

  TemporaryFolder folder;
  const std::string command = std::string("localedef --no-archive -c -i ") + locale.source + " -f " +
                              locale.charmap + " '" + (folder.path() / locale.name).string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  setenv("LOCPATH", folder.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, locale.name), nullptr) << locale.name;

  // The locale is in force and differs where it matters.
  if (std::strncmp(locale.source, "de", 2) == 0) {
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  } else {
    EXPECT_NE(std::toupper('i'), 'I');
  }

  for (std::size_t k = 0; k < std::size(probes); ++k)
    EXPECT_EQ(scanAll(probes[k]), expected[k]) << "probe " << k;
  std::setlocale(LC_ALL, "C");
}

INSTANTIATE_TEST_SUITE_P(Locales, ScansInLocale,
                         ::testing::Values(Locale{"de_DE", "ISO-8859-1", "de_DE.ISO-8859-1"},
                                           Locale{"tr_TR", "ISO-8859-9", "tr_TR.ISO-8859-9"},
                                           Locale{"de_DE", "UTF-8", "de_DE.UTF-8"},
                                           Locale{"tr_TR", "UTF-8", "tr_TR.UTF-8"}),
                         [](const auto &info) {
                           std::string name = info.param.name;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
