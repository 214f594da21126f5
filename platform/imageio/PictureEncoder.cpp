// PNG through libpng's simplified API, JPEG through libjpeg (errors come back through longjmp:
// the frame that calls setjmp creates no object with a destructor after it), BMP written here:
// 24 bits a pixel, or 32 with alpha, rows bottom-up and padded to 4 bytes.

#include "platform/imageio/PictureEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace {

using TBytesResult = TEncodeResult;

// Lowers ASCII letters only, regardless of the locale; every other byte, including those of UTF-8
// sequences, passes through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Uses libpng's simplified writer twice: the first call, with no buffer, only reports the size
// needed; the second writes into a vector of that size, which is then trimmed to the bytes
// actually written.
TBytesResult EncodePng(const TBitmap32& picture, bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.Width());
    image.height = png_uint_32(picture.Height());
    // The bytes of TColor32 in memory; without alpha packed to three a pixel.
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> packed;
    const void* rows = picture.Bits();
    png_int_32 stride = picture.Width() * 4;
    // Without alpha the first three bytes of each TColor32 are copied, which the BGR format reads
    // as blue, green and red; the fourth byte is dropped. The stride counts components, which
    // equal bytes at 8 bits a channel.
    if (!alpha) {
        packed.resize(size_t(picture.Width()) * size_t(picture.Height()) * 3);
        uint8_t* out = packed.data();
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (const TColor32 p : picture.Row(y)) {
                std::memcpy(out, &p, 3);
                out += 3;
            }
        rows = packed.data();
        stride = picture.Width() * 3;
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows, stride, nullptr))
        return TBytesResult::Fail(std::string("cannot encode the picture: ") + image.message);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rows, stride, nullptr))
        return TBytesResult::Fail(std::string("cannot encode the picture: ") + image.message);
    bytes.resize(size);
    return {std::move(bytes), {}};
}

// Holds everything that libjpeg's error longjmp must not skip: the compressor, its error manager,
// the jump target, the message and the memory destination's buffer. It lives in EncodeJpeg's
// frame, so its destructor runs after CompressJpeg has returned, whether normally or through the
// jump.
struct TJpegWriter {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Errors{};
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    // Set only once jpeg_create_compress has run, so the destructor never destroys a compressor
    // that was not created.
    bool Created = false;

    ~TJpegWriter() {
        if (Created)
            jpeg_destroy_compress(&Info);
        // libjpeg's memory destination allocates Buffer with malloc; it is freed here whether
        // compression finished or failed.
        std::free(Buffer);
    }
};

// Replaces libjpeg's default error exit, which would end the process: it formats the message into
// the writer and jumps back to CompressJpeg's setjmp, which then returns false.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* writer = static_cast<TJpegWriter*>(info->client_data);
    info->err->format_message(info, writer->Message);
    std::longjmp(writer->Jump, 1);
}

// Warnings and trace messages are dropped instead of being printed.
void JpegNoOutput(j_common_ptr) {}

