/*
 * Implements the graphic base. Construct copies each empty event handler from the nearest graphic
 * owner. Every getter starts from a fixed default and lets its handler overwrite it through a
 * reference argument. The design and screen conversions are built on DesignScale and GetViewport,
 * so each conversion asks the handlers again. Print switches print mode on around Paint and
 * restores the earlier mode on both normal and exceptional exit.
 */
#include "design/graphics/FgeGraphic.h"

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "design/graphics/FgeGraphic2.h"

namespace {

// The nearest owner that is a graphic object, lists passed over.
TFgeGraphic* GraphicOwner(const TFgeObject* Object) {
    // The walk starts at the owner, so the object itself is never returned; owners that fail the
    // cast are stepped over and the walk goes on upward.
    for (TFgeObject* owner = Object->Owner(); owner; owner = owner->Owner())
        if (auto* graphic = dynamic_cast<TFgeGraphic*>(owner))
            return graphic;
    return nullptr;
}

// Copies only into an empty handler, so a handler already set on this object before Construct runs
// is kept.
template <class TEvent> void Inherit(TEvent& Mine, const TEvent& Theirs) {
    if (!Mine)
        Mine = Theirs;
}

} // namespace

void TFgeGraphic::Construct() {
    inherited::Construct();
    // Data starts empty on every construction and is not taken from the owner; only the events
    // are.
    mData.clear();
    // Only the nearest graphic owner is read, so an event it leaves empty stays empty here even
    // when a farther owner has a handler.
    if (const TFgeGraphic* from = GraphicOwner(this)) {
        Inherit(OnSetPrintMode, from->OnSetPrintMode);
        Inherit(OnGetPrintMode, from->OnGetPrintMode);
        Inherit(OnSetUnits, from->OnSetUnits);
        Inherit(OnGetUnits, from->OnGetUnits);
        Inherit(OnSetDpi, from->OnSetDpi);
        Inherit(OnGetDpi, from->OnGetDpi);
        Inherit(OnSetDesign, from->OnSetDesign);
        Inherit(OnGetDesign, from->OnGetDesign);
        Inherit(OnSetViewport, from->OnSetViewport);
        Inherit(OnGetViewport, from->OnGetViewport);
        Inherit(OnUpdateArea, from->OnUpdateArea);
    }
}

void TFgeGraphic::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    // This override copies only Data; the events are not assigned, so the target keeps the
    // handlers it took at construction.
    if (const auto* from = dynamic_cast<const TFgeGraphic*>(From))
        mData = from->mData;
}

void TFgeGraphic::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // A note without "Data" yields the empty default, which replaces whatever the object held
    // before loading.
    mData = Note.GetProperty("Data", std::string());
}

void TFgeGraphic::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    // The default passed here is the same one LoadNoteProp reads with, so a save and load round
    // trip gives back the same Data.
    Note.SetProperty("Data", mData, std::string());
}

bool TFgeGraphic::PrintMode() const {
    // The handler writes into mode by reference; if it leaves it alone the answer stays false. The
    // const_cast exists because handlers take a non-const object.
    bool mode = false;
    if (OnGetPrintMode)
        OnGetPrintMode(const_cast<TFgeGraphic*>(this), mode);
    return mode;
}

void TFgeGraphic::SetPrintMode(bool Value) {
    if (OnSetPrintMode)
        OnSetPrintMode(this, Value);
}

TFgeUnits TFgeGraphic::Units() const {
    // Pixels unless the handler writes another unit into units.
    TFgeUnits units = TFgeUnits::u_Px;
    if (OnGetUnits)
        OnGetUnits(const_cast<TFgeGraphic*>(this), units);
    return units;
}

void TFgeGraphic::SetUnits(TFgeUnits Value) {
    if (OnSetUnits)
        OnSetUnits(this, Value);
}

float TFgeGraphic::Dpi() const {
    // 96 unless the handler overwrites it.
    float dpi = 96;
    if (OnGetDpi)
        OnGetDpi(const_cast<TFgeGraphic*>(this), dpi);
    return dpi;
}

void TFgeGraphic::SetDpi(float Value) {
    if (OnSetDpi)
        OnSetDpi(this, Value);
}

void TFgeGraphic::SetDesign(float Scale) {
    if (OnSetDesign)
        OnSetDesign(this, Scale);
}

void TFgeGraphic::GetDesign(float& Scale) const {
    // PrintMode asks its own handler, so each read of the design scale may call two handlers.
    Scale = 1;
    if (OnGetDesign && !PrintMode())
        OnGetDesign(const_cast<TFgeGraphic*>(this), Scale);
}

float TFgeGraphic::DesignScale() const {
    float scale;
    GetDesign(scale);
    return scale;
}

float TFgeGraphic::OrigToDesign(float Value) const {
    return Value * DesignScale();
}

TFloatPoint TFgeGraphic::OrigToDesign(TFloatPoint Value) const {
    const float k = DesignScale();
    return {Value.X * k, Value.Y * k};
}

TFloatRect TFgeGraphic::OrigToDesign(const TFloatRect& Value) const {
    const float k = DesignScale();
    return {Value.Left * k, Value.Top * k, Value.Right * k, Value.Bottom * k};
}

