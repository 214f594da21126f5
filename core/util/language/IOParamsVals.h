#pragma once
// What the picture loader records about a picture besides its pixels: the size stored in the
// file and the EXIF texts that auto-text shows. A plain value; the loader fills it, auto-text
// reads it.

#include <cstdint>
#include <string>

struct TIOParamsVals {
    // The picture's size as stored in its file, before any scaled decoding, upright (sides
    // exchanged for photos whose EXIF orientation turns them a quarter); 0 when unknown.
    int32_t OriginalWidth = 0;
    int32_t OriginalHeight = 0;

    // Whether the picture carries EXIF data; the texts below mean nothing without it.
    bool HasExifData = false;
    // 8-bit text exactly as stored, in the system ANSI code page ("YYYY:MM:DD HH:MM:SS").
    std::string ExifDateTime;
    // UTF-8: the loader decodes the comment's own character code.
    std::string ExifUserComment;
    // 8-bit text exactly as stored, in the system ANSI code page.
    std::string ExifImageDescription;
};
