/*
 * Derives Position and Client from the stored location by growing it by the border or shrinking it
 * by the margin. The setters convert from design units, apply the inverse operation, and hand the
 * result to StoreLocation, so clamping and change handling stay in the base class. The border and
 * margin setters clamp, compare, and call virtual Change methods. The base versions of these
 * methods store the field between BeginUpdate and EndUpdate(2).
 */
#include "design/graphics/FgeGraphic2.h"

#include "design/graphics/FgeRects.h"

namespace {

constexpr float kLimit = 10000;

// Grown and Shrunk undo each other: location (10, 10, 110, 60) grown by (5, 5, 5, 5) is (5, 5,
// 115, 65), and shrinking that by the same amounts gives the location back.
TFloatRect Grown(const TFloatRect& r, const TFloatRect& by) {
    return {r.Left - by.Left, r.Top - by.Top, r.Right + by.Right, r.Bottom + by.Bottom};
}

TFloatRect Shrunk(const TFloatRect& r, const TFloatRect& by) {
    return {r.Left + by.Left, r.Top + by.Top, r.Right - by.Right, r.Bottom - by.Bottom};
}

} // namespace

void TFgeGraphic2::SetBorder(const TFloatRect& Value) {
    // The value is converted to stored units before clamping, so the 0 .. 10000 range holds for
    // stored values, and negative sides become 0.
    const TFloatRect v = ClampFloatRect(DesignToOrig(Value), 0, kLimit);
    if (!FgeSameRect(v, mBorder))
        ChangeBorder(v, mBorder);
}

void TFgeGraphic2::SetBorderEnable(bool Value) {
    if (Value != mBorderEnable)
        ChangeBorderEnable(Value, mBorderEnable);
}

void TFgeGraphic2::SetMargin(const TFloatRect& Value) {
    const TFloatRect v = ClampFloatRect(DesignToOrig(Value), 0, kLimit);
    if (!FgeSameRect(v, mMargin))
        ChangeMargin(v, mMargin);
}

void TFgeGraphic2::SetMarginEnable(bool Value) {
    if (Value != mMarginEnable)
        ChangeMarginEnable(Value, mMarginEnable);
}

void TFgeGraphic2::ChangeBorder(const TFloatRect& Value, const TFloatRect&) {
    Store(mBorder, Value);
}

void TFgeGraphic2::ChangeBorderEnable(bool Value, bool) {
    Store(mBorderEnable, Value);
}

void TFgeGraphic2::ChangeMargin(const TFloatRect& Value, const TFloatRect&) {
    Store(mMargin, Value);
}

void TFgeGraphic2::ChangeMarginEnable(bool Value, bool) {
    Store(mMarginEnable, Value);
}

TFloatRect TFgeGraphic2::Position() const {
    // With the border disabled, Position is the location itself.
    return OrigToDesign(mBorderEnable ? Grown(mLocation, mBorder) : mLocation);
}

void TFgeGraphic2::SetPosition(const TFloatRect& Value) {
    const TFloatRect v = DesignToOrig(Value);
    // With border (5, 5, 5, 5) enabled and scale 1, writing position (0, 0, 100, 100) stores
    // location (5, 5, 95, 95); the location is then clamped, so reading Position back can differ
    // from Value.
    StoreLocation(mBorderEnable ? Shrunk(v, mBorder) : v);
}

void TFgeGraphic2::SetPositionSize(TFloatPoint Value) {
    const TFloatRect r = Position();
    // Keeps the position's top-left corner and sets only its size.
    SetPosition({r.Left, r.Top, r.Left + Value.X, r.Top + Value.Y});
}

TFloatRect TFgeGraphic2::Client() const {
    return OrigToDesign(mMarginEnable ? Shrunk(mLocation, mMargin) : mLocation);
}

void TFgeGraphic2::SetClient(const TFloatRect& Value) {
    const TFloatRect v = DesignToOrig(Value);
    // With margin (10, 10, 10, 10) enabled, writing client (20, 20, 80, 80) stores location (10,
    // 10, 90, 90).
    StoreLocation(mMarginEnable ? Grown(v, mMargin) : v);
}

void TFgeGraphic2::SetClientSize(TFloatPoint Value) {
    const TFloatRect r = Client();
    SetClient({r.Left, r.Top, r.Left + Value.X, r.Top + Value.Y});
}

void TFgeGraphic2::LocalPosition(TFloatRect& Position) const {
    Position = FgeOffsetRect(Position, -Position.Left, -Position.Top);
}

void TFgeGraphic2::LocalPosition(TFloatRect& Position, TFloatRect& Client) const {
    // The offsets are taken before Position moves; reading them after the move would give 0.
    const float dx = -Position.Left, dy = -Position.Top;
    Position = FgeOffsetRect(Position, dx, dy);
    Client = FgeOffsetRect(Client, dx, dy);
}

void TFgeGraphic2::LocalPosition(TFloatRect& Position, TFloatRect& Location,
                                 TFloatRect& Client) const {
    const float dx = -Position.Left, dy = -Position.Top;
    Position = FgeOffsetRect(Position, dx, dy);
    Location = FgeOffsetRect(Location, dx, dy);
    Client = FgeOffsetRect(Client, dx, dy);
}

void TFgeGraphic2::LocalLocation(TFloatRect& Location) const {
    Location = FgeOffsetRect(Location, -Location.Left, -Location.Top);
}

void TFgeGraphic2::LocalLocation(TFloatRect& Location, TFloatRect& Client) const {
    const float dx = -Location.Left, dy = -Location.Top;
    Location = FgeOffsetRect(Location, dx, dy);
    Client = FgeOffsetRect(Client, dx, dy);
}

void TFgeGraphic2::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (const auto* from = dynamic_cast<const TFgeGraphic2*>(From)) {
        // The source's values are already in stored units, so they skip SetBorder's conversion and
        // clamp. They still go through the virtual Change methods, so overrides in derived classes
        // run.
        if (!FgeSameRect(from->mBorder, mBorder))
            ChangeBorder(from->mBorder, mBorder);
        SetBorderEnable(from->mBorderEnable);
        if (!FgeSameRect(from->mMargin, mMargin))
            ChangeMargin(from->mMargin, mMargin);
        SetMarginEnable(from->mMarginEnable);
    }
}

void TFgeGraphic2::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Loading writes the fields directly, without Change calls or an update; missing enable flags
    // default to true.
    mBorder = ClampFloatRect(Note.GetProperty("Border", TFloatRect{}), 0, kLimit);
    mBorderEnable = Note.GetProperty("BorderEnable", true);
    mMargin = ClampFloatRect(Note.GetProperty("Margin", TFloatRect{}), 0, kLimit);
    mMarginEnable = Note.GetProperty("MarginEnable", true);
}

void TFgeGraphic2::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Border", mBorder, TFloatRect{});
    Note.SetProperty("BorderEnable", mBorderEnable, true);
    Note.SetProperty("Margin", mMargin, TFloatRect{});
    Note.SetProperty("MarginEnable", mMarginEnable, true);
}
