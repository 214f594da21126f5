// Wireless bitmaps (type 0): a tiny header of multi-byte integers and 1-bit rows, 1 white. The
// format has no signature; a file is taken for one only when its size is exactly what its
// header announces.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <string>

namespace {

struct TWbmpHeader {
    int64_t Width = 0;
    int64_t Height = 0;
    size_t DataOffset = 0;
};

// Seven bits a byte, high bit set on all but the last; -1 when malformed.
int64_t MultiByte(TByteReader& r) {
    int64_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = r.U8();
        value = (value << 7) | (b & 0x7F);
        if (r.Failed())
            return -1;
        if (!(b & 0x80))
            return value;
    }
    return -1;
}

bool ReadHeader(TBytes data, TWbmpHeader& h) {
    TByteReader r(data);
    if (MultiByte(r) != 0 || r.U8() != 0)
        return false;
    h.Width = MultiByte(r);
    h.Height = MultiByte(r);
    h.DataOffset = r.Position();
    return !r.Failed() && h.Width > 0 && h.Height > 0;
}

} // namespace

bool IsWbmp(TBytes data) {
    TWbmpHeader h;
    return ReadHeader(data, h) &&
           uint64_t(data.size() - h.DataOffset) == uint64_t((h.Width + 7) / 8) * uint64_t(h.Height);
}

TDecodeResult DecodeWbmp(TBytes data, const TDecodeRequest& request) {
    TWbmpHeader h;
    if (!ReadHeader(data, h))
        return TDecodeResult::Fail("Invalid WBMP header");
    TDecodeResult result;
    TPictureRows rows(result);
    if (std::string failure = rows.Allocate(h.Width, h.Height, request); !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    TByteReader r(data, h.DataOffset);
    const size_t stride = size_t(h.Width + 7) / 8;
    for (int32_t y = 0; y < rows.Height(); ++y) {
        const auto bytes = r.Bytes(stride);
        if (r.Failed()) {
            result.Meta.Warning = kDataEnded;
            break;
        }
        TColor32* row = rows.Row(y);
        for (int32_t x = 0; x < rows.Width(); ++x)
            row[x] = Gray32((bytes[size_t(x) / 8] >> (7 - x % 8)) & 1 ? 255 : 0);
        rows.Done(y);
    }
    rows.Finish();
    return result;
}
