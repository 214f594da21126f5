#pragma once
// Bounds-checked reading of little- and big-endian values from a byte span. A read beyond the
// end yields 0 and marks the reader failed, so a decoder checks once after a group of reads.

#include <cstddef>
#include <cstdint>
#include <span>

class TByteReader {
  public:
    explicit TByteReader(std::span<const uint8_t> data, size_t position = 0)
        : FData(data), FPos(position) {}

    size_t Position() const { return FPos; }
    size_t Size() const { return FData.size(); }
    size_t Remaining() const { return FPos < FData.size() ? FData.size() - FPos : 0; }
    bool Failed() const { return FFailed; }
    bool AtEnd() const { return FPos >= FData.size(); }

    void Seek(size_t position) { FPos = position; }
    void Skip(size_t count) {
        if (count > Remaining()) {
            FFailed = true;
            FPos = FData.size();
        } else {
            FPos += count;
        }
    }
    uint8_t U8() {
        if (FPos >= FData.size()) {
            FFailed = true;
            return 0;
        }
        return FData[FPos++];
    }
    uint16_t U16LE() {
        const uint16_t lo = U8();
        return uint16_t(lo | (U8() << 8));
    }
    uint16_t U16BE() {
        const uint16_t hi = U8();
        return uint16_t((hi << 8) | U8());
    }
    uint32_t U32LE() {
        const uint32_t lo = U16LE();
        return lo | (uint32_t(U16LE()) << 16);
    }
    uint32_t U32BE() {
        const uint32_t hi = U16BE();
        return (hi << 16) | U16BE();
    }
    int32_t I32LE() { return int32_t(U32LE()); }
    // The next count bytes, or fewer at the end of the data (then failed).
    std::span<const uint8_t> Bytes(size_t count) {
        const size_t n = count < Remaining() ? count : Remaining();
        if (n < count)
            FFailed = true;
        const auto part = FData.subspan(FPos < FData.size() ? FPos : FData.size(), n);
        FPos += n;
        return part;
    }

  private:
    std::span<const uint8_t> FData;
    size_t FPos = 0;
    bool FFailed = false;
};
