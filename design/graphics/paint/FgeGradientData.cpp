/*
 * Holds a gradient's colours, style, shift, angle and reverse flag. Colours travel as text: a list
 * of integers each ended by ";" for both the history and the note. Setters record each change with
 * level 2, and AfterUpdate passes that level to the owner. Drawing is handed to DrawFgeGradient
 * with errors swallowed.
 */
#include "design/graphics/paint/FgeGradientData.h"

#include "design/graphics/FgeOwnerLevel.h"

// Each colour is followed by ";", so two colours give "a;b;" and no colours give "".
std::string FgeColorsText(const TArrayOfColor32& Colors) {
    std::string text;
    for (const TColor32 c : Colors)
        text += FgeFormatColor(c) + ";";
    return text;
}

TArrayOfColor32 FgeColorsFromText(std::string_view Text) {
    TArrayOfColor32 colors;
    size_t start = 0;
    // The condition lets the last part, which has no ";", be read. For example, "1; 2;" splits
    // into "1", " 2" and "", which gives two colours.
    while (start <= Text.size()) {
        const size_t end = std::min(Text.find(';', start), Text.size());
        std::string_view part = Text.substr(start, end - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t' ||
                                 part.front() == '\r' || part.front() == '\n'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r' ||
                                 part.back() == '\n'))
            part.remove_suffix(1);
        // Parts that are empty after trimming are skipped, so a trailing ";" or blank text adds
        // nothing. A part that is not an integer throws.
        if (!part.empty()) {
            const std::optional<int64_t> value = FgeParseInteger(part);
            if (!value)
                throw EFgeError("ERROR: TFgeGradientData.Colors");
            colors.push_back(TColor32(uint64_t(*value)));
        }
        start = end + 1;
    }
    return colors;
}

void TFgeGradientData::Construct() {
    inherited::Construct();
    mColors.clear();
    mStyle = TFgeGradientStyle::gsLinearH;
    mShift = 1;
    mAngle = 0;
    mReverse = false;
}

