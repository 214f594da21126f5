/*
 * Checks the system ANSI code page conversions both ways: a round trip through code page 1251, an
 * unmappable character, empty input, a byte the page does not define and a code page number that
 * does not exist.
 */
#include "core/util/text/CodePages.h"

#include <gtest/gtest.h>

TEST(CodePages, Windows1251RoundTrip) {
    EXPECT_EQ(SystemAnsiCodePage(), 1251);
    const std::string bytes = UnicodeToCodePage("Слайд 1", 1251);
    EXPECT_EQ(bytes, "\xD1\xEB\xE0\xE9\xE4 1");
    EXPECT_EQ(CodePageToUnicode(bytes, 1251), "Слайд 1");
}

TEST(CodePages, UnmappableAndUnknownInputs) {
    EXPECT_EQ(UnicodeToCodePage("a€漢b", 1252),
              "a\x80?b"); // the euro exists in 1252, the Han does not
    EXPECT_EQ(UnicodeToCodePage("", 1251), "");
    EXPECT_EQ(CodePageToUnicode("", 1251), "");
    // An undefined byte decodes to the replacement character instead of being dropped, while an
    // unknown code page gives an empty result.
    EXPECT_EQ(CodePageToUnicode("\x98", 1251), "\xEF\xBF\xBD"); // undefined in windows-1251
    EXPECT_EQ(UnicodeToCodePage("x", 99999), "");
}
