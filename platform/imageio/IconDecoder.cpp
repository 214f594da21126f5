// Icons and cursors: a directory of pictures, each a DIB with a transparency mask or a PNG.
// The largest picture (then the deepest) is decoded.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"

#include <vector>

namespace {

// A directory entry. The sides are 64-bit so they can hold 256, which a stored 0 stands for.
struct TIconEntry {
    int64_t Width = 0;
    int64_t Height = 0;
    uint32_t Depth = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
};

// Each entry is 16 bytes after the 6-byte header, and the reader starts at the count at offset 4.
// Reading stops at the first short entry, and any entry whose bytes do not lie wholly inside data
// is dropped, so every entry returned can be cut out with subspan.
std::vector<TIconEntry> ReadDirectory(TBytes data) {
    TByteReader r(data, 4);
    const uint16_t count = r.U16LE();
    std::vector<TIconEntry> entries;
    for (uint16_t i = 0; i < count && !r.Failed(); ++i) {
        TIconEntry e;
        e.Width = r.U8();
        e.Height = r.U8();
        r.Skip(4); // colour count, reserved, planes or hot spot x
        e.Depth = r.U16LE();
        e.Size = r.U32LE();
        e.Offset = r.U32LE();
        if (e.Width == 0)
            e.Width = 256;
        if (e.Height == 0)
            e.Height = 256;
        // Comparing Size with what follows Offset, once Offset < size holds, cannot overflow the
        // way Offset + Size could.
        if (!r.Failed() && e.Offset < data.size() && e.Size <= data.size() - e.Offset)
            entries.push_back(e);
    }
    return entries;
}

// An entry that ties in both area and depth keeps the earlier one. The pointer points into
// entries, so it is valid only while that vector lives; an empty list gives nullptr.
const TIconEntry* Best(const std::vector<TIconEntry>& entries) {
    const TIconEntry* best = nullptr;
    for (const TIconEntry& e : entries)
        if (!best || e.Width * e.Height > best->Width * best->Height ||
            (e.Width * e.Height == best->Width * best->Height && e.Depth > best->Depth))
            best = &e;
    return best;
}

} // namespace

bool IsIcon(TBytes data) {
    // The type word at offset 2 must be 1 or 2. A count of 3, for example, needs 48 directory
    // bytes after the 6-byte header.
    if (data.size() < 6 + 16 || data[0] != 0 || data[1] != 0 || (data[2] != 1 && data[2] != 2) ||
        data[3] != 0)
        return false;
    const uint16_t count = uint16_t(data[4] | data[5] << 8);
    return count > 0 && size_t(count) * 16 <= data.size() - 6 && !ReadDirectory(data).empty();
}

TDecodeResult DecodeIcon(TBytes data, const TDecodeRequest& request) {
    const auto entries = ReadDirectory(data);
    const TIconEntry* entry = Best(entries);
    if (!entry)
        return TDecodeResult::Fail("Icon without pictures");
    const TBytes picture = data.subspan(entry->Offset, entry->Size);
    if (IsPng(picture))
        return DecodePng(picture, request);
    // A pixel offset of 0 puts the pixels right after the palette, and icon = true halves the
    // stored height and reads the mask.
    return DecodeDib(picture, 0, true, request);
}
