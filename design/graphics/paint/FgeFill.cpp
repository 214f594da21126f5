/*
 * Implements the fill's painting, its editing and its storage. Each setter compares first and goes
 * through its Change method, which records the change with level 2; AfterUpdate then passes the
 * level to the owner. DrawPattern paints the pattern: a solid base, then the gradient, texture or
 * picture, then the transparency. BeginCache renders that pattern into mCache on the outermost
 * bracket only, and EndCache frees it on the matching close. Draw(rect) and DrawPolygon open their
 * own bracket around their use of the cache, so they also work outside one.
 */
#include "design/graphics/paint/FgeFill.h"

#include "core/imaging/filters/ColorFilters.h"
#include "core/util/basics/Numbers.h"
#include "design/graphics/FgeOwnerLevel.h"
#include "platform/gr32/PathCanvas.h"

// The gradient, texture and picture are created here and freed in Destruct, so they live exactly
// as long as the fill.
void TFgeFill::Construct() {
    inherited::Construct();
    mMode = fm_Solid;
    mSolid = 0xFFFFFFFF;
    mBackColor = 0;
    mTransparent = 0;
    mGradient = TFgeGradient::Create(this);
    mTexture = TFgeTexture::Create(this);
    mPicture = TFgePicture::Create(this);
}

void TFgeFill::Destruct() {
    // The cache is released first. The three parts are then freed and their pointers cleared, so
    // nothing later in the teardown reaches a freed object.
    mCache.reset();
    FgeFree(mPicture);
    FgeFree(mTexture);
    FgeFree(mGradient);
    mPicture = nullptr;
    mTexture = nullptr;
    mGradient = nullptr;
    inherited::Destruct();
}

void TFgeFill::AfterUpdate() {
    // Hands this update's level to the owner, which is how a changed fill makes its owner render
    // again.
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeFill::SetMode(TFgeFillMode Value) {
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TFgeFill::SetSolid(TColor32 Value) {
    if (Value != mSolid)
        ChangeSolid(Value, mSolid);
}

void TFgeFill::SetTransparent(float Value) {
    // The value is clamped before it is compared, so 1.5 while already at 1 records no change.
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeFill::ChangeMode(TFgeFillMode Value, TFgeFillMode Old) {
    ChangeProperty(mMode, Value, Old, "Mode", 2);
}

void TFgeFill::ChangeSolid(TColor32 Value, TColor32 Old) {
    ChangeProperty(mSolid, Value, Old, "Solid", 2);
}

void TFgeFill::ChangeTransparent(float Value, float Old) {
    ChangeProperty(mTransparent, Value, Old, "Transparent", 2);
}

void TFgeFill::BeginCache(TBitmap32* Surface, const TRect& Rect) {
    BeginCache(Surface, Rect, Rect);
}

void TFgeFill::BeginCache(TBitmap32* Surface, const TRect& Rect, const TRect& Frame) {
    inherited::BeginCache(Surface, Rect);
    // Only the outermost bracket (count 1) with a real surface builds the cache; nested brackets
    // reuse it.
    if (mCacheRef != 1 || !Surface)
        return;
    try {
        // The cache copies the surface's resampler (cloned) and its draw mode, so a stretched
        // cache samples as the surface would.
        auto cache = std::make_unique<TBitmap32>();
        cache->SetResampler(Surface->Resampler().Clone());
        cache->SetDrawMode(Surface->DrawMode());
        // A pattern with see-through parts is merged onto the empty cache, so what shows
        // through is what lies under the layer, not a black that the cache never held.
        cache->SetCombineMode(Surface->CombineMode());
        // A size the bitmap cannot hold leaves the cache empty: nothing is drawn with it.
        if (cache->SetSize(std::max(0, Rect.Width()), std::max(0, Rect.Height())))
            DrawPattern(*cache, {Frame.Left - Rect.Left, Frame.Top - Rect.Top,
                                 Frame.Right - Rect.Left, Frame.Bottom - Rect.Top});
        // Kept even when SetSize failed; every user treats an empty cache as none.
        mCache = std::move(cache);
    } catch (...) {
        mCache.reset();
    }
}

void TFgeFill::EndCache() {
    // Only the close matching the outermost BeginCache drops the cache, before the base class
    // closes its bracket.
    if (mCacheRef == 1)
        mCache.reset();
    inherited::EndCache();
}

void TFgeFill::PrepareSurface(TBitmap32& Surface, const TRect&) {
    // Preparation needs a rendered cache; failures are swallowed.
    if (!mCache || mCache->Empty())
        return;
    try {
        FgePrepareSurface(Surface, *mCache);
    } catch (...) {
    }
}

void TFgeFill::Draw(TBitmap32& Buffer) {
    DrawPattern(Buffer, Buffer.BoundsRect());
}

void TFgeFill::DrawPattern(TBitmap32& Buffer, const TRect& Frame) {
    if (!Enable())
        return;
    try {
        if (mMode == fm_Solid) {
            Buffer.Clear(mSolid);
        } else {
            // BackColor is the base only when it has alpha; otherwise the solid colour is.
            Buffer.Clear(AlphaComponent(mBackColor) != 0 ? mBackColor : mSolid);
            if (mMode == fm_Gradient)
                mGradient->Draw(Buffer, Frame);
            else if (mMode == fm_Texture)
                mTexture->Draw(Buffer, Frame);
            else if (mMode == fm_Picture)
                mPicture->Draw(Buffer, Frame);
        }
        // Transparency becomes opacity. For example, 0.25 gives Round(63.75) = 64, so t = 191; 0
        // gives 255 (opaque).
        const int32_t t = 255 - int32_t(std::clamp<int64_t>(Round(mTransparent * 255.0), 0, 255));
        if (AlphaComponent(mBackColor) == 0)
            Buffer.SetMasterAlpha(uint8_t(t));
        else
            FillBlend(Buffer, mBackColor, t);
    } catch (...) {
    }
}

void TFgeFill::Draw(TBitmap32& Buffer, const TFloatRect& Rect) {
    // Opens a bracket at the buffer's size, so the cache holds the pattern laid over the whole
    // buffer before it is stretched into Rect.
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        if (mCache && !mCache->Empty())
            Buffer.Draw({int32_t(Round(Rect.Left)), int32_t(Round(Rect.Top)),
                         int32_t(Round(Rect.Right)), int32_t(Round(Rect.Bottom))},
                        mCache->BoundsRect(), *mCache);
    } catch (...) {
    }
    // Reached even when drawing failed, because errors are caught above, so every bracket opened
    // here is closed.
    EndCache();
}

void TFgeFill::FillWithCache(TBitmap32& Buffer, const TPolygons& Polygons,
                             TPolyFillMode Mode) const {
    if (!mCache || mCache->Empty() || Polygons.empty())
        return;
    // The fill's transparency rides on the cache's master alpha; the pattern carries it itself.
    const TBitmap32* pattern = mCache.get();
    TBitmap32 faded;
    // The copy takes each pixel's alpha weighted by the master alpha. The cache itself stays
    // unfaded for later fills in the same bracket.
    if (mCache->MasterAlpha() < 255) {
        faded = mCache->Clone();
        for (int32_t y = 0; y < faded.Height(); ++y)
            for (TColor32& p : faded.Row(y))
                p = SetAlpha(p, uint8_t(SourceWeight(p, mCache->MasterAlpha())));
        pattern = &faded;
    }
    TPathCanvas canvas(Buffer);
    canvas.SetFillMode(Mode);
    canvas.FillPattern(Polygons, *pattern);
}

void TFgeFill::DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon) {
    // A disabled fill returns before opening a bracket, so no cache is built.
    if (!Enable())
        return;
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        FillWithCache(Buffer, Polygon.Outlines(), Polygon.FillMode());
    } catch (...) {
    }
    EndCache();
}

