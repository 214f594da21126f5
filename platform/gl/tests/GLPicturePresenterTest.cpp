/*
 * Tests draw through TGLPicturePresenter into an offscreen context and read the result back with
 * GLReadPixels. They compare only the three colour bytes, because the presenter's texture keeps no
 * alpha. The cases cover pixel-for-pixel display, strided views, partial updates with clipping,
 * the return to linear filtering, the black window without a picture, restored GL state, and each
 * framebuffer kind that Create can choose. Each test skips when no GL context can be made.
 */
#include "platform/gl/GLPicturePresenter.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/tests/GLTestContext.h"
#include "platform/gr32/Bitmap32.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// A picture whose every pixel differs from its neighbours and whose alpha varies, so a flip, a
// shift, a swapped channel or a blend with the alpha shows.
TBitmap32 Pattern(int width, int height) {
    TBitmap32 bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Pixel(x, y) =
                Color32(uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t(x * 3 + 40), uint8_t(x * y));
    return bitmap;
}

void ExpectOpaqueCopy(const TBitmap32& shown, TConstBitmapView picture) {
    ASSERT_EQ(shown.Width(), picture.Width());
    ASSERT_EQ(shown.Height(), picture.Height());
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if ((shown.Pixel(x, y) & 0xFFFFFF) != (picture.At(x, y) & 0xFFFFFF))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(GLPicturePresenter, ShowsThePicturePixelForPixelUprightAndOpaque) {
    // The window and the picture are both 40 x 30, so Draw takes the nearest, pixel-for-pixel
    // path.
    RR_GL_CONTEXT_OR_SKIP(context, 40, 30);
    const TBitmap32 picture = Pattern(40, 30);
    TGLPicturePresenter presenter;
    presenter.SetPicture(picture);
    presenter.Draw(context->DrawableSize());
    TBitmap32 shown;
    ASSERT_TRUE(GLReadPixels(shown, {40, 30}));
    ExpectOpaqueCopy(shown, picture.View());
}

TEST(GLPicturePresenter, TakesAViewWithAStrideAndANewPictureOfTheSameSize) {
    RR_GL_CONTEXT_OR_SKIP(context, 16, 8);
    TBitmap32 wide = Pattern(50, 20);
    TGLPicturePresenter presenter;
    presenter.SetPicture(Pattern(16, 8));
    // Sub {5, 3, 21, 11} is 16 x 8 inside a 50-wide bitmap, the same size as the first picture, so
    // SetPicture overwrites the texture without remaking it and must follow the stride.
    const TConstBitmapView part = wide.View().Sub({5, 3, 21, 11});
    presenter.SetPicture(part);
    presenter.Draw({16, 8});
    TBitmap32 shown;
    ASSERT_TRUE(GLReadPixels(shown, {16, 8}));
    ExpectOpaqueCopy(shown, part);
}

TEST(GLPicturePresenter, AChangedPartShowsAsTheWholeNewPictureWould) {
    RR_GL_CONTEXT_OR_SKIP(context, 40, 30);
    TGLPicturePresenter presenter;
    presenter.SetPicture(Pattern(40, 30));
    TBitmap32 changed = Pattern(40, 30);
    changed.FillRect({30, 20, 40, 30}, 0xFF2080C0);
    changed.FillRect({0, 5, 12, 9}, 0xFFC08020);
    // A part inside, one crossing the picture's corner (cut there), and one wholly outside.
    TBitmap32 corner;
    ASSERT_TRUE(corner.SetSize(16, 16));
    corner.Clear(0xFF2080C0);
    // The first part lies wholly inside the picture and matches the second fill of changed.
    presenter.UpdatePicture(changed.View().Sub({0, 5, 12, 9}), {0, 5});
    // The 16 x 16 part at {30, 20} is cut to 10 x 10, exactly the first fill's rectangle.
    presenter.UpdatePicture(corner.View(), {30, 20});
    // Starts at x = 50, past the 40-wide picture, so the clip leaves nothing to write.
    presenter.UpdatePicture(corner.View(), {50, -20});
    presenter.Draw({40, 30});
    TBitmap32 shown;
    ASSERT_TRUE(GLReadPixels(shown, {40, 30}));
    ExpectOpaqueCopy(shown, changed.View());
}

TEST(GLPicturePresenter, StretchesSmoothlyAgainAfterAPixelForPixelDraw) {
    RR_GL_CONTEXT_OR_SKIP(context, 8, 1);
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(2, 1));
    picture.Pixel(0, 0) = 0xFF000000;
    picture.Pixel(1, 0) = 0xFFFFFFFF;
    TGLPicturePresenter presenter;
    presenter.SetPicture(picture);
    // The first draw switches to nearest; the second must switch back to linear, or pixel 4 would
    // read as pure black or pure white.
    presenter.Draw({2, 1});
    presenter.Draw({8, 1});
    TBitmap32 shown;
    ASSERT_TRUE(GLReadPixels(shown, {8, 1}));
    // Linear filtering blends the two pixels between their centres.
    const int middle = int(shown.Pixel(4, 0) & 0xFF);
    EXPECT_GT(middle, 0x20);
    EXPECT_LT(middle, 0xE0);
}

