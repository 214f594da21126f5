// JPEG through libjpeg-turbo's libjpeg API: scaled decoding straight into the bitmap's rows as
// B, G, R, A, CMYK and YCCK converted in place, EXIF orientation applied afterwards.
//
// libjpeg reports errors through longjmp. Everything that must survive the jump lives in
// TJpegSession, outside the frame that calls setjmp, and that frame creates no object with a
// destructor after setjmp.

#include "platform/imageio/Decoders.h"

#include <fmt/format.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Coefficient buffers of multi-scan files are kept whole; beyond this libjpeg stops with an
// error instead of allocating more.
constexpr long kJpegMemoryLimit = 1L << 30;
// Real progressive files have about ten scans; thousands only slow the decoder to a crawl.
constexpr int kMaxScans = 500;

struct TJpegSession;

// libjpeg hands its error manager back to our handlers; this one knows its session.
struct TJpegErrors {
    jpeg_error_mgr Manager{};
    TJpegSession* Session = nullptr;
};

struct TJpegSession {
    jpeg_decompress_struct Info{};
    TJpegErrors Errors{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    bool DataEnded = false;
    // A scan's entropy-coded data broke off before its last block.
    bool ScanCut = false;
    // Bit i: component i appeared in a scan.
    uint32_t ScannedComponents = 0;
    bool Created = false;
};

TJpegSession& SessionOf(j_common_ptr info) {
    return *reinterpret_cast<TJpegErrors*>(info->err)->Session;
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
    TJpegSession& session = SessionOf(info);
    info->err->format_message(info, session.Message);
    std::longjmp(session.Jump, 1);
}

// libjpeg goes on past the end of the data as if the file ended there: it warns, then decodes
// the missing blocks as grey. Files whose end marker alone is missing warn just the same.
void EmitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    TJpegSession& session = SessionOf(info);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
        session.DataEnded = true;
        info->err->format_message(info, session.Message);
        break;
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
        session.ScanCut = true;
        break;
    default:
        break;
    }
}

void OutputNothing(j_common_ptr) {}

// Runs while the scans are read: refuses endless scans and notes which components have data.
void CheckScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    TJpegSession& session = SessionOf(info);
    if (decompress->input_scan_number > kMaxScans) {
        std::snprintf(session.Message, sizeof session.Message, "JPEG has more than %d scans",
                      kMaxScans);
        std::longjmp(session.Jump, 1);
    }
    for (int i = 0; i < decompress->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const jpeg_component_info* c = decompress->cur_comp_info[i];
            c && c->component_index >= 0 && c->component_index < MAX_COMPONENTS)
            session.ScannedComponents |= uint32_t(1) << c->component_index;
}

// After data that ended early: whether every pixel still came from the file. True when no scan
// broke off, every component had a scan and, in a progressive file, every coefficient of every
// component arrived to its last bit.
bool EveryBlockArrived(const TJpegSession& s) {
    const jpeg_decompress_struct& info = s.Info;
    if (s.ScanCut || info.num_components > MAX_COMPONENTS)
        return false;
    const uint32_t all = (uint32_t(1) << info.num_components) - 1;
    if ((s.ScannedComponents & all) != all)
        return false;
    if (info.progressive_mode) {
        if (!info.coef_bits)
            return false;
        for (int c = 0; c < info.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[c][k] != 0)
                    return false;
    }
    return true;
}

TExifFields FindExif(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return ReadExif(TBytes(m->data, m->data_length));
    return {};
}

int32_t CeilDiv(int32_t value, int32_t divisor) {
    return (value + divisor - 1) / divisor;
}