void TFgeFill::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    const auto* from = dynamic_cast<const TFgeFill*>(From);
    if (!from)
        return;
    // Mode and solid colour are copied only when there is no target or the target is a fill, and
    // they go through the setters so each change is recorded. The three parts are assigned in
    // every case once From is a fill.
    if (!Target || dynamic_cast<const TFgeFill*>(Target)) {
        SetMode(from->mMode);
        SetSolid(from->mSolid);
    }
    mGradient->Assign(from->mGradient);
    mTexture->Assign(from->mTexture);
    mPicture->Assign(from->mPicture);
}

void TFgeFill::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    // The fields are restored directly, without going through the setters.
    HistoryRestore(Action, Note, "Mode", mMode);
    HistoryRestore(Action, Note, "Solid", mSolid);
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeFill::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    const int32_t mode = Note.GetProperty("Mode", int32_t(fm_Solid));
    // A stored mode outside fm_Solid..fm_Picture, such as 7, reads as fm_Solid.
    mMode = mode >= fm_Solid && mode <= fm_Picture ? TFgeFillMode(mode) : fm_Solid;
    mSolid = Note.GetProperty("Solid", TColor32(0xFFFFFFFF));
    mGradient->LoadNoteChild(Note, Pack);
    mTexture->LoadNoteChild(Note, Pack);
    mPicture->LoadNoteChild(Note, Pack);
    // A stored transparency is clamped the same way SetTransparent clamps it.
    mTransparent = ClampFloat(0, Note.GetProperty("Transparent", 0.0f), 1);
}

void TFgeFill::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Mode", int32_t(mMode), int32_t(fm_Solid));
    Note.SetProperty("Solid", mSolid, TColor32(0xFFFFFFFF));
    mGradient->SaveNoteChild(Note, Pack);
    mTexture->SaveNoteChild(Note, Pack);
    mPicture->SaveNoteChild(Note, Pack);
    Note.SetProperty("Transparent", mTransparent, 0.0f);
}
