/*
 * Loads a picture from disk or from the current archive into a 32-bit bitmap.
 * LoadPictureToBitmap32 first begins a load in the budget. It then takes a picture decoded ahead
 * for the same file and limits, or else reads and decodes one through LoadPictureFile. The reader
 * asks the admit callback for the stored bytes before reading them, and the same callback travels
 * on in the decode request. Afterwards the pixels are delivered to the budget, moved into the
 * bitmap with its settings kept, and the Exif values are copied into params. LoadGrayBitmap
 * decodes bytes already in memory into one luminance byte per pixel.
 */
#include "core/imaging/pictures/PictureLoader.h"

#include "core/imaging/pictures/PictureBudget.h"
#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/FileArchive.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"
#include "platform/imageio/PictureDecoder.h"

#include <optional>

namespace {

// These messages are returned as results; on success the returned string is empty or a decoder
// warning.
const char* const kNilBitmap = "Bitmap32 for LoadPictureToBitmap32 is nil";
const char* const kNotFound = "File not found for LoadPictureToBitmap32";
const char* const kInvalidFormat = "Invalid image format for LoadPictureToBitmap32";
const char* const kFailurePrefix = "LoadPictureToBitmap32: ";

using TAdmit = std::function<bool(int64_t bytes)>;

// The stored bytes are asked for before they are read: entries may claim any part of the
// archive, several of them the same region, so a small show can name gigabytes.
std::optional<std::vector<uint8_t>>
ReadFromArchive(const TFileArchive& archive, const std::string& fileName, const TAdmit& admit) {
    const std::optional<TArchiveEntryStream> entry = archive.OpenEntry(fileName);
    // An entry past the size limit is rejected before the budget is asked for anything.
    if (!entry || entry->Size() > kMaxPictureFileBytes)
        return std::nullopt;
    // An empty entry is not copied: there is nothing to decode.
    if (entry->Size() <= 0)
        return std::vector<uint8_t>();
    // admit may be empty, in which case nothing is asked. A refusal ends the read, and the load
    // ends undecodable.
    if (admit && !admit(entry->Size()))
        return std::nullopt;
    TMemoryStream stream;
    if (!archive.GetFileToStream(fileName, stream))
        return std::nullopt;
    return std::move(stream.Bytes());
}

using TLoadOutcome = TPictureFileLoad;

TLoadOutcome LoadFromArchive(const TFileArchive& archive, const std::string& fileName,
                             const TDecodeRequest& request) {
    TLoadOutcome outcome;
    auto bytes = ReadFromArchive(archive, fileName, request.Admit);
    // A missing or empty entry leaves outcome.Decoded as default-constructed, with nothing
    // decoded.
    if (bytes && !bytes->empty())
        outcome.Decoded = DecodePicture(*bytes, request);
    return outcome;
}

// request is taken by value because a .mask file changes its format.
TLoadOutcome LoadFromDisk(const std::string& fileName, TDecodeRequest request) {
    TLoadOutcome outcome;
    const std::string extension = LowerCase(StoredExtension(fileName));
    // No metafile renderer here: such pictures end as undecodable.
    if (extension == ".wmf" || extension == ".emf")
        return outcome;
    // .mask files are decoded as JPEG.
    if (extension == ".mask")
        request.Format = pfJpeg;
    auto file = TFileStream::Open(fileName, TFileStream::TMode::Read);
    if (!file || (*file)->Size() > kMaxPictureFileBytes)
        return outcome;
    // A zero-size file is not asked for, since it claims no bytes.
    if (request.Admit && (*file)->Size() > 0 && !request.Admit((*file)->Size()))
        return outcome;
    // The size was checked against the limit above, so the cast is applied to a bounded value.
    std::vector<uint8_t> bytes(size_t((*file)->Size()));
    if (!(*file)->ReadExact(bytes.data(), bytes.size()))
        return outcome;
    outcome.Decoded = DecodePicture(bytes, request);
    // A warning from a successful disk decode is returned with the prefix; archive loads leave
    // DiskError unset.
    if (outcome.Decoded.Ok() && !outcome.Decoded.Meta.Warning.empty())
        outcome.DiskError = kFailurePrefix + outcome.Decoded.Meta.Warning;
    return outcome;
}

// The comment's own character code decides how its bytes read; 8-bit text is in the system
// code page. Cameras pad the comment with spaces or NULs.
std::string DecodeUserComment(const TExifFields& exif) {
    std::string text;
    if (exif.UserCommentCode == "UNICODE") {
        std::u16string units;
        // Bytes are paired into UTF-16 units in the Exif block's byte order, and an odd last byte
        // is dropped. Example: 0x00 0x41 read big-endian gives 0x0041.
        for (size_t i = 0; i + 1 < exif.UserComment.size(); i += 2) {
            const uint8_t a = uint8_t(exif.UserComment[i]), b = uint8_t(exif.UserComment[i + 1]);
            units.push_back(char16_t(exif.BigEndian ? (a << 8 | b) : (b << 8 | a)));
        }
        // A leading byte-order mark is dropped.
        if (!units.empty() && units[0] == 0xFEFF)
            units.erase(0, 1);
        text = Utf16ToUtf8(units);
    } else {
        text = CodePageToUnicode(exif.UserComment, SystemAnsiCodePage());
    }
    // The two-byte constructor is needed to include the NUL, because a plain literal would end at
    // it. Text that is all padding becomes empty.
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

TIOParamsVals ParamsOf(const TPictureMeta& meta) {
    TIOParamsVals params;
    params.OriginalWidth = meta.NativeWidth;
    params.OriginalHeight = meta.NativeHeight;
    params.HasExifData = meta.Exif.Present;
    params.ExifDateTime = meta.Exif.DateTime;
    params.ExifImageDescription = meta.Exif.ImageDescription;
    params.ExifUserComment = DecodeUserComment(meta.Exif);
    return params;
}

// The picture's pixels move into the bitmap; the bitmap's own settings stay.
void TakePicture(TBitmap32& bitmap, TBitmap32&& picture) {
    // The settings are saved before the move assignment overwrites them.
    const TDrawMode drawMode = bitmap.DrawMode();
    const TCombineMode combineMode = bitmap.CombineMode();
    const uint8_t masterAlpha = bitmap.MasterAlpha();
    std::unique_ptr<TBitmap32Resampler> resampler = bitmap.Resampler().Clone();
    bitmap = std::move(picture);
    bitmap.SetDrawMode(drawMode);
    bitmap.SetCombineMode(combineMode);
    bitmap.SetMasterAlpha(masterAlpha);
    bitmap.SetResampler(std::move(resampler));
}

} // namespace

int64_t PixelBytes(const TBitmap32& bitmap) {
    // Four bytes per pixel, computed in 64 bits: 12000x8000 gives 384,000,000.
    return int64_t(bitmap.Width()) * bitmap.Height() * 4;
}

TPictureFileLoad LoadPictureFile(const TFileArchive* archive, const std::string& fileName,
                                 int32_t maxWidth, int32_t maxHeight,
                                 std::function<bool(int64_t bytes)> admit) {
    TDecodeRequest request;
    request.Admit = std::move(admit);
    // Limits apply only when both are positive; otherwise the request keeps its own values.
    if (maxWidth > 0 && maxHeight > 0) {
        request.MaxWidth = maxWidth;
        request.MaxHeight = maxHeight;
    }
    return archive ? LoadFromArchive(*archive, fileName, request) : LoadFromDisk(fileName, request);
}

std::string LoadPictureToBitmap32(TBitmap32* bitmap, const std::string& fileName,
                                  TIOParamsVals* params, int32_t maxWidth, int32_t maxHeight) {
    if (!bitmap)
        return kNilBitmap;
    // When an archive is set, the file is read from it, so existence on disk is checked only
    // without one.
    const TFileArchive* archive = FileArchive;
    if (!archive && !FileExists(fileName))
        return kNotFound;
    // A failed load must never report the previous picture's values.
    if (params)
        *params = TIOParamsVals();

    // Must come before the load asks for room, so the picture the scope kept from the previous
    // load frees its bytes first.
    TPictureBudget::Process().BeginLoad();
    std::optional<TLoadOutcome> ahead = TPicturesAhead::TakePlanned(fileName, maxWidth, maxHeight);
    TPictureHold hold;
    TLoadOutcome outcome =
        ahead ? std::move(*ahead)
              : LoadPictureFile(archive, fileName, maxWidth, maxHeight,
                                [&hold](int64_t bytes) { return hold.Ask(bytes); });
    // Delivery happens even when the load failed. A picture taken ahead leaves hold at zero, so
    // the clamp keeps nothing in the scope.
    hold.Deliver(PixelBytes(outcome.Decoded.Bitmap));

    // A disk warning is returned even when the picture loads.
    std::string error = outcome.DiskError;
    if (outcome.Decoded.Ok()) {
        TakePicture(*bitmap, std::move(outcome.Decoded.Bitmap));
        if (params)
            *params = ParamsOf(outcome.Decoded.Meta);
    } else {
        // Any failure is reported as an invalid format, replacing the warning and dropping the
        // decoder's own error text.
        error = kInvalidFormat;
    }
    // The blend draw mode is set whether the load succeeded or failed.
    bitmap->SetDrawMode(dmBlend);
    return error;
}

std::string LoadGrayBitmap(const TMemoryStream& stream, TGrayBitmap& bitmap,
                           const TDecodeRequest& request, std::string* warning) {
    TDecodeResult decoded = DecodePicture(stream.Bytes(), request);
    // On failure the decoder's error text is returned and the target bitmap is left as it was.
    if (!decoded.Ok())
        return decoded.Error;
    if (warning)
        *warning = decoded.Meta.Warning;
    const TBitmap32& picture = decoded.Bitmap;
    TGrayBitmap grey{picture.Width(), picture.Height(), {}};
    // The sides are multiplied in size_t so the pixel count does not overflow int32_t.
    grey.Pixels.resize(size_t(picture.Width()) * size_t(picture.Height()));
    for (int32_t y = 0; y < picture.Height(); ++y)
        LuminanceRow(grey.Pixels.data() + size_t(y) * size_t(picture.Width()),
                     picture.Row(y).data(), picture.Width());
    // The target is replaced only once the whole conversion has finished.
    bitmap = std::move(grey);
    return "";
}
