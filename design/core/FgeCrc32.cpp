/*
 * Computes the reflected CRC-32 with a table built on first use. Crc32Update is the bare table
 * step. The string and stream helpers start the register at 0xFFFFFFFF and complement the result.
 */
#include "design/core/FgeCrc32.h"

#include <array>
#include <vector>

#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"

namespace {

constexpr size_t KChunk = 65535;

const std::array<uint32_t, 256>& Table() {
    // Static initialization runs the lambda once, on the first call, and each later call returns
    // the same table.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

void Crc32BuildTable() {
    (void)Table();
}

uint32_t Crc32Update(uint32_t Crc, const void* Buffer, size_t Count) {
    if (!Buffer)
        return Crc;
    const auto& table = Table();
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    for (size_t i = 0; i < Count; ++i)
        Crc = table[(Crc ^ bytes[i]) & 0xFF] ^ (Crc >> 8);
    return Crc;
}

uint32_t Crc32OfString(std::string_view S) {
    // Paths need not be UTF-8; their stray bytes still count, each as its own unit.
    const std::u16string units = PathToUtf16(S);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t(unit >> 8));
    }
    return ~Crc32Update(0xFFFFFFFFu, bytes.data(), bytes.size());
}

std::optional<uint32_t> Crc32OfStream(TStream& Stream) {
    std::vector<uint8_t> buffer(KChunk);
    uint32_t crc = 0xFFFFFFFFu;
    const int64_t size = Stream.Size();
    // The size is taken once, before the loop, so reading stops at the end the stream had when
    // hashing began.
    while (Stream.Position() < size) {
        const size_t got = Stream.Read(buffer.data(), buffer.size());
        // Short of the end: the stream could not be read, which is no checksum of anything.
        if (got == 0)
            return std::nullopt;
        crc = Crc32Update(crc, buffer.data(), got);
    }
    return ~crc;
}
