/*
 * Wraps the fixed-function OpenGL state and drawing the animator uses, always acting on the
 * context current on the calling thread. Each piece of state has a get and a set call, so a caller
 * can save a value and put it back. Drawing a quad goes through WithQuad: it saves the model-view
 * matrix, places and turns the quad, binds its texture and, for as long as the draw runs,
 * overrides that texture's filters through TSamplingOverride. EmitQuad then sends the four
 * corners. GLDrawQuadPieces draws the same quad again under one scissor per piece, and restores
 * the blend and scissor state it found.
 */
#include "platform/gl/GLDraw.h"

#include <GL/gl.h>

TGLViewport GLGetViewport() {
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

void GLSetViewport(const TGLViewport& Viewport) {
    glViewport(Viewport.X, Viewport.Y, Viewport.Width, Viewport.Height);
}

TGLColor GLGetClearColor() {
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    return {c[0], c[1], c[2], c[3]};
}

void GLSetClearColor(const TGLColor& Color) {
    glClearColor(Color.R, Color.G, Color.B, Color.A);
}

void GLClear(bool Color, bool Depth, bool Stencil, bool Accum) {
    GLbitfield mask = 0;
    if (Color)
        mask |= GL_COLOR_BUFFER_BIT;
    if (Depth)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (Stencil)
        mask |= GL_STENCIL_BUFFER_BIT;
    // A buffer the framebuffer lacks is left out by GL itself.
    if (Accum)
        mask |= GL_ACCUM_BUFFER_BIT;
    // With no buffer chosen, glClear is not called at all.
    if (mask)
        glClear(mask);
}

void GLEnableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLSetScissor(bool Enabled, const TRect& Rect) {
    if (!Enabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // A TRect becomes GL's x, y, width, height.
    glScissor(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

bool GLGetScissor(TRect& Rect) {
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // GL keeps x, y, width, height; these become edges. The box {2,3,4,5} becomes {2,3,6,8}.
    Rect = {box[0], box[1], box[0] + box[2], box[1] + box[3]};
    return glIsEnabled(GL_SCISSOR_TEST);
}

void GLFinish() {
    glFinish();
}

void GLSetPixelProjection(const TGLViewport& Viewport) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one viewport pixel, with y growing upward from the bottom edge.
    glOrtho(0, Viewport.Width, 0, Viewport.Height, -1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

namespace {

// For its lifetime the bound texture samples as a quad asks, then as before.
class TSamplingOverride {
  public:
    // Texture sampling leaves the texture's state alone: nothing is read or restored.
    explicit TSamplingOverride(TGLQuadSampling Sampling)
        : FActive(Sampling != TGLQuadSampling::Texture) {
        if (!FActive)
            return;
        // Filters belong to the texture bound now, so this must run after the bind in WithQuad.
        // The destructor puts these values back.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &FMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &FMag);
        // A plain GL_NEAREST or GL_LINEAR min filter uses no mipmaps, so only level 0, the largest
        // image, is sampled.
        const GLint filter = Sampling == TGLQuadSampling::Nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    ~TSamplingOverride() {
        if (!FActive)
            return;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FMin);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FMag);
    }
    TSamplingOverride(const TSamplingOverride&) = delete;
    TSamplingOverride& operator=(const TSamplingOverride&) = delete;

  private:
    // Also tells the destructor whether there is anything to restore.
    bool FActive;
    GLint FMin = 0;
    GLint FMag = 0;
};

// With the quad's matrix set and its texture bound.
void EmitQuad(const TGLQuad& Quad) {
    const float w = Quad.HalfWidth, h = Quad.HalfHeight;
    const TFloatRect& t = Quad.TextureRect;
    glBegin(GL_QUADS);
    // White times the texture leaves the picture's colours as they are. Opacity goes in as alpha,
    // which matters only while blending is on.
    glColor4f(1, 1, 1, Quad.Opacity);
    // The picture's top row (t.Top) goes to the quad's top edge (+h, y up), so it shows upright.
    glTexCoord2f(t.Left, t.Bottom);
    glVertex2f(-w, -h);
    glTexCoord2f(t.Right, t.Bottom);
    glVertex2f(w, -h);
    glTexCoord2f(t.Right, t.Top);
    glVertex2f(w, h);
    glTexCoord2f(t.Left, t.Top);
    glVertex2f(-w, h);
    glEnd();
}

// Sets up the quad's matrix and texture, calls Draw, and takes them down again.
template <typename TDraw> void WithQuad(const TGLQuad& Quad, TDraw Draw) {
    // Loading the identity means the quad is placed in the projection's units, ignoring the
    // caller's model-view. The push and pop give the caller its matrix back.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(Quad.CenterX, Quad.CenterY, 0);
    glRotatef(Quad.AngleX, 1, 0, 0);
    glRotatef(Quad.AngleY, 0, 1, 0);
    glRotatef(Quad.AngleZ, 0, 0, 1);
    if (Quad.Texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, Quad.Texture);
        // The override lives only in this branch, so the filters are restored while the texture is
        // still bound, before texturing is turned off.
        const TSamplingOverride sampling(Quad.Sampling);
        Draw();
        glDisable(GL_TEXTURE_2D);
    } else {
        Draw();
    }
    glPopMatrix();
}

} // namespace

void GLDrawQuad(const TGLQuad& Quad) {
    WithQuad(Quad, [&] { EmitQuad(Quad); });
}

void GLDrawQuadPieces(const TGLQuad& Quad, const std::vector<TRect>& Written,
                      const std::vector<TRect>& Blended) {
    TRect scissor;
    // Saved before any piece changes them, so both can be put back at the end.
    const bool scissored = GLGetScissor(scissor);
    const bool blending = glIsEnabled(GL_BLEND);
    WithQuad(Quad, [&] {
        for (const auto& [pieces, blend] :
             {std::pair{&Written, false}, std::pair{&Blended, true}}) {
            // An empty group leaves the blend state untouched.
            if (pieces->empty())
                continue;
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            for (const TRect& piece : *pieces) {
                GLSetScissor(true, piece);
                EmitQuad(Quad);
            }
        }
    });
    // Blending is put back as it was found.
    if (blending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // The scissor is put back as it was found; when it was off, only the test is turned off again.
    GLSetScissor(scissored, scissor);
}
