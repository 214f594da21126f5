// PNG through libpng: every colour type and depth is transformed by libpng itself into 8-bit
// B, G, R, A rows written straight into the bitmap (palette and tRNS expanded to alpha, 16-bit
// scaled, grey widened to RGB, missing alpha filled opaque).
//
// libpng reports errors through longjmp; what must survive the jump lives in TPngSession and the
// frame that calls setjmp creates no object with a destructor after it.

#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Ancillary chunks (profiles, texts) larger than this are refused, compressed or not.
constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;

constexpr size_t kReadPieceBytes = 2048;

struct TPngSession {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TBytes Data;
    size_t Position = 0;
    int64_t RowsRead = 0;
    int64_t RowsWanted = 0;
    char Message[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* s = static_cast<TPngSession*>(png_get_error_ptr(png));
    std::snprintf(s->Message, sizeof s->Message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* s = static_cast<TPngSession*>(png_get_io_ptr(png));
    if (count > s->Data.size() - s->Position)
        png_error(png, kDataEnded);
    std::memcpy(out, s->Data.data() + s->Position, count);
    s->Position += count;
}

void SetTransforms(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
}

bool Allocate(TPngSession& s, TPictureRows& rows, const TDecodeRequest& request) {
    const bool interlaced = png_get_interlace_type(s.Png, s.Info) != PNG_INTERLACE_NONE;
    const std::string error =
        rows.Allocate(png_get_image_width(s.Png, s.Info), png_get_image_height(s.Png, s.Info),
                      request, 0, interlaced);
    std::snprintf(s.Message, sizeof s.Message, "%s", error.c_str());
    return error.empty();
}

// False when libpng stopped before any row was read; the session's message says why.
bool Run(TPngSession& s, const TDecodeRequest& request, TPictureRows& rows) {
    if (setjmp(png_jmpbuf(s.Png)))
        return s.RowsRead > 0;
    png_set_user_limits(s.Png, kMaxBitmapSide, kMaxBitmapSide);
    png_set_chunk_malloc_max(s.Png, kMaxChunkBytes);
    // Nothing here shows texts, profiles, suggested palettes or EXIF. Kept, they would all be
    // held until the end, read before the picture's size can be checked: a thousand compressed
    // texts, each inflating to the chunk limit from a few kilobytes, would take gigabytes.
    static constexpr png_byte kIgnored[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(s.Png, PNG_HANDLE_CHUNK_NEVER, kIgnored, sizeof kIgnored / 5);
    // Compressed data is fetched in small pieces so that a file cut short still gives the
    // rows before the cut.
    png_set_compression_buffer_size(s.Png, kReadPieceBytes);
    png_set_read_fn(s.Png, &s, OnRead);
    png_read_info(s.Png, s.Info);
    if (!Allocate(s, rows, request))
        return false;
    SetTransforms(s.Png, s.Info);
    const int passes = png_set_interlace_handling(s.Png);
    png_read_update_info(s.Png, s.Info);
    s.RowsWanted = int64_t(passes) * rows.Height();
    if (png_get_rowbytes(s.Png, s.Info) != size_t(rows.Width()) * 4)
        png_error(s.Png, "Unexpected PNG row size");
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < rows.Height(); ++y) {
            png_read_row(s.Png, reinterpret_cast<png_bytep>(rows.Row(y)), nullptr);
            ++s.RowsRead;
            // An interlaced row of a pass holds only that pass's pixels.
            if (passes == 1)
                rows.Done(y);
            else if (int32_t(y % PNG_PASS_ROW_OFFSET(pass)) == int32_t(PNG_PASS_START_ROW(pass)))
                rows.Done(y, int32_t(PNG_PASS_START_COL(pass)), int32_t(PNG_PASS_COL_OFFSET(pass)));
        }
    return true;
}

} // namespace

bool IsPng(TBytes data) {
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

TDecodeResult DecodePng(TBytes data, const TDecodeRequest& request) {
    TPngSession session;
    session.Data = data;
    session.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (!session.Png)
        return TDecodeResult::Fail("Not enough memory for the PNG decoder");
    session.Info = png_create_info_struct(session.Png);
    TDecodeResult result;
    TPictureRows rows(result);
    const bool decoded = session.Info && Run(session, request, rows);
    png_destroy_read_struct(&session.Png, &session.Info, nullptr);
    rows.Finish();
    if (!decoded)
        return TDecodeResult::Fail(session.Message[0] ? session.Message : "Invalid PNG");
    if (session.RowsRead < session.RowsWanted)
        result.Meta.Warning = session.Message;
    return result;
}
