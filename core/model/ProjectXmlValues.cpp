/*
 * Converts settings values between element text and C++ numbers, for callers that want bad values
 * reported. The TryParse functions accept only plain decimal forms, with no surrounding blanks,
 * and report failure through their result. The XmlGet functions return the default when the child
 * is missing, and throw EConvertError naming the element when it is present but malformed. The
 * XmlAdd functions append a child holding the value in the forms the parsers read back.
 */
#include "core/model/ProjectXmlValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "core/util/text/Strings.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the number's shape ([+-] digits [sep digits] [e [+-] digits], a digit in the mantissa)
// and gives it in the form from_chars reads: no "+", "." as the separator.
bool NormalizeNumber(std::string_view text, std::string& out) {
    size_t i = 0;
    out.clear();
    // The sign is kept only when it is "-", since from_chars rejects "+".
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        out += text[i++] == '-' ? "-" : "";
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        out += text[i];
    // A comma is accepted as the separator and written as ".", so "2,5" becomes "2.5".
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        out += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits)
            out += text[i];
    }
    // Digits on either side of the separator count, so ".5" and "5." pass, while "." and "" fail.
    if (digits == 0)
        return false;
    // An exponent needs at least one digit: "1e" and "1e+" fail, and "1E-7" passes.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            out += text[i++];
        const size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            out += text[i];
        if (i == start)
            return false;
    }
    // Any leftover character fails the whole text, and nothing is trimmed, so " 2" and "2 " fail.
    return i == text.size();
}

// The value as a message shows it: on one line, and short enough to read however long it is.
std::string QuotedValue(std::string_view text) {
    constexpr size_t KMostShown = 40; // code points
    std::string shown = "\"";
    size_t pos = 0;
    // At most 40 code points are shown, and a cut is marked by "..." inside the closing quote.
    for (size_t count = 0; pos < text.size() && count < KMostShown; ++count) {
        const char32_t c = NextCodePoint(text, pos);
        // Control characters are escaped so the message stays on one line: a tab shows as \t and
        // byte 1 as \x01.
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20)
            shown += fmt::format("\\x{:02X}", unsigned(c));
        else
            AppendCodePoint(shown, c);
    }
    return shown + (pos < text.size() ? "...\"" : "\"");
}

// Names the element and its value, so that the one line a user gets finds the place to mend.
[[noreturn]] void ThrowConvert(std::string_view name, std::string_view text,
                               std::string_view expected) {
    // For example: <Width> holds "abc", which is not a whole number.
    throw EConvertError(
        fmt::format("<{}> holds {}, which is not {}", name, QuotedValue(text), expected));
}

constexpr std::string_view KBoolean = "a Boolean (-1, 0, True or False)";
constexpr std::string_view KInteger = "a whole number";
constexpr std::string_view KNumber = "a number";

} // namespace

bool TryParseInt64(std::string_view text, int64_t& value) {
    const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    // A digit must directly follow the optional sign, which refuses "", "-", "+-5" and a leading
    // blank.
    if (text.size() <= size_t{signed_} || !IsDigit(text[signed_]))
        return false;
    if (text.front() == '+') // from_chars reads a "-" only
        text.remove_prefix(1);
    // A number beyond int64 gives result_out_of_range, and the whole text must be consumed, so "12
    // " fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool TryParseNumber(std::string_view text, double& value) {
    std::string normal;
    if (!NormalizeNumber(text, normal))
        return false;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    return error == std::errc() && end == normal.data() + normal.size();
}

bool TryParseBool(std::string_view text, bool& value) {
    double number;
    // Numbers come first, so "0.0" is false and "2" is true. "TRUE" and "false" match in any
    // letter case.
    if (TryParseNumber(text, number)) {
        value = number != 0;
        return true;
    }
    if (SameText(text, "true") || SameText(text, "false")) {
        value = SameText(text, "true");
        return true;
    }
    return false;
}