// Runs the whole compression inside one setjmp frame; false with writer.Message on an error.
bool CompressJpeg(TJpegWriter& writer, const TBitmap32& picture, const TEncodeOptions& options,
                  uint8_t* row) {
    jpeg_compress_struct& info = writer.Info;
    info.err = jpeg_std_error(&writer.Errors);
    writer.Errors.error_exit = JpegErrorExit;
    writer.Errors.output_message = JpegNoOutput;
    info.client_data = &writer;
    // The handlers and client_data are set before setjmp, so any error from here on lands in this
    // frame. The row buffer comes from the caller, so this frame holds no object with a
    // destructor.
    if (setjmp(writer.Jump))
        return false;
    jpeg_create_compress(&info);
    writer.Created = true;
    jpeg_mem_dest(&info, &writer.Buffer, &writer.Size);
    info.image_width = JDIMENSION(picture.Width());
    info.image_height = JDIMENSION(picture.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality is clamped, so 0 becomes 1 and 150 becomes 100; TRUE forces baseline-compatible
    // quantization tables.
    jpeg_set_quality(&info, std::clamp(options.JpegQuality, 1, 100), TRUE);
    info.smoothing_factor = std::clamp(options.JpegSmoothing, 0, 100);
    info.optimize_coding = options.JpegOptimize ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    // Each stored row is converted to R, G, B in the caller's buffer, with alpha dropped, and
    // written one scanline at a time.
    while (info.next_scanline < info.image_height) {
        const TColor32* source = picture.Row(int32_t(info.next_scanline)).data();
        for (int32_t x = 0; x < picture.Width(); ++x) {
            row[x * 3] = RedComponent(source[x]);
            row[x * 3 + 1] = GreenComponent(source[x]);
            row[x * 3 + 2] = BlueComponent(source[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

TBytesResult EncodeJpeg(const TBitmap32& picture, const TEncodeOptions& options) {
    TJpegWriter writer;
    std::vector<uint8_t> row(size_t(picture.Width()) * 3);
    if (!CompressJpeg(writer, picture, options, row.data()))
        return TBytesResult::Fail(std::string("cannot encode the picture: ") + writer.Message);
    // The bytes are copied out of libjpeg's buffer; the writer's destructor then frees that
    // buffer.
    return {std::vector<uint8_t>(writer.Buffer, writer.Buffer + writer.Size), {}};
}

// Appends the low bytes of value, least significant first: PutLe(out, 54, 4) appends 0x36, 0, 0,
// 0.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

TBytesResult EncodeBmp(const TBitmap32& picture, bool alpha) {
    const uint32_t bytesPerPixel = alpha ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: width 5 without alpha gives 15 bytes, rounded up
    // to 16.
    const uint64_t rowBytes = (uint64_t(picture.Width()) * bytesPerPixel + 3) / 4 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(picture.Height());
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. The file size field
    // is 32 bits wide, so larger files are refused.
    if (pixelBytes + 54 > 0xFFFFFFFFu)
        return TBytesResult::Fail("the picture is too large for a BMP file");
    std::vector<uint8_t> out;
    out.reserve(size_t(pixelBytes) + 54);
    out.push_back('B');
    out.push_back('M');
    PutLe(out, uint32_t(pixelBytes + 54), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, uint32_t(picture.Width()), 4);
    // A positive height declares the rows bottom-up, which is the order the loop below writes them
    // in.
    PutLe(out, uint32_t(picture.Height()), 4);
    PutLe(out, 1, 2);
    PutLe(out, bytesPerPixel * 8, 2);
    PutLe(out, 0, 4); // no compression
    PutLe(out, uint32_t(pixelBytes), 4);
    PutLe(out, 3780, 4); // 96 dots per inch
    PutLe(out, 3780, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int32_t y = picture.Height() - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (const TColor32 p : picture.Row(y)) {
            out.push_back(BlueComponent(p));
            out.push_back(GreenComponent(p));
            out.push_back(RedComponent(p));
            if (alpha)
                out.push_back(AlphaComponent(p));
        }
        // Pads the row with zeros up to rowBytes.
        out.resize(start + size_t(rowBytes), 0);
    }
    return {std::move(out), {}};
}

} // namespace

TPictureFormat EncodableFormatOfExtension(std::string_view extension) {
    const std::string e = Lower(extension);
    if (e == ".png")
        return pfPng;
    if (e == ".jpg" || e == ".jpeg" || e == ".jpe" || e == ".jfif")
        return pfJpeg;
    if (e == ".bmp" || e == ".dib")
        return pfBmp;
    return pfUnknown;
}

TEncodeResult EncodePicture(const TBitmap32& picture, TPictureFormat format,
                            const TEncodeOptions& options) {
    // Checked before dispatch, so no encoder ever sees a picture with no pixels.
    if (picture.Empty())
        return TBytesResult::Fail("an empty picture cannot be encoded");
    switch (format) {
    case pfPng:
        return EncodePng(picture, options.Alpha);
    case pfJpeg:
        return EncodeJpeg(picture, options);
    case pfBmp:
        return EncodeBmp(picture, options.Alpha);
    default:
        return TBytesResult::Fail("no encoder for this format");
    }
}
