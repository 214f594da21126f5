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

} // namespace

// Opaque pictures wait packed, all others as they are; each comes back exactly.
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
        EXPECT_EQ(queued.Width(), c.Width);
        EXPECT_TRUE(Same(queued.Take(), original)) << c.Width << " x " << c.Height;
        EXPECT_TRUE(queued.Take().Empty()) << "taken once";
    }
    TQueuedPicture empty{TBitmap32()};
    EXPECT_FALSE(empty.Packed());
    EXPECT_TRUE(empty.Take().Empty());
}
