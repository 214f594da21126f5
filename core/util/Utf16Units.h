#pragma once
// The loop behind Utf16ToUtf8, open to units that are not a u16string yet: the text-file reader
// feeds it a file's bytes in either order, since a copy as units first would double a large text.

#include <cstddef>
#include <string>

#include "core/util/Strings.h"

// UTF-16 -> UTF-8 over count units, unit i read as unit(i). Unpaired surrogates become U+FFFD.
template <class TUnitAt> std::string Utf16UnitsToUtf8(size_t count, const TUnitAt& unit) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = unit(i);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count) {
            const char16_t next = unit(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        AppendCodePoint(out, cp);
    }
    return out;
}
