#include "Fixtures.h"

#include "platform/gr32/PixelMemory.h"

#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The process's resident memory, in KiB.
int64_t ResidentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

} // namespace

TEST(PixelMemory, BlocksOnBothSidesOfTheLargeSizeAreZeroedWholeAndFreed) {
    const std::size_t sizes[] = {4,
                                 64 << 10,
                                 KLargePixelBlock - 4,
                                 KLargePixelBlock,
                                 KLargePixelBlock + 4,
                                 3 * KLargePixelBlock + 1234 * 4};
    for (const std::size_t bytes : sizes) {
        TColor32* pixels = AllocatePixels(bytes);
        ASSERT_NE(pixels, nullptr) << bytes;
        const std::size_t count = bytes / sizeof(TColor32);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < count; ++i)
            nonZero += pixels[i] != 0;
        EXPECT_EQ(nonZero, 0u) << bytes;
        // The last pixel of a block that ends inside a page is still the block's.
        pixels[0] = pixels[count - 1] = 0xFFFFFFFF;
        if (PixelsMappedDirectly(bytes)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pixels) % (std::size_t(2) << 20), 0u)
                << "a mapped block starts on a huge-page boundary";
        }
        FreePixels(pixels, bytes);
    }
    FreePixels(nullptr, KLargePixelBlock);
}

// A picture freed and the next one of its size: the block may be the same, its pixels not.
TEST(PixelMemory, AReusedBlockComesBackZeroed) {
    for (const std::size_t bytes : {KLargePixelBlock + 4, std::size_t(8294400)}) {
        TColor32* first = AllocatePixels(bytes);
        ASSERT_NE(first, nullptr);
        std::fill(first, first + bytes / 4, 0xABABABABu);
        FreePixels(first, bytes);
        TColor32* second = AllocatePixels(bytes);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(std::count(second, second + bytes / 4, 0u), std::ptrdiff_t(bytes / 4)) << bytes;
        FreePixels(second, bytes);
    }
}

TEST(PixelMemory, LargeBitmapsClearTurnAndMoveLikeSmallOnes) {
    TBitmap32 b = Sized(2000, 1500);
    ASSERT_GE(b.ByteSize(), KLargePixelBlock);
    b.Clear(0xFF102030);
    b.Pixel(1999, 0) = 0xFFFF0000;
    b.Rotate90();
    ASSERT_EQ(b.Width(), 1500);
    EXPECT_EQ(b.Pixel(1499, 1999), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF102030u);
    TBitmap32 moved = std::move(b);
    EXPECT_TRUE(b.Empty());
    ASSERT_TRUE(moved.SetSize(1500, 2000));
    EXPECT_EQ(moved.Pixel(1499, 1999), 0u) << "the same size is cleared again";
    ASSERT_TRUE(moved.SetSize(10, 10)); // the large block goes, a small one comes
    EXPECT_EQ(moved.Pixel(9, 9), 0u);
}

// A slide's pictures come and go all the time: the memory of one that goes must not stay with
// the process.
TEST(PixelMemory, AFreedLargePictureGivesItsMemoryBack) {
    constexpr int32_t side = 4096; // 64 MiB
    if (!PixelsMappedDirectly(std::size_t(side) * side * 4))
        GTEST_SKIP() << "this system maps no pixel blocks itself";
    const int64_t before = ResidentKiB();
    TBitmap32 b = Filled(side, side, 0xFF808080);
    const int64_t held = ResidentKiB();
    EXPECT_GE(held - before, 48 << 10);
    b.SetSize(0, 0);
    EXPECT_LE(ResidentKiB(), held - (48 << 10));
}