// The smallest scale at which the stored picture still covers the box (given upright). A picture
// far longer than the box is wide (a panorama) may need more pixels at that scale than the budget
// allows: it is decoded at the largest scale within the budget instead, and stretched the rest of
// the way where it is drawn.
int ScaleDenominator(int32_t width, int32_t height, const TDecodeRequest& request,
                     int32_t orientation) {
    if (request.MaxWidth <= 0 || request.MaxHeight <= 0)
        return 1;
    int32_t boxW = request.MaxWidth, boxH = request.MaxHeight;
    if (OrientationSwapsSides(orientation))
        std::swap(boxW, boxH);
    int covering = 1;
    for (int denominator : {8, 4, 2})
        if (CeilDiv(width, denominator) >= boxW && CeilDiv(height, denominator) >= boxH) {
            covering = denominator;
            break;
        }
    for (int denominator = covering; denominator < 8; denominator *= 2)
        if (int64_t(CeilDiv(width, denominator)) * CeilDiv(height, denominator) <=
            request.PixelBudget)
            return denominator;
    return 8;
}

// C, M, Y, K bytes to B, G, R, A in place. Adobe's files store the inks inverted.
void CmykRowToBgra(uint8_t* p, int32_t width, bool inverted) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
        uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        p[0] = uint8_t((y * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((c * k + 127) / 255);
        p[3] = 255;
    }
}

void ReadRows(TJpegSession& s, TBitmap32& bitmap, bool cmyk) {
    j_decompress_ptr info = &s.Info;
    while (info->output_scanline < info->output_height) {
        JSAMPROW rows[8];
        const int32_t first = int32_t(info->output_scanline);
        const int32_t count = std::min<int32_t>(8, int32_t(info->output_height) - first);
        for (int32_t i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(bitmap.Row(first + i).data());
        const int32_t read = int32_t(jpeg_read_scanlines(info, rows, JDIMENSION(count)));
        if (cmyk)
            for (int32_t i = 0; i < read; ++i)
                CmykRowToBgra(rows[i], bitmap.Width(), info->saw_Adobe_marker);
    }
}

int64_t RoundUp(int64_t value, int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// What libjpeg keeps that grows with the stored picture, known once the header is read. A file
// of several scans keeps every coefficient of every component whole, at the stored size whatever
// the scale it is decoded at: two bytes a coefficient, 64 to a block, rounded up to whole MCUs.
// A single scan is decoded a band of MCU rows at a time, which grows with the width alone.
int64_t CoefficientBytes(j_decompress_ptr info) {
    if (!jpeg_has_multiple_scans(info))
        return 0;
    int64_t total = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info& comp = info->comp_info[c];
        total += RoundUp(comp.width_in_blocks, std::max(comp.h_samp_factor, 1)) *
                 RoundUp(comp.height_in_blocks, std::max(comp.v_samp_factor, 1)) * DCTSIZE2 *
                 int64_t(sizeof(JCOEF));
    }
    return total;
}

// With Huffman codes every scan spends at least one bit on each block it covers, so a whole file
// holds at least a bit for each block of its smallest component. Bytes too few for that are a
// header claiming a size its data never had: decoding would fill the coefficients of a picture
// that is nearly all missing, up to a gigabyte for a few hundred bytes. Arithmetic coding can
// spend far less than a bit on a block, so those files have the decoder's bound alone.
bool BytesCanFillScans(j_decompress_ptr info, size_t bytes) {
    if (info->arith_code)
        return true;
    int64_t fewest = -1;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info& comp = info->comp_info[c];
        const int64_t blocks = int64_t(comp.width_in_blocks) * comp.height_in_blocks;
        fewest = fewest < 0 ? blocks : std::min(fewest, blocks);
    }
    return fewest <= int64_t(bytes) * 8;
}

