/*
 * Makes a polygon fill that can grow. When growing is on, DrawPolygon replaces the polygon with
 * the outline of its lines stroked GrowWidth wide by TLine32, then fills the result through the
 * base fill. Setters compare first and record each change with level 2. The width is kept in
 * stored units (DesignToOrig) and read back in design units (OrigToDesign).
 */
#include "design/graphics/paint/FgeFillPolygon.h"

#include "platform/gr32/Line32.h"

// Growing starts off, with width 1 in stored units, rounded joins and closed ends.
void TFgeFillPolygon::Construct() {
    inherited::Construct();
    mGrowEnable = false;
    mGrowWidth = 1;
    mJoinStyle = fjs_Rounded;
    mEndStyle = fes_Closed;
}

void TFgeFillPolygon::SetGrowEnable(bool Value) {
    if (Value != mGrowEnable)
        ChangeGrowEnable(Value, mGrowEnable);
}

void TFgeFillPolygon::SetGrowWidth(float Value) {
    // The width is clamped in design units (0.5 becomes 1) and only then converted, so the
    // comparison is made against the stored value.
    const float v = DesignToOrig(ClampFloat(1, Value, 10000));
    if (v != mGrowWidth)
        ChangeGrowWidth(v, mGrowWidth);
}

void TFgeFillPolygon::SetJoinStyle(TFgeFillJoinStyle Value) {
    if (Value != mJoinStyle)
        ChangeJoinStyle(Value, mJoinStyle);
}

void TFgeFillPolygon::SetEndStyle(TFgeFillEndStyle Value) {
    if (Value != mEndStyle)
        ChangeEndStyle(Value, mEndStyle);
}

void TFgeFillPolygon::ChangeGrowEnable(bool Value, bool Old) {
    ChangeProperty(mGrowEnable, Value, Old, "GrowEnable", 2);
}

void TFgeFillPolygon::ChangeGrowWidth(float Value, float Old) {
    ChangeProperty(mGrowWidth, Value, Old, "GrowWidth", 2);
}

void TFgeFillPolygon::ChangeJoinStyle(TFgeFillJoinStyle Value, TFgeFillJoinStyle Old) {
    ChangeProperty(mJoinStyle, Value, Old, "JoinStyle", 2);
}

void TFgeFillPolygon::ChangeEndStyle(TFgeFillEndStyle Value, TFgeFillEndStyle Old) {
    ChangeProperty(mEndStyle, Value, Old, "EndStyle", 2);
}

void TFgeFillPolygon::Grow(TPolygon32& Polygon) const {
    // Set on the source before its properties are copied, so the grown polygon fills even-odd.
    // With closed ends the inner edge then cuts a hole, which leaves a band.
    Polygon.SetFillMode(pfAlternate);
    TPolygon32 grown;
    grown.CopyPropertiesFrom(Polygon);
    // Only the properties are wanted; the copied points are dropped.
    grown.Points().clear();
    TLine32 line;
    line.SetJoinStyle(TJoinStyle(mJoinStyle));
    line.SetEndStyle(TEndStyle(mEndStyle));
    for (const TPolygon& points : Polygon.Outlines()) {
        line.SetPoints(points);
        // Each outline becomes its own closed path: the outer edge, and with closed ends the inner
        // edge too.
        grown.Points().push_back(FixedLine(line.OuterEdge(mGrowWidth)));
        if (mEndStyle == fes_Closed)
            grown.Points().push_back(FixedLine(line.InnerEdge(mGrowWidth)));
    }
    // With no outlines to stroke, the grown polygon is reset rather than left holding only copied
    // properties.
    if (grown.Points().empty())
        grown.Clear();
    // The caller's polygon is replaced, so the caller sees the grown shape afterwards.
    Polygon = std::move(grown);
}

void TFgeFillPolygon::DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon) {
    if (!Enable())
        return;
    if (mGrowEnable) {
        try {
            // When growing fails, nothing is filled.
            Grow(Polygon);
        } catch (...) {
            return;
        }
    }
    inherited::DrawPolygon(Buffer, Polygon);
}

void TFgeFillPolygon::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeFillPolygon>(From, Target))
        return;
    const auto* from = static_cast<const TFgeFillPolygon*>(From);
    SetGrowEnable(from->mGrowEnable);
    // Changed directly rather than through SetGrowWidth, because SetGrowWidth takes a design value
    // and would convert the already stored width a second time.
    if (from->mGrowWidth != mGrowWidth)
        ChangeGrowWidth(from->mGrowWidth, mGrowWidth);
    SetJoinStyle(from->mJoinStyle);
    SetEndStyle(from->mEndStyle);
}

void TFgeFillPolygon::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "GrowEnable", mGrowEnable);
    HistoryRestore(Action, Note, "GrowWidth", mGrowWidth);
    HistoryRestore(Action, Note, "JoinStyle", mJoinStyle);
    HistoryRestore(Action, Note, "EndStyle", mEndStyle);
    inherited::HistoryApply(Action, Note);
}

// Read through the setters: the width is clamped and converted, each change recorded.
void TFgeFillPolygon::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    SetGrowEnable(Note.GetProperty("GrowEnable", false));
    SetGrowWidth(Note.GetProperty("GrowWidth", 1.0f));
    const int32_t join = Note.GetProperty("JoinStyle", int32_t(fjs_Bevelled));
    // Values outside the enum fall back to bevelled joins and squared ends.
    SetJoinStyle(join >= fjs_Bevelled && join <= fjs_Mitered ? TFgeFillJoinStyle(join)
                                                             : fjs_Bevelled);
    const int32_t end = Note.GetProperty("EndStyle", int32_t(fes_Squared));
    SetEndStyle(end >= fes_Butt && end <= fes_Closed ? TFgeFillEndStyle(end) : fes_Squared);
}

void TFgeFillPolygon::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("GrowEnable", mGrowEnable, false);
    // Saved in design units, so loading through SetGrowWidth converts it back to the same stored
    // width.
    Note.SetProperty("GrowWidth", GrowWidth(), 1.0f);
    Note.SetProperty("JoinStyle", int32_t(mJoinStyle), int32_t(fjs_Bevelled));
    Note.SetProperty("EndStyle", int32_t(mEndStyle), int32_t(fes_Squared));
}
