// Portable any-maps: P1/P4 bitmaps (1 is black), P2/P5 grey maps and P3/P6 pixel maps, plain
// (decimal text) and raw (bytes; two bytes big-endian when the maximum exceeds 255). Samples
// are scaled from 0..maximum to 0..255.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <cctype>
#include <string>

namespace {

// Reads the header's decimal fields, skipping white space and "#" comments.
class TPnmText {
  public:
    explicit TPnmText(TBytes data, size_t position) : FData(data), FPos(position) {}
    size_t Position() const { return FPos; }
    // A decimal number; -1 when there is none.
    int64_t Number() {
        // Leading white space and comments are skipped first, so a field may follow any mix of
        // blanks, line ends and "#" lines.
        SkipSpace();
        int64_t value = -1;
        while (FPos < FData.size() && std::isdigit(FData[FPos])) {
            // The value starts at -1, meaning no digits, and the first digit turns it into 0
            // before accumulating: "255" goes 2, 25, 255.
            value = (value < 0 ? 0 : value) * 10 + (FData[FPos++] - '0');
            // Anything beyond 2^40 reads as missing, which also keeps the next multiplication far
            // from int64 overflow.
            if (value > (int64_t(1) << 40))
                return -1;
        }
        return value;
    }
    // A plain bitmap's digits need no separators.
    int Bit() {
        SkipSpace();
        // Only a single 0 or 1 is taken, so "0110" yields four samples; any other character gives
        // -1.
        return FPos < FData.size() && (FData[FPos] == '0' || FData[FPos] == '1')
                   ? FData[FPos++] - '0'
                   : -1;
    }

  private:
    void SkipSpace() {
        while (FPos < FData.size()) {
            // A comment runs to the line end; the line break itself is then skipped as space on
            // the next pass.
            if (FData[FPos] == '#') {
                while (FPos < FData.size() && FData[FPos] != '\n' && FData[FPos] != '\r')
                    ++FPos;
            } else if (std::isspace(FData[FPos])) {
                ++FPos;
            } else {
                break;
            }
        }
    }
    TBytes FData;
    size_t FPos;
};

struct TPnmLayout {
    int Kind = 0; // 1..6
    int64_t MaxValue = 1;
    // Kind is the digit after "P": 3 and 6 carry red, green and blue, 4..6 are raw bytes, and 1
    // and 4 are bitmaps.
    int Channels() const { return Kind == 3 || Kind == 6 ? 3 : 1; }
    bool Raw() const { return Kind >= 4; }
    bool Bitmap() const { return Kind == 1 || Kind == 4; }
};

uint8_t Scale(int64_t value, int64_t maxValue) {
    if (value > maxValue)
        value = maxValue;
    // Rounds to nearest: with maximum 1000, 500 gives (127500 + 500) / 1000 = 128. DecodePnm
    // guarantees maxValue >= 1.
    return uint8_t((value * 255 + maxValue / 2) / maxValue);
}

// One sample; -1 when the data ended.
int64_t Sample(const TPnmLayout& layout, TPnmText& text, TByteReader& raw) {
    if (!layout.Raw())
        return layout.Bitmap() ? text.Bit() : text.Number();
    // Two-byte big-endian samples only when the maximum exceeds 255; a read past the end gives -1.
    const int64_t v = layout.MaxValue > 255 ? raw.U16BE() : raw.U8();
    return raw.Failed() ? -1 : v;
}

bool ReadRow(const TPnmLayout& layout, TPnmText& text, TByteReader& raw, TColor32* row,
             int32_t width) {
    // Raw bitmaps pack eight pixels a byte, most significant bit first, each row padded to a whole
    // byte: width 10 takes 2 bytes.
    if (layout.Kind == 4) {
        const auto bytes = raw.Bytes((size_t(width) + 7) / 8);
        if (raw.Failed())
            return false;
        for (int32_t x = 0; x < width; ++x)
            row[x] = Gray32((bytes[size_t(x) / 8] >> (7 - x % 8)) & 1 ? 0 : 255);
        return true;
    }
    for (int32_t x = 0; x < width; ++x) {
        uint8_t c[3] = {0, 0, 0};
        for (int i = 0; i < layout.Channels(); ++i) {
            const int64_t v = Sample(layout, text, raw);
            if (v < 0)
                return false;
            c[i] = layout.Bitmap() ? (v ? 0 : 255) : Scale(v, layout.MaxValue);
        }
        row[x] = layout.Channels() == 3 ? Color32(c[0], c[1], c[2]) : Gray32(c[0]);
    }
    return true;
}

} // namespace

bool IsPnm(TBytes data) {
    return data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
           std::isspace(data[2]);
}

TDecodeResult DecodePnm(TBytes data, const TDecodeRequest& request) {
    TPnmLayout layout;
    // Nothing here checks the size or the digit: the data must already satisfy IsPnm.
    layout.Kind = data[1] - '0';
    TPnmText text(data, 2);
    // Bitmaps have no maximum field, so MaxValue stays 1 for them.
    const int64_t width = text.Number(), height = text.Number();
    if (!layout.Bitmap())
        layout.MaxValue = text.Number();
    // A missing field (-1) fails here too.
    if (width <= 0 || height <= 0 || layout.MaxValue < 1 || layout.MaxValue > 65535)
        return TDecodeResult::Fail("Invalid PNM header");
    TDecodeResult result;
    TPictureRows rows(result);
    if (std::string failure = rows.Allocate(width, height, request); !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    // Raw samples follow exactly one white-space byte after the header.
    TByteReader raw(data, text.Position() + 1);
    for (int32_t y = 0; y < rows.Height(); ++y) {
        // A row cut short keeps the samples read so far, is still marked done, and ends decoding
        // with a warning.
        const bool whole = ReadRow(layout, text, raw, rows.Row(y), rows.Width());
        rows.Done(y);
        if (!whole) {
            result.Meta.Warning = kDataEnded;
            break;
        }
    }
    rows.Finish();
    return result;
}
