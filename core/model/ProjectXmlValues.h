#pragma once
// How values are written into and read from the elements of a project document.
//
// Every value is the text of one child element. Integers are decimal with a leading "-" for
// negatives; Booleans are written "-1" and "0" and read as any decimal number (non-zero is true)
// or the words True and False in any letter case; floats are written with "." and read with
// either "." or "," as the decimal separator, since stored projects hold both.
//
// The readers look up the first child with exactly the given name. A missing child gives the
// default; a present one is converted, and a text that does not convert (an empty integer, a
// Boolean "yes") throws EConvertError, whose message names the element and its value on one line
// (<AutoMode> holds "yes", which is not a Boolean ...). Texts are taken unchanged, an empty one
// included.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/model/ElementDocXML.h"

class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The first child named exactly name, or null.
const TElementDocXML* XmlGetChild(const TElementDocXML& element, std::string_view name);

std::string XmlGetText(const TElementDocXML& element, std::string_view name, std::string_view def);
bool XmlGetBool(const TElementDocXML& element, std::string_view name, bool def);
int64_t XmlGetInt(const TElementDocXML& element, std::string_view name, int64_t def);
// XmlGetInt for a 32-bit field: the value's low 32 bits, so a stored number beyond the field's
// range wraps as the field itself would.
int32_t XmlGetInt32(const TElementDocXML& element, std::string_view name, int64_t def);
// The longest display or transition time (ms) a project holds, either way: about eleven and a
// half days, beyond any show. A slide's display time and its transition's add up within 32 bits,
// as the show's clock adds them.
constexpr int32_t KMaxTimeInterval = 1'000'000'000;
// XmlGetInt for a display or transition time: held within -KMaxTimeInterval .. KMaxTimeInterval,
// so a stored time beyond it (2^31 and more included, whose low 32 bits would give any time at
// all) gives the nearest end.
int32_t XmlGetTimeInterval(const TElementDocXML& element, std::string_view name, int64_t def);
double XmlGetFloat(const TElementDocXML& element, std::string_view name, double def);
// XmlGetFloat for a single-precision field. A number that no float holds (one that would round
// to infinity) throws EConvertError like a number beyond the double's range, so what is read can
// always be written back as a number.
float XmlGetSingle(const TElementDocXML& element, std::string_view name, float def);

// Each writer appends one child to parent.
void XmlAddText(TElementDocXML& parent, std::string name, std::string value);
void XmlAddInt(TElementDocXML& parent, std::string name, int64_t value);
void XmlAddBool(TElementDocXML& parent, std::string name, bool value);
void XmlAddFloat(TElementDocXML& parent, std::string name, double value);

// Conversions behind the readers and writers; the parsers accept exactly the forms above and
// nothing around them.
bool TryParseInt64(std::string_view text, int64_t& value);
bool TryParseNumber(std::string_view text, double& value);
bool TryParseBool(std::string_view text, bool& value);
// Up to 15 significant digits, "." as the separator, no trailing zeros: 2 gives "2", 1.5
// gives "1.5"; scientific form ("1E-6", "1.5E20") below 0.00001 and from 1E15 on.
std::string FormatFloat(double value);
