#include "platform/gl/GLTexture.h"
#include "platform/gl/tests/GLTestContext.h"
#include "platform/gr32/Bitmap32.h"

#include <GL/gl.h>

#include <vector>

namespace {

// Level Level of the bound texture, as B, G, R, A pixels.
TBitmap32 ReadLevel(int Level) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, Level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, Level, GL_TEXTURE_HEIGHT, &height);
    TBitmap32 level;
    if (!level.SetSize(width, height))
        return level;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, Level, GL_BGRA, GL_UNSIGNED_BYTE, level.View().Bits());
    return level;
}

} // namespace

TEST(GLTexture, HoldsThePictureFromItsOwnRowsAtItsPlaceWithTransparencyAround) {
    RR_GL_CONTEXT_OR_SKIP(context, 8, 8);
    // A 20 x 10 part of a wider picture, so the upload has to follow the picture's stride; every
    // pixel of the texture outside it must read as transparent black although the texture's
    // memory was never written as a whole.
    TBitmap32 wide;
    ASSERT_TRUE(wide.SetSize(50, 30));
    wide.Clear(Color32(0, 255, 0, 255));
    const TBitmapView part = wide.View().Sub({10, 5, 30, 15});
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            part.At(x, y) = Color32(uint8_t(x * 10), uint8_t(y * 20), 200, 255);

    const unsigned name = GLGenTexture();
    ASSERT_GT(name, 0u);
    GLBindTexture(name);
    ASSERT_TRUE(GLUploadTexture(part, {64, 32}, {8, 8}, true));
    const TBitmap32 level0 = ReadLevel(0);
    ASSERT_EQ(level0.Width(), 64);
    ASSERT_EQ(level0.Height(), 32);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 8 && x < 28 && y >= 8 && y < 18;
            const TColor32 expected = inside ? part.At(x - 8, y - 8) : TColor32(0);
            wrong += level0.Pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);

    // The whole chain is there down to 1 x 1, and the smallest level averages the picture with
    // the transparent rest: 200 of 2048 pixels opaque.
    const TBitmap32 last = ReadLevel(6);
    ASSERT_EQ(last.Width(), 1);
    ASSERT_EQ(last.Height(), 1);
    EXPECT_NEAR(int(AlphaComponent(last.Pixel(0, 0))), 255 * 200 / 2048, 3);

    // A picture that does not fit at its place is refused.
    EXPECT_FALSE(GLUploadTexture(part, {16, 16}, {8, 8}, false));
    GLDeleteTexture(name);
}
