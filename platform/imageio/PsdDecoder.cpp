// Photoshop documents: the merged picture stored after the layers (layers themselves are not
// read). Grey, duotone (shown as grey), indexed, RGB and CMYK at 8 or 16 bits, raw or PackBits.
// Extra channels (alpha, spot colours, masks) are not used: the picture is opaque.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <span>
#include <string>
#include <vector>

namespace {

enum : uint16_t { modeGrey = 1, modeIndexed = 2, modeRgb = 3, modeCmyk = 4, modeDuotone = 8 };

struct TPsdHeader {
    uint16_t Channels = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    uint16_t Depth = 0;
    uint16_t Mode = 0;
    std::vector<TColor32> Palette;
    size_t DataOffset = 0;
};

// Colour channels the merged picture needs for its mode.
int ColourChannels(uint16_t mode) {
    switch (mode) {
    case modeRgb:
        return 3;
    case modeCmyk:
        return 4;
    case modeGrey:
    case modeIndexed:
    case modeDuotone:
        return 1;
    default:
        return 0;
    }
}

bool ReadHeader(TBytes data, TPsdHeader& h) {
    TByteReader r(data, 4);
    if (r.U16BE() != 1)
        return false;
    r.Skip(6);
    h.Channels = r.U16BE();
    h.Height = r.U32BE();
    h.Width = r.U32BE();
    h.Depth = r.U16BE();
    h.Mode = r.U16BE();
    const uint32_t colourData = r.U32BE();
    if (h.Mode == modeIndexed) {
        const auto map = r.Bytes(768);
        if (colourData < 768 || r.Failed())
            return false;
        for (size_t i = 0; i < 256; ++i)
            h.Palette.push_back(Color32(map[i], map[256 + i], map[512 + i]));
        r.Skip(colourData - 768);
    } else {
        r.Skip(colourData);
    }
    r.Skip(r.U32BE()); // image resources
    r.Skip(r.U32BE()); // layers and masks
    h.DataOffset = r.Position();
    const int needed = ColourChannels(h.Mode);
    return !r.Failed() && needed > 0 && h.Channels >= needed && (h.Depth == 8 || h.Depth == 16);
}

// PackBits: a count byte n, then n + 1 literal bytes (n < 128) or one byte repeated 257 - n
// times (n > 128); 128 is nothing.
bool UnpackBits(TBytes packed, std::vector<uint8_t>& row) {
    size_t in = 0, out = 0;
    while (out < row.size() && in < packed.size()) {
        const uint8_t n = packed[in++];
        if (n < 128) {
            const size_t count = size_t(n) + 1;
            if (count > packed.size() - in || count > row.size() - out)
                return false;
            std::copy_n(&packed[in], count, &row[out]);
            in += count, out += count;
        } else if (n > 128) {
            const size_t count = 257 - size_t(n);
            if (in >= packed.size() || count > row.size() - out)
                return false;
            std::fill_n(&row[out], count, packed[in++]);
            out += count;
        }
    }
    return out == row.size();
}

bool ReadRow(TByteReader& r, uint16_t compression, size_t storedBytes,
             std::vector<uint8_t>& samples) {
    const TBytes stored = r.Bytes(storedBytes);
    if (r.Failed())
        return false;
    if (compression == 1)
        return UnpackBits(stored, samples);
    std::copy(stored.begin(), stored.end(), samples.begin());
    return true;
}

// Where each channel's samples go in a B, G, R, A pixel (CMYK and indices are converted later).
int TargetByte(uint16_t mode, int channel) {
    if (mode == modeRgb)
        return 2 - channel;
    return channel;
}

void StoreRow(const TPsdHeader& h, int channel, const std::vector<uint8_t>& samples, TColor32* row,
              int32_t width) {
    const size_t step = h.Depth / 8;
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    const int target = TargetByte(h.Mode, channel);
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t v = samples[size_t(x) * step]; // the high byte of 16-bit samples
        if (ColourChannels(h.Mode) == 1 && h.Mode != modeIndexed)
            row[x] = Gray32(v);
        else
            bytes[size_t(x) * 4 + size_t(target)] = v;
    }
}

