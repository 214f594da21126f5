/*
 * Reads and writes object properties as attributes of an XML element. Readers find an attribute by
 * name without regard to letter case and parse it. They fall back to the given default when it is
 * missing or does not parse. Writers write only values that differ from the default, so a missing
 * attribute reads back as that default. Points and rectangles are stored as one attribute per
 * coordinate through TFgeCompound.
 */
#include "design/core/FgeXmlNote.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/util/files/PathUtils.h"
#include "core/util/text/Strings.h"
#include "design/core/FgeCompound.h"

namespace {

struct TParsedInteger {
    int64_t Value = 0;
    // Set for "$" and "0x" input, so readers can take the value as a bit pattern rather than a
    // signed number.
    bool Hex = false;
};

// Decimal with an optional sign, or "$" / "0x" hexadecimal (up to 16 digits, taken as the bits of
// a 64-bit integer); blanks around it are allowed.
std::optional<TParsedInteger> ParseInteger(std::string_view Text) {
    std::string_view text = TrimView(Text);
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" gives -16.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    TParsedInteger result;
    if (StartsWith(text, "$"))
        text.remove_prefix(1), result.Hex = true;
    else if (StartsWith(text, "0x") || StartsWith(text, "0X"))
        text.remove_prefix(2), result.Hex = true;
    if (text.empty())
        return std::nullopt;
    const char* end = text.data() + text.size();
    if (result.Hex) {
        uint64_t bits = 0;
        // from_chars takes no prefix of its own, hence the stripping above; more than 16 digits
        // overflow and give nothing.
        const auto [ptr, ec] = std::from_chars(text.data(), end, bits, 16);
        if (ec != std::errc() || ptr != end)
            return std::nullopt;
        // Negation wraps in unsigned arithmetic, so "-$1" gives -1.
        result.Value = int64_t(negative ? uint64_t(0) - bits : bits);
        return result;
    }
    uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, magnitude, 10);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    constexpr uint64_t KMax = uint64_t(std::numeric_limits<int64_t>::max());
    // A negative magnitude may reach one more than INT64_MAX, so "-9223372036854775808" is
    // accepted.
    if (magnitude > KMax + (negative ? 1 : 0))
        return std::nullopt;
    result.Value = negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    return result;
}

