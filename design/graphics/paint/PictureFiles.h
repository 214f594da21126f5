#pragma once
// The files that design notes name: pictures are read only when the name is a regular file
// (never a folder, a device or a pipe, which could block or never end) of bounded size, and
// decoded within a pixel budget, through the project's picture decoder. The formats it does not
// decode, the Windows metafiles among them, fail to load as they do everywhere in the project.
//
// Pure functions; any thread. Nothing throws but bad_alloc.

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureDecoder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int64_t kFgeMaxFileBytes = int64_t(256) << 20;
constexpr int64_t kFgePicturePixelBudget = 64'000'000;

// True when path names a regular file (links followed).
bool FgeIsRegularFile(const std::string& path);

// The whole file when it is a regular file of at most maxBytes; nothing otherwise or on a read
// error. Opening never waits: a pipe is refused before anything is read from it.
std::optional<std::vector<uint8_t>> FgeReadRegularFile(const std::string& path,
                                                       int64_t maxBytes = kFgeMaxFileBytes);

// Decodes the picture file; with both sides of size above 0 a JPEG decodes at the smallest of its
// reduced scales that still covers size. Fails for anything FgeReadRegularFile refuses, for the
// metafile extensions ".wmf" and ".emf", and for pictures over kFgePicturePixelBudget.
TDecodeResult FgeDecodePictureFile(const std::string& path, TPoint size);

// Why a picture file could not be used, as found on the file that was opened.
enum TFgePictureTrouble : uint8_t {
    fpt_Missing,     // no file of that name
    fpt_Folder,      // the name is a folder's
    fpt_NotRegular,  // a device, a pipe or a socket
    fpt_TooLarge,    // more bytes than a picture file may have
    fpt_Unreadable,  // opening or reading failed for another reason (the error number says which)
    fpt_Undecodable, // the bytes are no picture the project decodes (a metafile among them)
};

// Told of every picture file FgeDecodePictureFile could not read or decode, with its path, why,
// and for fpt_Unreadable the error number, on the thread that tried; none by default. The engine
// itself draws nothing in such a picture's place, so a program that renders designs for a user
// learns of it here.
using TFgePictureFailure = void (*)(const std::string& path, TFgePictureTrouble trouble, int error);
void FgeSetPictureFailureHook(TFgePictureFailure hook);

// The picture's stored size, upright; (0, 0) when it cannot be read.
// FIXME: found by a decode at the smallest scale, not from the header alone.
TPoint FgePictureFileSize(const std::string& path);