void FinishRow(const TPsdHeader& h, std::span<TColor32> row) {
    for (TColor32& c : row) {
        if (h.Mode == modeIndexed) {
            c = h.Palette[BlueComponent(c)];
        } else if (h.Mode == modeCmyk) {
            // Stored inverted: 255 is no ink.
            const uint32_t cy = BlueComponent(c), m = GreenComponent(c), ye = RedComponent(c),
                           k = AlphaComponent(c);
            c = Color32(uint8_t((cy * k + 127) / 255), uint8_t((m * k + 127) / 255),
                        uint8_t((ye * k + 127) / 255));
        } else {
            c = SetAlpha(c, 255);
        }
    }
}

// A channel's rows one after the other, channel after channel.
void ReadPlanes(const TPsdHeader& h, TByteReader& r, uint16_t compression,
                const std::vector<uint16_t>& counts, TBitmap32& bitmap, bool& complete) {
    const size_t rowBytes = size_t(bitmap.Width()) * (h.Depth / 8);
    std::vector<uint8_t> samples(rowBytes);
    for (int c = 0; c < ColourChannels(h.Mode) && complete; ++c)
        for (int32_t y = 0; y < bitmap.Height() && complete; ++y) {
            const size_t stored = compression == 1
                                      ? counts[size_t(c) * size_t(bitmap.Height()) + size_t(y)]
                                      : rowBytes;
            complete = ReadRow(r, compression, stored, samples);
            if (complete)
                StoreRow(h, c, samples, bitmap.Row(y).data(), bitmap.Width());
        }
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        FinishRow(h, bitmap.Row(y));
}

// Reduced as they are read, the rows go down the picture, each with its channels gathered from
// their planes: where each stored row starts is known from the byte counts.
void ReadRowsAcross(const TPsdHeader& h, TByteReader& r, uint16_t compression,
                    const std::vector<uint16_t>& counts, TPictureRows& rows, bool& complete) {
    const size_t rowBytes = size_t(rows.Width()) * (h.Depth / 8);
    const size_t planeRows = size_t(rows.Height());
    if (!complete) {
        rows.Finish();
        return;
    }
    std::vector<size_t> starts(size_t(ColourChannels(h.Mode)) * planeRows);
    size_t at = r.Position();
    for (size_t i = 0; i < starts.size(); ++i) {
        starts[i] = at;
        at += compression == 1 ? counts[i] : rowBytes;
    }
    std::vector<uint8_t> samples(rowBytes);
    for (int32_t y = 0; y < rows.Height() && complete; ++y) {
        TColor32* row = rows.Row(y);
        for (int c = 0; c < ColourChannels(h.Mode) && complete; ++c) {
            r.Seek(starts[size_t(c) * planeRows + size_t(y)]);
            const size_t stored =
                compression == 1 ? counts[size_t(c) * planeRows + size_t(y)] : rowBytes;
            complete = ReadRow(r, compression, stored, samples);
            if (complete)
                StoreRow(h, c, samples, row, rows.Width());
        }
        if (complete)
            FinishRow(h, {row, size_t(rows.Width())});
        rows.Done(y);
    }
    rows.Finish();
}

} // namespace

bool IsPsd(TBytes data) {
    return data.size() >= 26 && data[0] == '8' && data[1] == 'B' && data[2] == 'P' &&
           data[3] == 'S';
}

TDecodeResult DecodePsd(TBytes data, const TDecodeRequest& request) {
    TPsdHeader h;
    if (!ReadHeader(data, h))
        return TDecodeResult::Fail("Invalid or unsupported Photoshop document");
    TDecodeResult result;
    TPictureRows rows(result);
    if (std::string failure =
            rows.Allocate(h.Width, h.Height, request,
                          int64_t(ColourChannels(h.Mode)) * h.Height * int64_t(sizeof(size_t)));
        !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    TByteReader r(data, h.DataOffset);
    const uint16_t compression = r.U16BE();
    if (compression > 1)
        return TDecodeResult::Fail("Unsupported Photoshop compression");
    // PackBits rows are preceded by the byte count of every row of every channel.
    std::vector<uint16_t> counts;
    if (compression == 1)
        for (int64_t i = 0; i < int64_t(h.Channels) * rows.Height() && !r.Failed(); ++i)
            counts.push_back(r.U16BE());
    bool complete = !r.Failed();
    if (rows.Reduced())
        ReadRowsAcross(h, r, compression, counts, rows, complete);
    else
        ReadPlanes(h, r, compression, counts, result.Bitmap, complete);
    if (!complete)
        result.Meta.Warning = kDataEnded;
    return result;
}