// The budget counts the pixels decoded at the chosen scale; the coefficients of a multi-scan
// file are the decoder's own memory, bounded by libjpeg's limit and admitted with the pixels, so
// a large progressive photo decodes (alone, when the pictures share a budget) as it always has.
bool Allocate(TJpegSession& s, TBitmap32& bitmap, size_t fileBytes, const TDecodeRequest& request) {
    const j_decompress_ptr info = &s.Info;
    const int64_t width = info->output_width, height = info->output_height;
    const int64_t coefficients = CoefficientBytes(info);
    std::string error;
    if (coefficients > kJpegMemoryLimit)
        error = fmt::format("JPEG of {} x {} pixels is too large: its scans keep {} MB, more than "
                            "the decoder's {} MB",
                            info->image_width, info->image_height, coefficients / 1'000'000,
                            kJpegMemoryLimit / 1'000'000);
    else if (coefficients > 0 && !BytesCanFillScans(info, fileBytes))
        error =
            fmt::format("JPEG of {} x {} pixels is too large for its {} bytes: its scans "
                        "would keep {} MB that so few bytes cannot fill",
                        info->image_width, info->image_height, fileBytes, coefficients / 1'000'000);
    else if (width * height > request.PixelBudget)
        error = info->scale_denom == 1
                    ? fmt::format("JPEG of {} x {} pixels is too large: a picture may have {} "
                                  "pixels",
                                  width, height, request.PixelBudget)
                    : fmt::format("JPEG of {} x {} pixels is too large: decoded at 1/{} it has "
                                  "{} x {}, and a picture may have {} pixels",
                                  info->image_width, info->image_height, info->scale_denom, width,
                                  height, request.PixelBudget);
    else
        error = AllocatePicture(bitmap, width, height, request, coefficients);
    std::snprintf(s.Message, sizeof s.Message, "%s", error.c_str());
    return error.empty();
}

// Runs the decoder up to the last row. False when libjpeg stopped with an error before any row
// was decoded; session.Message then says why.
bool Run(TJpegSession& s, TBytes data, const TDecodeRequest& request, TDecodeResult& result) {
    if (setjmp(s.Jump))
        return s.Info.output_scanline > 0;
    j_decompress_ptr info = &s.Info;
    jpeg_create_decompress(info);
    s.Created = true;
    info->mem->max_memory_to_use = kJpegMemoryLimit;
    info->progress = &s.Progress;
    jpeg_mem_src(info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(info, TRUE);

    result.Meta.Exif = FindExif(info);
    const int32_t orientation = request.AutoOrient ? result.Meta.Exif.Orientation : 1;
    const int32_t width = int32_t(info->image_width), height = int32_t(info->image_height);
    const bool swap = OrientationSwapsSides(orientation);
    result.Meta.NativeWidth = swap ? height : width;
    result.Meta.NativeHeight = swap ? width : height;

    info->scale_num = 1;
    info->scale_denom = unsigned(ScaleDenominator(width, height, request, orientation));
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(info);
    if (info->output_components != 4) {
        std::snprintf(s.Message, sizeof s.Message, "Unsupported JPEG colour space");
        return false;
    }
    if (!Allocate(s, result.Bitmap, data.size(), request))
        return false;
    jpeg_start_decompress(info);
    ReadRows(s, result.Bitmap, cmyk);
    return true;
}

} // namespace

bool IsJpeg(TBytes data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

TDecodeResult DecodeJpeg(TBytes data, const TDecodeRequest& request) {
    TJpegSession session;
    session.Info.err = jpeg_std_error(&session.Errors.Manager);
    session.Errors.Session = &session;
    session.Errors.Manager.error_exit = ErrorExit;
    session.Errors.Manager.emit_message = EmitMessage;
    session.Errors.Manager.output_message = OutputNothing;
    session.Progress.progress_monitor = CheckScans;

    TDecodeResult result;
    const bool decoded = Run(session, data, request, result);
    const bool complete = decoded && session.Info.output_height > 0 &&
                          session.Info.output_scanline == session.Info.output_height &&
                          (!session.DataEnded || EveryBlockArrived(session));
    if (session.Created)
        jpeg_destroy_decompress(&session.Info);
    if (!decoded)
        return TDecodeResult::Fail(session.Message);
    if (!complete)
        result.Meta.Warning = session.Message[0] ? session.Message : kDataEnded;
    ApplyExifOrientation(result.Bitmap, request.AutoOrient ? result.Meta.Exif.Orientation : 1);
    return result;
}
