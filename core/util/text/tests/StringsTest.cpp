/*
 * Checks the conversions between UTF-8 and UTF-16 and what they do with malformed input, simple
 * lower-casing and case-insensitive comparison, trimming, replacing and splitting, and SplitLines'
 * rule that each break ends a line and nothing follows the last one.
 */
#include "core/util/text/Strings.h"

#include <gtest/gtest.h>

TEST(Strings, Utf16RoundTripKeepsEveryPlane) {
    const std::string text = "abc Слайд € \xF0\x9F\x98\x80"; // an astral character needs a pair
    const std::u16string wide = Utf8ToUtf16(text);
    // The Cyrillic letters and the euro take one UTF-16 unit each; only the astral character takes
    // two, so the total is 14 units.
    EXPECT_EQ(wide.size(), 4u + 6u + 2u + 2u); // "abc ", "Слайд ", "€ ", one pair
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Strings, MalformedInputBecomesReplacementCharacter) {
    // A lead byte cut off by the end of the text and an overlong two-byte NUL each give one
    // replacement unit; a high surrogate followed by an ordinary unit gives the replacement and
    // keeps that unit.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), (std::u16string{0xFFFD})); // overlong NUL
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

TEST(Strings, LowerCaseIsSimpleUnicodeMapping) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ABC xyz", "abc xyz"},
        {"СЛАЙД Ё", "слайд ё"},
        {"ÀÉÎ ĀĂ", "àéî āă"}, // Latin-1 and the every-other-letter runs of Latin Extended-A
        {"ΣΩ", "σω"},         // Greek
        {"İ", "i"},           // only the simple one-to-one mapping is taken
        {"1+2=[&]", "1+2=[&]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LowerCase(c.in), c.out) << c.in;
    // SameText ignores letter case for Cyrillic as well as for Latin letters.
    EXPECT_TRUE(SameText("C:\\ФОТО\\A.JPG", "c:\\фото\\a.jpg"));
}

TEST(Strings, TrimDropsSpacesAndControlCharacters) {
    EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(ReplaceAll("a|b|", "|", "\r\n"), "a\r\nb\r\n");
    // A trailing separator leaves a trailing empty field, whereas SplitLines below adds no line
    // after a final break.
    EXPECT_EQ(SplitString("a\\b\\", '\\'), (std::vector<std::string>{"a", "b", ""}));
}

TEST(Strings, SplitLinesEndsALineAtEachBreakAndNoneAfterTheLast) {
    using TLines = std::vector<std::string>;
    const struct {
        const char* Text;
        TLines Lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
        {"one\n", {"one"}},
        {"one\r\n\r\n", {"one", ""}},
        {"\n\rx", {"", "", "x"}},
        {"\r\n", {""}},
        {"a\n\r\nb", {"a", "", "b"}},
    };
    // LF followed by CR is two breaks, so "\n\rx" gives two empty lines before x; CR LF is one
    // break, so "\r\n" is a single empty line.
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.Text), c.Lines) << c.Text;
}
