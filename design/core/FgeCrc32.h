#pragma once
// The design engine's CRC-32: the reflected CRC-32 of ISO-HDLC and zlib (polynomial 0xEDB88320
// in reflected form, register started at 0xFFFFFFFF, result complemented), table-driven. It
// checks packed files and gives packed files short names. "123456789" gives 0xCBF43926.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class TStream;

// Builds the 256-entry table; start-up calls it, and the first step would build it anyway.
void Crc32BuildTable();
// One table step of the register over Count bytes (no start value, no complement); a missing
// buffer leaves the register as it is.
uint32_t Crc32Update(uint32_t Crc, const void* Buffer, size_t Count);
// The CRC-32 of the text's UTF-16 (little-endian) bytes, two per code unit.
uint32_t Crc32OfString(std::string_view S);
// The CRC-32 of the stream from its position to its end, read in chunks of 65535 bytes; the
// position ends at the end. Nothing when the stream cannot be read to its end.
std::optional<uint32_t> Crc32OfStream(TStream& Stream);