void TFgeGradientData::AfterUpdate() {
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeGradientData::SetColors(const TArrayOfColor32& Value) {
    // There is no equality check here, so every call records a colour change, even with the same
    // colours.
    ChangeColors(Value, mColors);
}

void TFgeGradientData::SetStyle(TFgeGradientStyle Value) {
    if (Value != mStyle)
        ChangeStyle(Value, mStyle);
}

void TFgeGradientData::SetShift(float Value) {
    if (Value != mShift)
        ChangeShift(Value, mShift);
}

void TFgeGradientData::SetAngle(float Value) {
    if (Value != mAngle)
        ChangeAngle(Value, mAngle);
}

void TFgeGradientData::SetReverse(bool Value) {
    if (Value != mReverse)
        ChangeReverse(Value, mReverse);
}

void TFgeGradientData::ChangeColors(const TArrayOfColor32& Value, const TArrayOfColor32& Old) {
    // EndUpdate(2) runs on both the normal path and the error path, so the update count stays
    // balanced before the error is rethrown.
    BeginUpdate();
    try {
        HistoryRecord("Colors", FgeColorsText(Value), FgeColorsText(Old));
        mColors = Value;
    } catch (...) {
        EndUpdate(2);
        throw;
    }
    EndUpdate(2);
}

void TFgeGradientData::ChangeStyle(TFgeGradientStyle Value, TFgeGradientStyle Old) {
    ChangeProperty(mStyle, Value, Old, "Style", 2);
}

void TFgeGradientData::ChangeShift(float Value, float Old) {
    ChangeProperty(mShift, Value, Old, "Shift", 2);
}

void TFgeGradientData::ChangeAngle(float Value, float Old) {
    ChangeProperty(mAngle, Value, Old, "Angle", 2);
}

void TFgeGradientData::ChangeReverse(bool Value, bool Old) {
    ChangeProperty(mReverse, Value, Old, "Reverse", 2);
}

void TFgeGradientData::Empty() {
    TFgeHistory* history = History();
    // Groups the resets into one history change when the history accepts BeginChange.
    const bool changing = history && history->BeginChange(this);
    BeginUpdate();
    try {
        SetColors({});
        SetStyle(TFgeGradientStyle::gsLinearH);
        SetShift(1);
        SetAngle(0);
        SetReverse(false);
    } catch (...) {
        // Emptying is best effort: what could not be reset stays.
    }
    // A failing EndUpdate is swallowed so that EndChange still closes the group.
    try {
        EndUpdate(2);
    } catch (...) {
    }
    if (changing)
        history->EndChange();
}

int TFgeGradientData::AddColor() {
    // Appends black with zero alpha and returns its index; this is not recorded in the history.
    mColors.push_back(0);
    return int(mColors.size()) - 1;
}

int TFgeGradientData::AddColor(uint8_t R, uint8_t G, uint8_t B) {
    mColors.push_back(Color32(R, G, B));
    return int(mColors.size()) - 1;
}

void TFgeGradientData::RemoveColor(int Id) {
    if (mColors.empty())
        return;
    // Id is clamped into range. For example, with 4 colours -3 removes the first and 99 removes
    // the last; an empty list does nothing.
    const size_t at = std::min(size_t(std::max(Id, 0)), mColors.size() - 1);
    mColors.erase(mColors.begin() + ptrdiff_t(at));
}

void TFgeGradientData::Draw(TBitmap32& Buffer) const {
    Draw(Buffer, Buffer.BoundsRect());
}

void TFgeGradientData::Draw(TBitmap32& Buffer, const TRect& Frame) const {
    try {
        DrawFgeGradient(Buffer, Frame, mColors, mStyle, mShift, mAngle, mReverse);
    } catch (...) {
        // A gradient that cannot be drawn leaves the buffer as it was.
    }
}

void TFgeGradientData::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeGradientData>(From, Target))
        return;
    const auto* from = static_cast<const TFgeGradientData*>(From);
    // Set through the setters, so each differing value is recorded and ends its own update.
    SetColors(from->mColors);
    SetStyle(from->mStyle);
    SetShift(from->mShift);
    SetAngle(from->mAngle);
    SetReverse(from->mReverse);
}

void TFgeGradientData::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    std::string colors;
    // Colours come back as the recorded text and are parsed again.
    if (HistoryRestore(Action, Note, "Colors", colors))
        mColors = FgeColorsFromText(colors);
    HistoryRestore(Action, Note, "Style", mStyle);
    HistoryRestore(Action, Note, "Shift", mShift);
    HistoryRestore(Action, Note, "Angle", mAngle);
    HistoryRestore(Action, Note, "Reverse", mReverse);
    inherited::HistoryApply(Action, Note);
}

void TFgeGradientData::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    const int32_t style = Note.GetProperty("Style", int32_t(TFgeGradientStyle::gsLinearH));
    // A style outside 0..kFgeGradientStyleCount-1 reads as gsLinearH.
    mStyle = style >= 0 && style < kFgeGradientStyleCount ? TFgeGradientStyle(style)
                                                          : TFgeGradientStyle::gsLinearH;
    mShift = Note.GetProperty("Shift", 1.0f);
    mAngle = Note.GetProperty("Angle", 0.0f);
    mReverse = Note.GetProperty("Reverse", false);
    // Colours come from the element's text; text that does not parse throws out of the load.
    mColors = FgeColorsFromText(Note.Node().text().get());
}

void TFgeGradientData::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Style", int32_t(mStyle), int32_t(TFgeGradientStyle::gsLinearH));
    Note.SetProperty("Shift", mShift, 1.0f);
    Note.SetProperty("Angle", mAngle, 0.0f);
    Note.SetProperty("Reverse", mReverse, false);
    // An empty list writes no text, which reads back as no colours.
    if (!mColors.empty())
        Note.Node().text().set(FgeColorsText(mColors).c_str());
}
