// Every picture decoder, through the picture loader reading from a show's archive as the
// renderer does, through the decoder with a forced format, and through the grey-mask loader.

#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/FileArchive.h"
#include "fuzz/FuzzInput.h"
#include "platform/imageio/PictureDecoder.h"

namespace {

// Decoding stops at this many pixels here, so the fuzzer spends its time on the decoders' logic
// rather than on clearing large pictures; the budget check itself runs all the same.
constexpr int64_t KFuzzPixelBudget = int64_t(1) << 22;

constexpr int32_t KBoxes[4][2] = {{0, 0}, {64, 48}, {640, 480}, {1, 1}};

// The bytes as the only entry of an archive, under name.
std::vector<uint8_t> ArchiveOf(std::span<const uint8_t> picture, const std::string& name) {
    std::vector<uint8_t> bytes(picture.begin(), picture.end());
    const auto put = [&](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p),
                     static_cast<const uint8_t*>(p) + n);
    };
    const int64_t magicAt = int64_t(bytes.size()), start = 0, end = magicAt;
    const uint32_t magic = 0x01020304, units = uint32_t(name.size());
    put(&magic, 4);
    put(&units, 4);
    for (const char c : name)
        bytes.insert(bytes.end(), {uint8_t(c), 0});
    put(&start, 8);
    put(&end, 8);
    put(&magicAt, 8);
    return bytes;
}

void ThroughLoader(std::span<const uint8_t> picture, uint8_t choice) {
    const std::string name = choice & 1 ? "resources/masks/m.mask" : "photos/p.jpg";
    TMemoryStream stream(ArchiveOf(picture, name));
    TFileArchive archive;
    RR_FUZZ_CHECK(archive.LoadFromStream(&stream));
    FileArchive = &archive;
    TBitmap32 bitmap;
    TIOParamsVals params;
    const auto* box = KBoxes[(choice >> 1) & 3];
    const std::string error = LoadPictureToBitmap32(&bitmap, name, &params, box[0], box[1]);
    FileArchive = nullptr;
    RR_FUZZ_CHECK(error.empty() || error == "Invalid image format for LoadPictureToBitmap32");
    if (error.empty())
        RR_FUZZ_CHECK(bitmap.Width() > 0 && bitmap.Height() > 0);
}

void ThroughDecoder(std::span<const uint8_t> picture, uint8_t choice, uint8_t format) {
    TDecodeRequest request;
    request.MaxWidth = KBoxes[(choice >> 1) & 3][0];
    request.MaxHeight = KBoxes[(choice >> 1) & 3][1];
    request.AutoOrient = choice & 8;
    request.PixelBudget = KFuzzPixelBudget;
    request.Format = TPictureFormat(format % (pfTga + 1));
    const TDecodeResult result = DecodePicture(picture, request);
    if (result.Ok()) {
        RR_FUZZ_CHECK(result.Bitmap.Width() > 0 && result.Bitmap.Height() > 0);
        RR_FUZZ_CHECK(int64_t(result.Bitmap.Width()) * result.Bitmap.Height() <= KFuzzPixelBudget);
    } else {
        RR_FUZZ_CHECK(result.Bitmap.Width() == 0 || result.Bitmap.Height() == 0);
    }
}

// Whether the picture fits the fuzzer's budget, tried as the loaders will decode it. The
// loaders decode within the programs' own budget, where a few header bytes can ask for a picture
// of a hundred million pixels: seconds of clearing and checking memory for each such input, spent
// in the same decoder code the budget check here has just run. Those inputs stop at this check.
bool FitsFuzzBudget(std::span<const uint8_t> picture, int32_t maxWidth, int32_t maxHeight) {
    TDecodeRequest request;
    request.MaxWidth = maxWidth;
    request.MaxHeight = maxHeight;
    request.PixelBudget = KFuzzPixelBudget;
    return DecodePicture(picture, request).Error.find("too large") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput input(data, size);
    const uint8_t choice = input.Take<uint8_t>();
    const uint8_t format = input.Take<uint8_t>();
    const std::span<const uint8_t> picture = input.Rest();
    // The loader and the grey-mask loader get an eighth of the inputs each.
    switch (choice >> 4 & 7) {
    case 0:
        if (FitsFuzzBudget(picture, KBoxes[(choice >> 1) & 3][0], KBoxes[(choice >> 1) & 3][1]))
            ThroughLoader(picture, choice);
        break;
    case 1: {
        if (!FitsFuzzBudget(picture, 0, 0))
            break;
        const TMemoryStream stream(std::vector<uint8_t>(picture.begin(), picture.end()));
        TGrayBitmap grey;
        LoadGrayBitmap(stream, grey);
        RR_FUZZ_CHECK(grey.Pixels.size() == size_t(grey.Width) * size_t(grey.Height));
        break;
    }
    default:
        ThroughDecoder(picture, choice, format);
        break;
    }
    return 0;
}