float TFgeGraphic::DesignToOrig(float Value) const {
    // Divides by the scale, so it undoes OrigToDesign for any nonzero scale: with scale 2, 50
    // becomes 25 and 25 becomes 50 again.
    return Value / DesignScale();
}

TFloatPoint TFgeGraphic::DesignToOrig(TFloatPoint Value) const {
    const float k = DesignScale();
    return {Value.X / k, Value.Y / k};
}

TFloatRect TFgeGraphic::DesignToOrig(const TFloatRect& Value) const {
    const float k = DesignScale();
    return {Value.Left / k, Value.Top / k, Value.Right / k, Value.Bottom / k};
}

void TFgeGraphic::SetViewport(TFloatPoint Shift, TFloatPoint Scale) {
    if (OnSetViewport)
        OnSetViewport(this, Shift, Scale);
}

void TFgeGraphic::GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const {
    Shift = {0, 0};
    Scale = {1, 1};
    if (OnGetViewport && !PrintMode())
        OnGetViewport(const_cast<TFgeGraphic*>(this), Shift, Scale);
}

float TFgeGraphic::ScreenToView(float Value) const {
    TFloatPoint s, k;
    GetViewport(s, k);
    // Both the scale and the shift are the smaller of their two axes: with shift (10, 20) and
    // scale (2, 4), 30 maps to (30 - 10) / 2 = 10.
    return (Value - std::min(s.X, s.Y)) / std::min(k.X, k.Y);
}

TFloatPoint TFgeGraphic::ScreenToView(TFloatPoint Value) const {
    TFloatPoint s, k;
    GetViewport(s, k);
    // Per-axis inverse of screen = view * Scale + Shift: with shift (10, 20) and scale (2, 4),
    // (30, 60) maps to (10, 10).
    return {(Value.X - s.X) / k.X, (Value.Y - s.Y) / k.Y};
}

TFloatRect TFgeGraphic::ScreenToView(const TFloatRect& Value) const {
    // The two corners are mapped separately and not reordered afterwards.
    const TFloatPoint a = ScreenToView(TFloatPoint{Value.Left, Value.Top});
    const TFloatPoint b = ScreenToView(TFloatPoint{Value.Right, Value.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

float TFgeGraphic::ViewToScreen(float Value) const {
    TFloatPoint s, k;
    GetViewport(s, k);
    return Value * std::min(k.X, k.Y) + std::min(s.X, s.Y);
}

TFloatPoint TFgeGraphic::ViewToScreen(TFloatPoint Value, bool Mini) const {
    TFloatPoint s, k;
    GetViewport(s, k);
    if (Mini) {
        // Mini uses the same smaller shift and scale on both axes, like the scalar overload: with
        // shift (10, 20) and scale (2, 4), (5, 5) gives (20, 20) instead of (20, 40).
        s = {std::min(s.X, s.Y), std::min(s.X, s.Y)};
        k = {std::min(k.X, k.Y), std::min(k.X, k.Y)};
    }
    return {Value.X * k.X + s.X, Value.Y * k.Y + s.Y};
}

TFloatRect TFgeGraphic::ViewToScreen(const TFloatRect& Value, bool Mini) const {
    const TFloatPoint a = ViewToScreen(TFloatPoint{Value.Left, Value.Top}, Mini);
    const TFloatPoint b = ViewToScreen(TFloatPoint{Value.Right, Value.Bottom}, Mini);
    return {a.X, a.Y, b.X, b.Y};
}

TCursor TFgeGraphic::HitTest(TFloatPoint, TFgeHitTestFlag) {
    // Never crNone, so a plain graphic reports a hit at every point until a subclass overrides
    // this.
    return crDefault;
}

void TFgeGraphic::Print(TBitmap32& Buffer) {
    // The earlier mode is kept, so a Print called while print mode is already on leaves it on when
    // it returns.
    const bool wasPrinting = PrintMode();
    if (!wasPrinting)
        SetPrintMode(true);
    try {
        // Only an empty buffer is sized; a buffer that already has a size is painted at that size.
        if (Buffer.Empty()) {
            TFloatPoint size{0, 0};
            // TFgeGraphic2 is tested first because it derives from TFgeGraphic1, so its position
            // size, which includes the border, wins over the location size.
            if (const auto* positioned = dynamic_cast<const TFgeGraphic2*>(this))
                size = positioned->PositionSize();
            else if (const auto* located = dynamic_cast<const TFgeGraphic1*>(this))
                size = located->LocationSize();
            // A size the bitmap cannot hold leaves it empty: nothing is printed.
            const int64_t w = Round(size.X), h = Round(size.Y);
            // Rounded into 64 bits and range-checked before narrowing to 32 bits: 210.4 x 297.6
            // becomes 210 x 298, while 0 or a side above the limit skips SetSize.
            if (w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide)
                (void)Buffer.SetSize(int32_t(w), int32_t(h));
        }
        // Tested again rather than trusting SetSize's result, which is discarded.
        if (!Buffer.Empty())
            Paint(Buffer, pf_Print);
    } catch (...) {
        // The mode is restored before rethrowing, the same way the normal exit below restores it.
        if (!wasPrinting)
            SetPrintMode(false);
        throw;
    }
    if (!wasPrinting)
        SetPrintMode(false);
}
