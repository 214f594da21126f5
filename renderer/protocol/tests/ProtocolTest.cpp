// The records and texts of the exchange and the renderer's command line.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "renderer/protocol/RendererProtocol.h"

namespace {

TEST(RendererProtocol, HeightFollowsTheProportionRoundingHalvesToEven) {
    const struct {
        int32_t Width;
        TScreenProportion Proportion;
        int32_t Height;
    } cases[] = {
        {1920, sp16_9, 1080},
        {1600, sp15_10, 1066}, // 1065.6
        {250, sp15_10, 166},   // 166.5: the even neighbour
        {1366, sp4_3, 1024},   // 1024.5
        {1280, sp5_4, 1024},
        {1680, sp16_10, 1050},
        {1000, sp15_9, 600},
        {0, sp16_9, 0},
        {800, TScreenProportion(9), 600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderHeight(c.Width, c.Proportion), c.Height)
            << c.Width << " at proportion " << int(c.Proportion);
}

TEST(RendererProtocol, SettingsAreFourLittleEndianIntegers) {
    const TRenderSettings settings{1920, 1080, 0, 1};
    const auto bytes = EncodeRenderSettings(settings);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x80, 0x07, 0, 0, 0x38, 0x04, 0, 0}));
    EXPECT_EQ(DecodeRenderSettings(bytes), settings);

    // A short record reads as zeros where bytes are missing; a long one only up to 16 bytes.
    EXPECT_EQ(DecodeRenderSettings(std::span(bytes).first(5)), (TRenderSettings{1920, 0x38, 0, 0}));
    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    longer.insert(longer.end(), {9, 9, 9, 9});
    EXPECT_EQ(DecodeRenderSettings(longer), settings);
}

TEST(RendererProtocol, SlideOrderTakesWholeValuesOnly) {
    const std::vector<int32_t> order = {3, 0, -1, 70000};
    std::vector<uint8_t> bytes = EncodeSlideOrder(order);
    EXPECT_EQ(DecodeSlideOrder(bytes), order);
    bytes.pop_back();
    EXPECT_EQ(DecodeSlideOrder(bytes), std::vector<int32_t>(order.begin(), order.end() - 1));
}

TEST(RendererProtocol, TextsAreUtf16WithoutTerminator) {
    const std::string text = "C:/Фото/𝄞.show";
    const std::vector<uint8_t> bytes = EncodeProtocolText(text);
    EXPECT_EQ(bytes.size(), 2 * 15u); // the clef takes two units
    EXPECT_EQ(ProtocolTextSize(text), bytes.size());
    EXPECT_EQ(DecodeProtocolText(bytes), text);

    const struct {
        std::vector<uint8_t> Bytes;
        std::string Text;
    } cases[] = {
        {{'a', 0, 'b', 0, 0, 0, 'c', 0}, "ab"}, // ends at a NUL unit
        {{'a', 0, 'b'}, "a"},                   // an odd last byte is no unit
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeProtocolText(c.Bytes), c.Text);
}

// Paths are bytes: a folder named in Latin-1 ("Fotos von M\xFCller") arrives as the same bytes.
TEST(RendererProtocol, PathsTravelByteForByte) {
    const std::string paths[] = {
        "/media/Fotos von M\xFCller/show.bin",
        "/shows/Лето/𝄞.show",
        "/shows/\xF0\x90\x82\x80.show", // U+10080: its second unit lies among the byte units
        "/a/\xED\xB2\x80/\xC3/\xF0\x9F\x98/\xFF\xFE",
        "",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(DecodeProtocolPath(EncodeProtocolPath(path)), path);
    EXPECT_EQ(EncodeProtocolPath("M\xFCller"),
              (std::vector<uint8_t>{'M', 0, 0xFC, 0xDC, 'l', 0, 'l', 0, 'e', 0, 'r', 0}));
    // A path that is valid UTF-8 travels as any other text does.
    EXPECT_EQ(EncodeProtocolPath(paths[1]), EncodeProtocolText(paths[1]));
    EXPECT_EQ(DecodeProtocolPath(EncodeProtocolText(paths[1])), paths[1]);
}

TEST(RendererProtocol, PictureReplyMustHoldWholeRowsOfItsWidth) {
    const struct {
        int64_t Width;
        std::size_t Bytes;
        bool Accepted;
        int32_t ExpectWidth, ExpectHeight;
    } cases[] = {
        {4, 48, true, 4, 3},
        {0, 0, true, 0, 0},
        {-3, 12, true, 0, 0},
        {5, 0, true, 0, 0},
        {4, 47, false, 0, 0},
        {4, 40, false, 0, 0},
        {int64_t(1) << 40, 16, false, 0, 0},
        // Widths a hostile renderer may choose: four bytes a pixel wrap them to 0 or to 4.
        {int64_t(1) << 62, 16, false, 0, 0},
        {(int64_t(1) << 62) + 1, 16, false, 0, 0},
        {std::numeric_limits<int64_t>::max(), 16, false, 0, 0},
        {kMaxBitmapSide + 1, (kMaxBitmapSide + 1) * 4u, false, 0, 0},
        {1, (kMaxBitmapSide + 1) * 4u, false, 0, 0}, // a height no bitmap has
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(c.Bytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i);
        const auto picture = DecodePictureReply(c.Width, bytes);
        ASSERT_EQ(picture.has_value(), c.Accepted) << c.Width << " x " << c.Bytes;
        if (!picture)
            continue;
        EXPECT_EQ(picture->Width(), c.ExpectWidth);
        EXPECT_EQ(picture->Height(), c.ExpectHeight);
        if (!picture->Empty()) {
            EXPECT_EQ(picture->Pixel(1, 2), 0x27262524u); // bytes 36..39: B, G, R, A
        }
    }
}

TEST(RendererProtocol, PictureBytesAreThePixelsInMemoryOrder) {
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(2, 1));
    picture.Pixel(0, 0) = 0xFF007700;
    picture.Pixel(1, 0) = 0x80112233;
    const auto bytes = PictureReplyBytes(picture);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<uint8_t>{0x00, 0x77, 0x00, 0xFF, 0x33, 0x22, 0x11, 0x80}));
}

TEST(RendererProtocol, CommandLineIsStartAndTheHandle) {
    const struct {
        std::vector<const char*> Args;
        std::optional<HWND> Handle;
    } cases[] = {
        {{"/start", "123"}, 123},
        {{"/start", "+77"}, 77},
        {{"/start", "abc"}, 0},
        {{"/start", " 12"}, 0},
        {{"/start", "12x"}, 0},
        {{"/start", "99999999999999999999"}, 0}, // beyond 64 bits
        {{"/start", "4294967329"}, 33},          // truncated to 32 bits
        {{"/start", "-1"}, 0xFFFFFFFF},
        {{"/START", "123"}, std::nullopt},
        {{"start", "123"}, std::nullopt},
        {{"/start"}, std::nullopt},
        {{"/start", "123", "x"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"framefeeder"};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        EXPECT_EQ(ParseRendererCommandLine(int(argv.size()), argv.data()), c.Handle)
            << (c.Args.empty() ? "" : c.Args[0]) << " " << (c.Args.size() > 1 ? c.Args[1] : "");
    }
}

} // namespace
