/*
 * Encodes and decodes what travels between player and renderer. The settings record is four
 * little-endian 32-bit integers, and a slide order is a run of them. Texts and paths are UTF-16
 * units as low-byte-first pairs. A picture is its raw pixel bytes, with its width carried beside
 * them. The output height is derived here from width and proportion, and the renderer's command
 * line is read here. Decoders never read past their input: missing settings bytes count as zero, a
 * trailing partial integer or odd byte is dropped, and a text ends at its first NUL unit.
 */
#include "renderer/protocol/RendererProtocol.h"

#include <charconv>
#include <cstring>

#include "core/model/SlideShow.h"
#include "core/util/text/Strings.h"

// A project the player reads is one whose text its renderer can be handed in one message.
static_assert(KMaxProjectHandOverBytes <= int64_t(MaxCopyDataSize));

static_assert(std::endian::native == std::endian::little,
              "pictures travel as the bytes of their pixels in memory");

namespace {

struct TRatio {
    int64_t Num;
    int64_t Den;
};

// The factors as exact fractions, so the product rounds as the decimal values do.
constexpr TRatio KHeightRatios[] = {{3, 4}, {4, 5}, {9, 16}, {5, 8}, {3, 5}, {666, 1000}};

// Rounds num/den to the nearest integer, ties to even. C++ division truncates toward zero, so a
// negative remainder first moves the quotient down to the floor. For example, 1366 x 9/16 =
// 768.375 gives 768. 10 x 3/4 = 7.5 gives 8, because 7 is odd. 14 x 3/4 = 10.5 gives 10.
int64_t RoundHalfEven(int64_t num, int64_t den) {
    int64_t quotient = num / den;
    int64_t remainder = num % den;
    if (remainder < 0) {
        remainder += den;
        --quotient;
    }
    if (2 * remainder > den || (2 * remainder == den && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

void PutInt32(uint8_t* at, int32_t value) {
    // Least significant byte first, so the order does not depend on the host.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetInt32(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// A decimal number with an optional sign, 0 for anything else.
int64_t DecimalOrZero(std::string_view text) {
    // from_chars accepts no leading '+', so one is dropped here and a second one is refused; text
    // that is not consumed to its end, or that is out of range, gives 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return 0;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::vector<uint8_t> UnitBytes(std::u16string_view units) {
    // Low byte of each unit first.
    std::vector<uint8_t> bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return bytes;
}

// At most bytes.size() / 2 units, ending early at a NUL unit.
std::u16string BytesUnits(std::span<const uint8_t> bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return units;
}

} // namespace

int32_t RenderHeight(int32_t width, TScreenProportion proportion) {
    // A proportion outside the table falls back to the first ratio, 3/4; for example, width 1920
    // at 9/16 gives exactly 1080.
    const TRatio ratio =
        proportion < std::size(KHeightRatios) ? KHeightRatios[proportion] : KHeightRatios[0];
    // The width is widened to 64 bits, so the product cannot overflow for any 32-bit width.
    return static_cast<int32_t>(RoundHalfEven(int64_t(width) * ratio.Num, ratio.Den));
}

std::array<uint8_t, KRenderSettingsSize> EncodeRenderSettings(const TRenderSettings& settings) {
    std::array<uint8_t, KRenderSettingsSize> bytes{};
    PutInt32(&bytes[0], settings.Width);
    PutInt32(&bytes[4], settings.Height);
    PutInt32(&bytes[8], settings.PreviewMode);
    PutInt32(&bytes[12], settings.OpenGLMode);
    return bytes;
}

TRenderSettings DecodeRenderSettings(std::span<const uint8_t> bytes) {
    std::array<uint8_t, KRenderSettingsSize> record{};
    // A short record leaves its missing fields 0; bytes beyond the record are ignored.
    std::memcpy(record.data(), bytes.data(), std::min(bytes.size(), record.size()));
    return {GetInt32(&record[0]), GetInt32(&record[4]), GetInt32(&record[8]),
            GetInt32(&record[12])};
}

std::vector<uint8_t> EncodeSlideOrder(std::span<const int32_t> order) {
    std::vector<uint8_t> bytes(order.size() * 4);
    for (std::size_t i = 0; i < order.size(); ++i)
        PutInt32(&bytes[4 * i], order[i]);
    return bytes;
}

std::vector<int32_t> DecodeSlideOrder(std::span<const uint8_t> bytes) {
    std::vector<int32_t> order(bytes.size() / 4);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = GetInt32(&bytes[4 * i]);
    return order;
}

std::vector<uint8_t> EncodeProtocolText(std::string_view text) {
    // Straight into the bytes: a project's text is the largest thing the player sends, and a
    // UTF-16 copy on the way would double it.
    std::vector<uint8_t> bytes;
    // The exact size is known ahead, so the vector is filled without growing.
    bytes.reserve(ProtocolTextSize(text));
    const auto put = [&](char32_t unit) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextCodePoint(text, pos);
        // Code points above the basic plane become a surrogate pair: U+1F600 gives 0xD83D, then
        // 0xDE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return bytes;
}

// Every byte but a continuation byte starts a unit; a four-byte sequence makes two.
std::size_t ProtocolTextSize(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, "aé" (1 + 2 bytes) counts two units, so 4 bytes.
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units * 2;
}

std::string DecodeProtocolText(std::span<const uint8_t> bytes) {
    return Utf16ToUtf8(BytesUnits(bytes));
}

std::vector<uint8_t> EncodeProtocolPath(std::string_view path) {
    return UnitBytes(PathToUtf16(path));
}

std::string DecodeProtocolPath(std::span<const uint8_t> bytes) {
    return Utf16ToPath(BytesUnits(bytes));
}

std::span<const uint8_t> PictureReplyBytes(const TBitmap32& picture) {
    // The pixels' bytes are handed over as they lie in memory, without a copy, which the
    // little-endian assertion above ties to the wire order.
    return {reinterpret_cast<const uint8_t*>(picture.Bits()), picture.ByteSize()};
}

std::optional<TBitmap32> DecodePictureReply(int64_t width, std::span<const uint8_t> bytes) {
    TBitmap32 picture;
    // A width of zero or less gives an empty picture, not a failure.
    if (width <= 0)
        return picture;
    // The peer chooses the width: beyond a bitmap's side it is refused before it is multiplied.
    if (width > kMaxBitmapSide)
        return std::nullopt;
    const std::size_t rowBytes = std::size_t(width) * TBitmapInfo::BytesPerPixel;
    // Bytes that are not whole rows of the given width are refused rather than cut.
    if (bytes.size() % rowBytes != 0)
        return std::nullopt;
    const std::size_t height = bytes.size() / rowBytes;
    if (height == 0)
        return picture;
    // The height is bounded like the width, and a failed allocation is returned as nullopt instead
    // of thrown.
    if (height > std::size_t(kMaxBitmapSide) ||
        !picture.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height)))
        return std::nullopt;
    // At this point bytes.size() is exactly height rows of the width, so one copy fills the
    // picture.
    std::memcpy(picture.Bits(), bytes.data(), bytes.size());
    return picture;
}

std::optional<HWND> ParseRendererCommandLine(int argc, const char* const* argv) {
    if (argc != 3 || argv[1] != KRendererStartSwitch)
        return std::nullopt;
    // A handle that is not a plain decimal number becomes handle 0, not a refusal.
    return static_cast<HWND>(static_cast<uint64_t>(DecimalOrZero(argv[2])));
}
