#pragma once
// The loop behind Utf16ToUtf8, open to units that are not a u16string yet: the text-file reader
// feeds it a file's bytes in either order, a piece at a time, since a copy as units first would
// double a large text.

#include <cstddef>
#include <string>

#include "core/util/text/Strings.h"

// Hands each code point of count UTF-16 units, unit i read as unit(i), to put; an unpaired
// surrogate comes as itself (AppendCodePoint makes it U+FFFD). A high surrogate as the last unit
// may be the first half of a pair that has not come yet: it waits, unless last. The result is
// how many units were used.
template <class TUnitAt, class TPut>
size_t DecodeUtf16Units(size_t count, const TUnitAt& unit, bool last, const TPut& put) {
    size_t i = 0;
    for (; i < count; ++i) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 == count) {
                if (!last)
                    break;
            } else if (const char16_t next = unit(i + 1); next >= 0xDC00 && next <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        put(cp);
    }
    return i;
}

// UTF-16 -> UTF-8 over count units, unit i read as unit(i). Unpaired surrogates become U+FFFD.
template <class TUnitAt> std::string Utf16UnitsToUtf8(size_t count, const TUnitAt& unit) {
    std::string out;
    out.reserve(count);
    DecodeUtf16Units(count, unit, true, [&out](char32_t cp) {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else
            AppendCodePoint(out, cp);
    });
    return out;
}
