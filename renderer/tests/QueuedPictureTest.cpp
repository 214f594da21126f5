#include <gtest/gtest.h>

#include <random>

#include "renderer/QueuedPicture.h"

namespace {

TBitmap32 Random(int32_t width, int32_t height, uint32_t alphaMask) {
    std::mt19937 random(7);
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& c : b.Row(y))
            c = random() | alphaMask;
    return b;
}

bool Same(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + std::size_t(a.Width()) * a.Height(), b.Bits());
}

TBitmap32 Blank(int32_t width, int32_t height, int32_t markX, int32_t markY, TColor32 mark) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    if (markX >= 0)
        b.Pixel(markX, markY) = mark;
    return b;
}

} // namespace

// Opaque pictures wait packed, blank ones as their size, all others as they are; each comes back
// exactly.
TEST(QueuedPicture, EveryPictureComesBackAsItWentIn) {
    const struct {
        int32_t Width, Height;
        int32_t SeeThroughX, SeeThroughY; // one pixel of an opaque picture made not quite so
        bool RandomAlpha;
    } cases[] = {
        {1920, 1080, -1, -1, false}, {7, 3, -1, -1, false}, // rows of odd byte counts
        {640, 360, 639, 359, false},                        // only the last pixel shows through
        {640, 360, 0, 0, false},     {5, 1, -1, -1, true},
    };
    for (const auto& c : cases) {
        TBitmap32 picture = Random(c.Width, c.Height, c.RandomAlpha ? 0 : 0xFF000000u);
        if (c.SeeThroughX >= 0) {
            picture.Pixel(c.SeeThroughX, c.SeeThroughY) &= 0xFEFFFFFFu;
        }
        const bool opaque = !c.RandomAlpha && c.SeeThroughX < 0;
        const TBitmap32 original = picture.Clone();
        TQueuedPicture queued(std::move(picture));
        EXPECT_EQ(queued.Packed(), opaque) << c.Width;
        EXPECT_FALSE(queued.Blank());
        EXPECT_EQ(queued.Width(), c.Width);
        EXPECT_TRUE(Same(queued.Take(), original)) << c.Width << " x " << c.Height;
        EXPECT_TRUE(queued.Take().Empty()) << "taken once";
    }
    TQueuedPicture empty{TBitmap32()};
    EXPECT_FALSE(empty.Packed());
    EXPECT_FALSE(empty.Blank());
    EXPECT_TRUE(empty.Take().Empty());
}

// Only a picture of nothing but zeros waits as its size: a transparent pixel that still carries
// a colour, anywhere, keeps the picture as it is.
TEST(QueuedPicture, OnlyAllZeroPicturesWaitAsTheirSize) {
    const struct {
        int32_t MarkX, MarkY;
        TColor32 Mark;
        bool Blank;
    } cases[] = {{-1, -1, 0, true},
                 {0, 0, 0x00000001u, false},
                 {1919, 1079, 0x00FF0000u, false},
                 {960, 540, 0x01000000u, false}};
    for (const auto& c : cases) {
        TBitmap32 picture = Blank(1920, 1080, c.MarkX, c.MarkY, c.Mark);
        const TBitmap32 original = picture.Clone();
        TQueuedPicture queued(std::move(picture));
        EXPECT_EQ(queued.Blank(), c.Blank) << c.MarkX;
        EXPECT_FALSE(queued.Packed());
        EXPECT_TRUE(Same(queued.Take(), original)) << c.MarkX;
    }
}