std::optional<float> ParseSingle(std::string_view Text) {
    // Any NaN result counts as no number.
    const float value = StrToFloatAnySep(Text, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

std::string FormatInteger(int32_t Value) {
    return std::to_string(Value);
}

} // namespace

std::optional<int64_t> FgeParseInteger(std::string_view Text) {
    const auto parsed = ParseInteger(Text);
    if (!parsed)
        return std::nullopt;
    return parsed->Value;
}

std::string FgeFormatSingle(float Value) {
    // Formatted as a double with 15 significant digits, so 0.1f is written as 0.100000001490116.
    const double value = Value;
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    std::string text = fmt::format("{:.15g}", value);
    // The general format's exponent is written bare: "1E-5", "1.5E20".
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    // stoi reads "+20" or "-05", and to_string drops the plus sign and the leading zeros.
    const int exponent = std::stoi(text.substr(e + 1));
    return text.substr(0, e) + "E" + std::to_string(exponent);
}

std::string FgeFormatColor(TColor32 Value) {
    // Eight uppercase hex digits after "$", a form that ParseInteger reads back with Hex set.
    return fmt::format("${:08X}", Value);
}

void TFgeXmlNote::SetName(std::string_view Value) {
    // Copied into a std::string because pugixml needs a terminated string.
    FNode.set_name(std::string(Value).c_str());
}

TFgeXmlNote TFgeXmlNote::CreateNote(std::string_view Name) {
    return TFgeXmlNote(FNode.append_child(std::string(Name).c_str()));
}

TFgeXmlNote TFgeXmlNote::FindNote(std::string_view Name) const {
    // Only element children count, and the first whose name matches without regard to letter case
    // wins; none gives an invalid note.
    for (pugi::xml_node child : FNode.children())
        if (child.type() == pugi::node_element && SameText(child.name(), Name))
            return TFgeXmlNote(child);
    return {};
}

std::vector<TFgeXmlNote> TFgeXmlNote::Notes() const {
    std::vector<TFgeXmlNote> notes;
    // Text, comments and other non-element children are skipped.
    for (pugi::xml_node child : FNode.children())
        if (child.type() == pugi::node_element)
            notes.emplace_back(child);
    return notes;
}

pugi::xml_attribute TFgeXmlNote::FindAttribute(std::string_view Name) const {
    for (pugi::xml_attribute attribute : FNode.attributes())
        if (SameText(attribute.name(), Name))
            return attribute;
    return {};
}

std::optional<std::string> TFgeXmlNote::PropertyText(std::string_view Name) const {
    const pugi::xml_attribute attribute = FindAttribute(Name);
    if (!attribute)
        return std::nullopt;
    return std::string(attribute.value());
}

void TFgeXmlNote::WriteAttribute(std::string_view Name, const std::string& Text) {
    pugi::xml_attribute attribute = FindAttribute(Name);
    // An attribute found under another letter case is overwritten and keeps its spelling;
    // otherwise one is appended under Name.
    if (!attribute)
        attribute = FNode.append_attribute(std::string(Name).c_str());
    attribute.set_value(Text.c_str());
}

// Each coordinate on its own: only those that differ from the default's are written, and a
// missing one reads the default's.
template <class T> T TFgeXmlNote::GetCompound(std::string_view Name, T Def) const {
    // The coordinates point into the local copy Def, which each found attribute overwrites in
    // place before Def is returned.
    const auto coordinates = TFgeCompound<T>::Coordinates(Def);
    for (size_t i = 0; i < coordinates.size(); ++i)
        *coordinates[i] =
            GetProperty(std::string(Name) + TFgeCompound<T>::Suffixes[i], *coordinates[i]);
    return Def;
}

template <class T> void TFgeXmlNote::SetCompound(std::string_view Name, T Value, T Def) {
    const auto values = TFgeCompound<T>::Coordinates(Value);
    const auto defaults = TFgeCompound<T>::Coordinates(Def);
    // Each coordinate is compared with its own default, so a rectangle that differs in one
    // coordinate writes one attribute.
    for (size_t i = 0; i < values.size(); ++i)
        SetProperty(std::string(Name) + TFgeCompound<T>::Suffixes[i], *values[i], *defaults[i]);
}

// Readers ------------------------------------------------------------------------------------

std::string TFgeXmlNote::GetProperty(std::string_view Name, const std::string& Def) const {
    return PropertyText(Name).value_or(Def);
}

bool TFgeXmlNote::GetProperty(std::string_view Name, bool Def) const {
    const auto text = PropertyText(Name);
    if (!text)
        return Def;
    // After trimming, "True" and "False" are accepted in any letter case; otherwise any number
    // counts, so the written "-1" reads true and "0" reads false.
    if (SameText(Trim(*text), "True"))
        return true;
    if (SameText(Trim(*text), "False"))
        return false;
    if (const auto number = ParseSingle(*text))
        return *number != 0;
    return Def;
}

int32_t TFgeXmlNote::GetProperty(std::string_view Name, int32_t Def) const {
    const auto text = PropertyText(Name);
    const auto parsed = text ? ParseInteger(*text) : std::nullopt;
    if (!parsed)
        return Def;
    // Hexadecimal gives the bits of the integer ("$FFFFFFFF" is -1); decimal must fit.
    if (parsed->Hex && parsed->Value >= 0 && parsed->Value <= int64_t(UINT32_MAX))
        return int32_t(uint32_t(parsed->Value));
    if (parsed->Value < INT32_MIN || parsed->Value > INT32_MAX)
        return Def;
    return int32_t(parsed->Value);
}

TColor32 TFgeXmlNote::GetProperty(std::string_view Name, TColor32 Def) const {
    const auto text = PropertyText(Name);
    const auto parsed = text ? ParseInteger(*text) : std::nullopt;
    // Decimal text is taken too: "255" reads as 255.
    return parsed ? TColor32(uint64_t(parsed->Value)) : Def;
}

float TFgeXmlNote::GetProperty(std::string_view Name, float Def) const {
    const auto text = PropertyText(Name);
    const auto parsed = text ? ParseSingle(*text) : std::nullopt;
    return parsed.value_or(Def);
}

TPoint TFgeXmlNote::GetProperty(std::string_view Name, TPoint Def) const {
    return GetCompound(Name, Def);
}
TFloatPoint TFgeXmlNote::GetProperty(std::string_view Name, TFloatPoint Def) const {
    return GetCompound(Name, Def);
}
TRect TFgeXmlNote::GetProperty(std::string_view Name, const TRect& Def) const {
    return GetCompound(Name, Def);
}
TFloatRect TFgeXmlNote::GetProperty(std::string_view Name, const TFloatRect& Def) const {
    return GetCompound(Name, Def);
}

// Writers ------------------------------------------------------------------------------------

void TFgeXmlNote::SetProperty(std::string_view Name, const std::string& Value,
                              const std::string& Def) {
    // A value equal to Def writes nothing, and an attribute already there is left as it was.
    if (Value != Def)
        WriteAttribute(Name, Value);
}

void TFgeXmlNote::SetProperty(std::string_view Name, bool Value, bool Def) {
    if (Value != Def)
        WriteAttribute(Name, Value ? "-1" : "0");
}

void TFgeXmlNote::SetProperty(std::string_view Name, int32_t Value, int32_t Def) {
    if (Value != Def)
        WriteAttribute(Name, FormatInteger(Value));
}

void TFgeXmlNote::SetProperty(std::string_view Name, TColor32 Value, TColor32 Def) {
    if (Value != Def)
        WriteAttribute(Name, FgeFormatColor(Value));
}

void TFgeXmlNote::SetProperty(std::string_view Name, float Value, float Def) {
    // NaN never equals Def, so a NaN value is always written, as "NAN".
    if (Value != Def)
        WriteAttribute(Name, FgeFormatSingle(Value));
}

void TFgeXmlNote::SetProperty(std::string_view Name, TPoint Value, TPoint Def) {
    SetCompound(Name, Value, Def);
}
void TFgeXmlNote::SetProperty(std::string_view Name, TFloatPoint Value, TFloatPoint Def) {
    SetCompound(Name, Value, Def);
}
void TFgeXmlNote::SetProperty(std::string_view Name, const TRect& Value, const TRect& Def) {
    SetCompound(Name, Value, Def);
}
void TFgeXmlNote::SetProperty(std::string_view Name, const TFloatRect& Value,
                              const TFloatRect& Def) {
    SetCompound(Name, Value, Def);
}