TEST(GLPicturePresenter, WithoutAPictureTheWindowIsBlack) {
    RR_GL_CONTEXT_OR_SKIP(context, 8, 8);
    TGLPicturePresenter presenter;
    presenter.SetPicture(Pattern(8, 8));
    presenter.SetPicture(TBitmap32());
    EXPECT_FALSE(presenter.HasPicture());
    // A white clear colour: if Draw did not clear with its own black, the window would read white.
    glClearColor(1, 1, 1, 1);
    presenter.Draw({8, 8});
    TBitmap32 shown;
    ASSERT_TRUE(GLReadPixels(shown, {8, 8}));
    EXPECT_EQ(shown.Pixel(3, 3) & 0xFFFFFF, 0u);
}

TEST(GLPicturePresenter, LeavesTheAnimatorsStateAlone) {
    RR_GL_CONTEXT_OR_SKIP(context, 20, 20);
    // State the animator might leave behind, which Draw must restore as it found it.
    glEnable(GL_BLEND);
    glViewport(1, 2, 10, 11);
    glClearColor(0.5f, 0.25f, 0, 1);
    TGLPicturePresenter presenter;
    presenter.SetPicture(Pattern(20, 20));
    presenter.Draw({20, 20});
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 11);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
}

// Each kind the context may offer: framebuffer objects of GL 3, those of the older extension, and
// without either the window's back buffer.
TEST(GLFramebuffer, DrawsOffScreenAndReadsBackUprightWhateverKindTheContextOffers) {
    RR_GL_CONTEXT_OR_SKIP(context, 40, 20);
    const struct {
        bool Framebuffers, ExtFramebuffers;
        TGLFramebuffer::TKind Kind;
    } cases[] = {{true, true, TGLFramebuffer::TKind::Object},
                 {false, true, TGLFramebuffer::TKind::ExtObject},
                 {false, false, TGLFramebuffer::TKind::BackBuffer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TGLCaps caps = context->Caps();
        // A kind is forced by clearing caps flags. Cases needing a family the context lacks are
        // skipped, while the back-buffer case always runs.
        if (c.Framebuffers && !caps.Framebuffers)
            continue;
        if (c.ExtFramebuffers && !caps.ExtFramebuffers)
            continue;
        caps.Framebuffers = c.Framebuffers;
        caps.ExtFramebuffers = c.ExtFramebuffers;
        // 33 x 17 fits the 40 x 20 window, so the back-buffer kind is accepted too.
        auto buffer = TGLFramebuffer::Create(caps, {33, 17}, context->DrawableSize());
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->Kind(), c.Kind);
        buffer->Bind();
        const TBitmap32 picture = Pattern(33, 17);
        TGLPicturePresenter presenter;
        presenter.SetPicture(picture);
        presenter.Draw(buffer->Size());
        TBitmap32 shown;
        ASSERT_TRUE(GLReadPixels(shown, buffer->Size()));
        ExpectOpaqueCopy(shown, picture.View());
        // Destroying the buffer, still bound, must leave the window bound, which reads as binding
        // 0.
        buffer.reset();
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        // The back buffer holds no picture larger than the window.
        if (c.Kind == TGLFramebuffer::TKind::BackBuffer)
            EXPECT_FALSE(TGLFramebuffer::Create(caps, {41, 17}, context->DrawableSize()));
    }
}

TEST(GLFramebuffer, RefusesAnEmptySize) {
    RR_GL_CONTEXT_OR_SKIP(context, 8, 8);
    EXPECT_FALSE(TGLFramebuffer::Create(context->Caps(), {0, 10}));
}