std::string FormatFloat(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // d.dddddddddddddde[+-]x: the 15 significant digits and the decimal exponent.
    const std::string sci = fmt::format("{:.14e}", std::fabs(value));
    const size_t ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    digits.erase(digits.find_last_not_of('0') + 1);

    const std::string_view sign = value < 0 ? "-" : "";
    // Exponent form is used from 1e15 up and below 1e-5: 1e-7 gives "1E-7" and 2.5e20 gives
    // "2.5E20".
    if (exponent >= 15 || std::fabs(value) < 1e-5) {
        const std::string_view point = digits.size() > 1 ? "." : "";
        return fmt::format("{}{}{}{}E{}", sign, digits[0], point, digits.substr(1), exponent);
    }
    // Below 1, 0.00125 has exponent -3, so two zeros follow "0." and the result is "0.00125".
    if (exponent < 0)
        return fmt::format("{}0.{}{}", sign, std::string(static_cast<size_t>(-exponent - 1), '0'),
                           digits);
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    // Whole numbers are padded: 1500 has digits "15" and exponent 3, so two zeros are appended.
    if (digits.size() <= intDigits)
        return fmt::format("{}{}{}", sign, digits, std::string(intDigits - digits.size(), '0'));
    // 1234.5 has 4 integer digits and splits into "1234.5".
    return fmt::format("{}{}.{}", sign, digits.substr(0, intDigits), digits.substr(intDigits));
}

const TElementDocXML* XmlGetChild(const TElementDocXML& element, std::string_view name) {
    // Names must match exactly, in letter case too, and the first matching child wins.
    for (const TElementDocXML* child : element.Elements())
        if (child->Name() == name)
            return child;
    return nullptr;
}

std::string XmlGetText(const TElementDocXML& element, std::string_view name, std::string_view def) {
    const TElementDocXML* child = XmlGetChild(element, name);
    return std::string(child ? child->Text() : def);
}

bool XmlGetBool(const TElementDocXML& element, std::string_view name, bool def) {
    const TElementDocXML* child = XmlGetChild(element, name);
    if (!child)
        return def;
    bool value;
    if (!TryParseBool(child->Text(), value))
        ThrowConvert(name, child->Text(), KBoolean);
    return value;
}

int64_t XmlGetInt(const TElementDocXML& element, std::string_view name, int64_t def) {
    const TElementDocXML* child = XmlGetChild(element, name);
    if (!child)
        return def;
    int64_t value;
    if (!TryParseInt64(child->Text(), value))
        ThrowConvert(name, child->Text(), KInteger);
    return value;
}

int32_t XmlGetInt32(const TElementDocXML& element, std::string_view name, int64_t def) {
    return static_cast<int32_t>(XmlGetInt(element, name, def));
}

int32_t XmlGetTimeInterval(const TElementDocXML& element, std::string_view name, int64_t def) {
    // The value is held to ±KMaxTimeInterval before it is narrowed to int32.
    return static_cast<int32_t>(
        std::clamp<int64_t>(XmlGetInt(element, name, def), -KMaxTimeInterval, KMaxTimeInterval));
}

double XmlGetFloat(const TElementDocXML& element, std::string_view name, double def) {
    const TElementDocXML* child = XmlGetChild(element, name);
    if (!child)
        return def;
    double value;
    if (!TryParseNumber(child->Text(), value))
        ThrowConvert(name, child->Text(), KNumber);
    return value;
}

float XmlGetSingle(const TElementDocXML& element, std::string_view name, float def) {
    // Doubles from here on round to the float's infinity; those below round to at most its
    // largest value, to which they are held so that the conversion stays within range.
    constexpr double KBeyondFloat = 0x1.ffffffp127; // 2^128 - 2^103
    const double value = XmlGetFloat(element, name, def);
    // For example, "1e39" lies beyond a float's range and throws. A value just above the largest
    // float but below KBeyondFloat is held to that largest value.
    if (std::fabs(value) >= KBeyondFloat)
        ThrowConvert(name, XmlGetChild(element, name)->Text(), "a number within a float's range");
    constexpr double KMost = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -KMost, KMost));
}

void XmlAddText(TElementDocXML& parent, std::string name, std::string value) {
    parent.AddElement(std::move(name))->SetText(std::move(value));
}

void XmlAddInt(TElementDocXML& parent, std::string name, int64_t value) {
    // Written in plain decimal, which TryParseInt64 reads back.
    XmlAddText(parent, std::move(name), fmt::format("{}", value));
}

void XmlAddBool(TElementDocXML& parent, std::string name, bool value) {
    // TryParseBool reads -1 back as true and 0 as false.
    XmlAddText(parent, std::move(name), value ? "-1" : "0");
}

void XmlAddFloat(TElementDocXML& parent, std::string name, double value) {
    // For finite values the output is plain decimal or mantissa with "E", both of which
    // TryParseNumber reads.
    XmlAddText(parent, std::move(name), FormatFloat(value));
}
