/*
 * Checks the text conversions behind project XML values: parsing integers, numbers and booleans,
 * formatting floats, and the child-element readers and writers built on them. Most tests run a
 * table of input strings, each paired with either an expected value or a refusal. Reading a
 * missing child gives the caller's default. Reading a child that is present but empty gives "" as
 * text, but the numeric and boolean readers throw EConvertError.
 */
#include "core/model/ProjectXmlValues.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Only an optional single sign followed by decimal digits is accepted. Surrounding spaces, a
// decimal point, a '$' prefix and anything outside the int64 range are refused.
TEST(ProjectXmlValues, IntegersAreDecimalWithOptionalSign) {
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+42", 42},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, // beyond 64 bits
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.0", std::nullopt},
        {"$FF", std::nullopt},
    };
    for (const auto& c : cases) {
        // The value starts at 7, so a successful parse must overwrite it. After a refusal the
        // value is not checked.
        int64_t value = 7;
        EXPECT_EQ(TryParseInt64(c.text, value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
}

// Either '.' or ',' can be the separator, but only one may appear. An exponent works with both, so
// "1,5E-2" gives 0.015. A lone separator, nan, inf and trailing spaces are refused.
TEST(ProjectXmlValues, NumbersTakeEitherDecimalSeparator) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5},
        {"2,5", 2.5},
        {"-0,25", -0.25},
        {"3", 3.0},
        {",5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1,5E-2", 0.015},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e", std::nullopt},
        {"2.5 ", std::nullopt},
    };
    for (const auto& c : cases) {
        double value = 7;
        EXPECT_EQ(TryParseNumber(c.text, value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(value, *c.value) << c.text;
        }
    }
}

// Any number is accepted, and it is true when non-zero, so "0,5" is true and "0.0" is false. True
// and False are matched in any letter case. Other words and abbreviations are refused.
TEST(ProjectXmlValues, BooleansAreNumbersOrTheWords) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"-1", true},       {"0", false},          {"7", true},         {"0.0", false},
        {"0,5", true},      {"True", true},        {"FALSE", false},    {"tRuE", true},
        {"", std::nullopt}, {"yes", std::nullopt}, {"T", std::nullopt},
    };
    for (const auto& c : cases) {
        bool value = false;
        EXPECT_EQ(TryParseBool(c.text, value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
}

// Output uses '.', at most fifteen significant digits and no trailing zeros. A capital-E exponent
// appears at 1e15 and above, and below 1e-5: 0.00001 stays plain but 0.000001 becomes "1E-6".
TEST(ProjectXmlValues, FloatsAreWrittenWithPointAndFifteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {2, "2"},
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {1200, "1200"},
        {0.1f, "0.100000001490116"}, // a single carries its binary value
        {1.0 / 3, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

// Child names are matched case-sensitively, and the first of two "Count" children wins.
TEST(ProjectXmlValues, ReadersTakeTheFirstChildOfExactlyThatName) {
    TElementDocXML parent("Parent");
    XmlAddText(parent, "Count", "1");
    XmlAddText(parent, "Count", "2");
    XmlAddText(parent, "count", "3");
    XmlAddText(parent, "Empty", "");
    EXPECT_EQ(XmlGetInt(parent, "Count", 0), 1);
    EXPECT_EQ(XmlGetInt(parent, "Missing", -5), -5);
    EXPECT_EQ(XmlGetText(parent, "Empty", "default"), "");
    EXPECT_EQ(XmlGetText(parent, "COUNT", "default"), "default");
    EXPECT_THROW(XmlGetInt(parent, "Empty", 0), EConvertError);
    EXPECT_THROW(XmlGetBool(parent, "Empty", false), EConvertError);
    EXPECT_THROW(XmlGetFloat(parent, "Empty", 0), EConvertError);
}

// 4294967297 is 2^32 + 1 and keeps only its low bits, giving 1. The default 0x1FFFFFFFF goes
// through the same truncation and gives -1.
TEST(ProjectXmlValues, ThirtyTwoBitReaderKeepsTheLowBits) {
    TElementDocXML parent("Parent");
    XmlAddText(parent, "Small", "-7");
    XmlAddText(parent, "Wide", "4294967297");   // 2^32 + 1
    XmlAddText(parent, "Colour", "4294967040"); // FFFFFF00 as an unsigned number
    XmlAddText(parent, "Empty", "");
    EXPECT_EQ(XmlGetInt32(parent, "Small", 0), -7);
    EXPECT_EQ(XmlGetInt32(parent, "Wide", 0), 1);
    EXPECT_EQ(XmlGetInt32(parent, "Colour", 0), -256);
    EXPECT_EQ(XmlGetInt32(parent, "Missing", 0x1FFFFFFFF), -1);
    EXPECT_THROW(XmlGetInt32(parent, "Empty", 0), EConvertError);
}

// A boolean is written as -1 or 0, and a float in the FormatFloat form.
TEST(ProjectXmlValues, WritersUseTheStoredForms) {
    TElementDocXML parent("P");
    XmlAddBool(parent, "T", true);
    XmlAddBool(parent, "F", false);
    XmlAddInt(parent, "I", -256);
    XmlAddFloat(parent, "D", 2.5);
    EXPECT_EQ(XmlGetText(parent, "T", ""), "-1");
    EXPECT_EQ(XmlGetText(parent, "F", ""), "0");
    EXPECT_EQ(XmlGetText(parent, "I", ""), "-256");
    EXPECT_EQ(XmlGetText(parent, "D", ""), "2.5");
}

} // namespace
