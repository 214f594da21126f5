#pragma once
// Two building blocks shared by the stored formats: the stream string and the embedded file
// record. Both are little-endian and read sequentially from the stream's position.
//
//   stream string:        Int32 N, then N UTF-16LE code units (no terminator)
//   embedded file record: the file's name without folder as a stream string, Int64 S, S bytes
//
// The routines speak UTF-8 and convert at the stream (unpaired surrogates read as U+FFFD).
// They run on whichever thread owns the stream.

#include <string>
#include <string_view>

#include "core/util/files/Stream.h"

// Writes the text as a stream string. False when the stream took fewer bytes than that, or the
// text is too long for an Int32 count.
[[nodiscard]] bool WriteStreamString(TStream& stream, std::string_view text);

// Reads one stream string into text and moves past it. When fewer than 2 bytes remain (the end of
// a stream), when the count cannot be read, or when the count is negative or larger than the bytes
// that remain, nothing is read or allocated: text and the position stay as they were and the
// result is false.
[[nodiscard]] bool ReadStreamString(TStream& stream, std::string& text);

// Writes the embedded record of the file at path. A file that is missing or cannot be read is
// recorded with size 0. False when the stream did not take the whole record.
[[nodiscard]] bool WriteEmbeddedFile(TStream& stream, const std::string& path);

// Reads one embedded record. path is first set to the stored name; when the stored size is above
// 0 the content is copied into a new file of the temporary-file manager (named by its number and
// the stored name's extension, so the stored name never chooses where it goes) and path becomes
// that file's path, also when the copy came out short. With size 0 or less path stays the stored
// name. When the name cannot be read path is cleared; when the size cannot be read path stays the
// stored name; nothing more is read then. Without a private temporary folder nothing is written,
// path stays the stored name and the result is false. True when the whole record was there and
// copied.
// Uses TempManager(): GUI thread only.
bool ReadEmbeddedFile(TStream& stream, std::string& path);
