/*
 * Lays out multi-line text as polygon outlines for a design graphic, measures it, and can fit it
 * to a rectangle. Each property goes through a setter that clamps the value and skips unchanged
 * ones, then a Change method that records history; changes that alter the text's size also resize
 * the owner in the same change. Measuring and drawing share one scheme: mText is split into
 * mStrings, each line's ink box comes from a cached TrueType font, and lines are stacked by line
 * height plus a gap taken from mLineOffset. mFitting stops the owner resize while a fit is
 * running. Every write to mText must be followed by SplitLines.
 */
#include "design/graphics/text/FgeText.h"

#include <algorithm>
#include <cmath>

#include "core/util/basics/Numbers.h"
#include "core/util/text/Strings.h"
#include "design/graphics/FgeGraphic3.h"
#include "design/graphics/FgeOwnerLevel.h"
#include "platform/gr32/TextOutline.h"
#include "platform/gr32/Transform.h"

namespace {

// Only these two style bits reach the font, the note and the history; any other bits in mStyle are
// ignored by them.
constexpr TFontStyles kUsedStyles = fsBold | fsItalic;

} // namespace

void TFgeText::Construct() {
    inherited::Construct();
    mFont = "Arial";
    mHeight = 10;
    mStyle = 0;
    mScale = {1, 1};
    mSkew = {0, 0};
    mAngle = 0;
    mLineOffset = 0.3f;
    mHAlign = tah_Left;
    mVAlign = tav_Top;
    mText = "Text";
    // Keeps mStrings in step with the default text, so measuring works before any text is set.
    SplitLines();
}

void TFgeText::AfterUpdate() {
    // The owner's level is raised before the inherited update runs.
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeText::SplitLines() {
    mStrings = ::SplitLines(mText);
}

TTrueTypeFont& TFgeText::FontAt(double Height) const {
    // The height is rounded and clamped, so 10.4 and 9.6 share one cached font of height 10.
    const double whole = double(std::clamp<int64_t>(Round(Height), 0, 100000));
    const TFontStyles style = mStyle & kUsedStyles;
    // The font is rebuilt when the rounded height (at least 1/64), style or requested family
    // differs, or when the cached font has no family name. mFontCacheFamily keeps the requested
    // name, because the font may report a different one.
    if (!mFontCache || mFontCache->Height() != std::max(whole, 1.0 / 64) ||
        mFontCache->Style() != style || mFontCache->FamilyName().empty() ||
        mFontCacheFamily != mFont) {
        mFontCache = std::make_unique<TTrueTypeFont>(mFont, whole, style);
        mFontCacheFamily = mFont;
    }
    return *mFontCache;
}

TFgeText::TLineBox TFgeText::Measure(const std::string& Line,
                                     const TTextTransform& Transform) const {
    const TTextOutline outline(FontAt(mHeight), Line, Transform);
    const TPathBox& box = outline.Bounds();
    // A line with no ink, such as an empty or all-space line, measures as a default box.
    if (box.IsEmpty())
        return {};
    return {box.Top, box.Bottom, box.Width(), box.Left};
}

void TFgeText::Measure(double ScaleX, double ScaleY, double LineHeight, float& W, float& H) const {
    W = 0;
    H = 0;
    if (mStrings.empty())
        return;
    const TTextTransform transform{ScaleX, ScaleY, mSkew.X, mSkew.Y, 0};
    // The gap is zero at a line offset of 0.3. At a line height of 10 and an offset of 0.5 it is
    // 2, and at 0 it is -3.
    const double gap = (double(mLineOffset) - 0.3) * LineHeight;
    double width = 0, height = 0;
    for (size_t i = 0; i < mStrings.size(); ++i) {
        const TLineBox box = Measure(mStrings[i], transform);
        width = std::max(width, box.Width);
        // The first line counts from its ink top to its ink bottom. Each later line adds gap plus
        // line height plus its own ink bottom below the baseline. The angle is 0 here, so rotation
        // never changes the measured size.
        height = i == 0 ? box.Bottom - box.Top : height + gap + LineHeight + box.Bottom;
    }
    W = float(width);
    H = float(height);
}

void TFgeText::CallSize(float& W, float& H, bool Scaled) const {
    // Scaled sizes use the line height multiplied by the vertical scale, as DrawPolygon does.
    if (Scaled)
        Measure(mScale.X, mScale.Y, double(mHeight) * mScale.Y, W, H);
    else
        Measure(1, 1, mHeight, W, H);
}

void TFgeText::DrawPolygon(TPolygon32& Polygon, const TFloatRect& Rect) {
    if (mStrings.empty())
        return;
    // A reversed rectangle mirrors or flips the text by negating the scale, and flipped text
    // stacks its lines in reverse order.
    const bool mirrored = Rect.Right < Rect.Left, inverted = Rect.Bottom < Rect.Top;
    TTextTransform transform{mirrored ? -mScale.X : mScale.X, inverted ? -mScale.Y : mScale.Y,
                             mSkew.X, mSkew.Y, 0};
    const double lineHeight = double(mHeight) * mScale.Y;
    const double gap = (double(mLineOffset) - 0.3) * lineHeight;
    const size_t n = mStrings.size();
    std::vector<TLineBox> boxes(n);
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        boxes[i] = Measure(mStrings[i], transform);
        total =
            i == 0 ? boxes[i].Bottom - boxes[i].Top : total + gap + lineHeight + boxes[i].Bottom;
    }
    const double cx = (double(Rect.Left) + Rect.Right) / 2,
                 cy = (double(Rect.Top) + Rect.Bottom) / 2;
    // Each line's pen point is turned about the rectangle's centre, and the outline itself is
    // built with the same angle.
    const TAffine turn = RotationAbout({cx, cy}, mAngle);
    TTextTransform turned = transform;
    turned.Angle = mAngle;
    double r = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = inverted ? n - 1 - k : k;
        const TLineBox& box = boxes[i];
        if (i == 0)
            r -= lineHeight + box.Top;
        r += lineHeight;
        double x;
        switch (mHAlign) {
        case tah_Center:
            // For mirrored text, x is where the ink ends, so the ink extends to the left of x.
            x = mirrored ? cx + box.Width / 2 : cx - box.Width / 2;
            break;
        case tah_Right:
            x = mirrored ? Rect.Right : Rect.Right - box.Width;
            break;
        default:
            x = mirrored ? Rect.Left + box.Width : Rect.Left;
            break;
        }
        // Centre places the block's middle on cy, Bottom ends it at Rect.Bottom, and Top starts it
        // at Rect.Top.
        const double y = mVAlign == tav_Center   ? r + (cy - total / 2)
                         : mVAlign == tav_Bottom ? r + (Rect.Bottom - total)
                                                 : Rect.Top + r;
        // Advances r past this line's descent and the gap; the next iteration adds the line
        // height.
        r += gap + box.Bottom;
        // x is where the line's ink starts (ends, mirrored); the pen stands off the ink by the
        // first glyph's side bearing.
        const double pen = (mirrored ? x - box.Width : x) - box.Left;
        const TTextOutline outline(FontAt(mHeight), mStrings[i], turned);
        TPolygons contours;
        outline.AppendPolygons(turn.Map({pen, y}), contours);
        for (const TPolygon& contour : contours) {
            Polygon.AddPoints(FixedLine(contour));
            // Each contour becomes its own line of the polygon.
            Polygon.NewLine();
        }
    }
}

void TFgeText::AdaptiveFontWidth(float Height, float Width) {
    if (mStrings.empty())
        return;
    SetHeight(Height);
    // The fits lambda sets mHeight directly and puts it back, so trial heights leave no history
    // and cause no resize. Heights of 1 or less always count as fitting.
    auto fits = [&](double h) {
        if (h <= 1)
            return true;
        const float keep = mHeight;
        mHeight = float(h);
        float w, hh;
        CallSize(w, hh, false);
        mHeight = keep;
        return w <= Width;
    };
    // The width grows with the height, so the first step that fits is found by halving.
    const double start = mHeight;
    // The search keeps two facts true: start - low does not fit, and start - high fits. start -
    // ceil(start - 1) is at most 1, so high always fits. Example: start 20, where 14 fits and 15
    // does not. Trying 11, 16, 14 and 15 gives high 6, so the height becomes 14.
    double low = 0, high = std::max(0.0, std::ceil(start - 1));
    if (fits(start - low))
        return;
    while (high - low > 1) {
        const double mid = std::floor((low + high) / 2);
        if (fits(start - mid))
            high = mid;
        else
            low = mid;
    }
    SetHeight(float(start - high));
}

void TFgeText::AdaptiveFontHeight(float Height, float) {
    if (mStrings.empty())
        return;
    float w, h;
    CallSize(w, h, false);
    // Also rejects NaN, since h is used as a divisor.
    if (!(h > 0))
        return;
    const float n = float(mStrings.size());
    // The measured h cancels out, so the height comes to Height / n². For example, 60 across 2
    // lines gives 15.
    SetHeight(h * (Height / h / n) / n);
}

void TFgeText::AdaptiveFont(bool Prop, float Height, float Width) {
    if (Prop)
        AdaptiveFontWidth(Height, Width);
    else
        AdaptiveFontHeight(Height, Width);
}

// The fit changes the text's size on its way, which would resize the owner it is fitted for.
TFloatRect TFgeText::AdaptiveRect(const TFloatRect& Rect, bool Prop) {
    // The previous flag is saved and put back, so nested fits leave it as they found it, even when
    // an exception is thrown.
    const bool fitting = mFitting;
    mFitting = true;
    try {
        const TFloatRect fitted = Fit(Rect, Prop);
        mFitting = fitting;
        return fitted;
    } catch (...) {
        mFitting = fitting;
        throw;
    }
}

void TFgeText::DrawFitted(TPolygon32& Polygon, const TFloatRect& Rect) {
    const float height = mHeight;
    const TFloatPoint scale = mScale;
    // The guard built on History() lives through both the fit and the draw.
    const TFgeUnrecorded unrecorded(History());
    try {
        (void)AdaptiveRect(Rect, false);
        DrawPolygon(Polygon, Rect);
    } catch (...) {
        // Height and scale are put back by direct assignment, bypassing the setters. This restores
        // the state after success or failure without another history entry or an owner resize.
        mHeight = height;
        mScale = scale;
        throw;
    }
    mHeight = height;
    mScale = scale;
}

TFloatRect TFgeText::Fit(const TFloatRect& Rect, bool Prop) {
    float w, h;
    CallSize(w, h, true);
    // A text without measurable height, or with NaN height, keeps the rectangle.
    if (!(h > 0))
        return Rect;
    const int64_t rw = Round(std::abs(Rect.Right - Rect.Left));
    const int64_t rh = Round(std::abs(Rect.Bottom - Rect.Top));
    // A size within one pixel of the rectangle's counts as the rectangle's.
    auto snapped = [](float v, int64_t target) {
        const int64_t r = Round(v);
        return std::abs(r - target) == 1 ? target : r;
    };
    if (snapped(w, rw) == rw && snapped(h, rh) == rh)
        return Rect;
    AdaptiveFont(Prop, float(rh), float(rw));
    if (mHeight >= 1) {
        CallSize(w, h, false);
        if (!(h > 0))
            return Rect;
        // Proportional fitting keeps unit scale. Otherwise the unscaled size is stretched onto the
        // rectangle; for example, a width of 50 into 200 gives a horizontal scale of 4.
        SetScale(Prop ? TFloatPoint{1, 1} : TFloatPoint{float(rw) / w, float(rh) / h});
        CallSize(w, h, true);
        if (snapped(w, rw) == rw && snapped(h, rh) == rh)
            return Rect;
        w = float(snapped(w, rw));
        h = float(snapped(h, rh));
    } else {
        // When the font has shrunk below 1, it is held at 1 and its unscaled size is used.
        SetHeight(1);
        CallSize(w, h, false);
    }
    const float cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
    // The result keeps the rectangle's centre and takes the text's size.
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void TFgeText::ResizeOwner() {
    // While a fit runs, the text's own size changes must not resize the owner being fitted.
    if (mFitting)
        return;
    auto* anchored = dynamic_cast<TFgeGraphic3*>(Owner());
    // A CornerAlign of -1 on the owner is replaced for the resize only. vAlign * 3 + hAlign picks
    // a cell in a three-wide grid, so the side the alignment names stays anchored. It is reset on
    // both the normal and the exception path.
    const bool anchoredHere = anchored && anchored->CornerAlign() == -1;
    if (anchoredHere)
        anchored->SetCornerAlign(int(mVAlign) * 3 + int(mHAlign));
    try {
        if (auto* owner = dynamic_cast<TFgeGraphic2*>(Owner())) {
            float w, h;
            CallSize(w, h, true);
            const TFloatRect client = owner->Client();
            // The client keeps its top-left corner and takes the scaled text size.
            owner->SetClient({client.Left, client.Top, client.Left + w, client.Top + h});
        }
    } catch (...) {
        if (anchoredHere)
            anchored->SetCornerAlign(-1);
        throw;
    }
    if (anchoredHere)
        anchored->SetCornerAlign(-1);
}

void TFgeText::SetFont(const std::string& Value) {
    if (Value != mFont)
        ChangeFont(Value, mFont);
}

void TFgeText::SetHeight(float Value) {
    // Heights are clamped to 0..10000. Equal values are skipped, so no empty history step or
    // resize happens.
    const float v = ClampFloat(0, Value, 10000);
    if (v != mHeight)
        ChangeHeight(v, mHeight);
}

void TFgeText::SetStyle(TFontStyles Value) {
    if (Value != mStyle)
        ChangeStyle(Value, mStyle);
}

void TFgeText::SetScale(TFloatPoint Value) {
    // Each scale component is clamped to 0..100.
    const TFloatPoint v = ClampFloatPoint(Value, 0, 100);
    if (!(v == mScale))
        ChangeScale(v, mScale);
}

void TFgeText::SetSkew(TFloatPoint Value) {
    const TFloatPoint v = ClampFloatPoint(Value, 0, 1);
    if (!(v == mSkew))
        ChangeSkew(v, mSkew);
}

void TFgeText::SetAngle(float Value) {
    // The angle is normalized first, so equal angles written differently still compare equal.
    const float v = NormalizeAngle(Value);
    if (v != mAngle)
        ChangeAngle(v, mAngle);
}

void TFgeText::SetLineOffset(float Value) {
    const float v = ClampFloat(-1, Value, 1);
    if (v != mLineOffset)
        ChangeLineOffset(v, mLineOffset);
}

void TFgeText::SetHAlign(TFgeTextHAlign Value) {
    if (Value != mHAlign)
        ChangeHAlign(Value, mHAlign);
}

void TFgeText::SetVAlign(TFgeTextVAlign Value) {
    if (Value != mVAlign)
        ChangeVAlign(Value, mVAlign);
}

void TFgeText::SetText(const std::string& Value) {
    if (Value != mText)
        ChangeText(Value, mText);
}

// A change of the text's size and the owner's new size are one step.
template <class F> void TFgeText::SizeChange(F&& Change) {
    // The 2 passed to InOneChange matches the level that ChangeProperty is given in every Change
    // method.
    InOneChange(2, [&] {
        Change();
        ResizeOwner();
    });
}

void TFgeText::ChangeFont(const std::string& Value, const std::string& Old) {
    SizeChange([&] { ChangeProperty(mFont, Value, Old, "Font", 2); });
}

void TFgeText::ChangeHeight(float Value, float Old) {
    SizeChange([&] { ChangeProperty(mHeight, Value, Old, "Height", 2); });
}

void TFgeText::ChangeStyle(TFontStyles Value, TFontStyles Old) {
    SizeChange([&] {
        // The Style entry with zeros is a marker. HistoryApply reads the bold and italic entries
        // only when it finds the marker.
        HistoryRecord("Style", int32_t(0), int32_t(0));
        HistoryRecord("Style.Bold", bool(Value & fsBold), bool(Old & fsBold));
        HistoryRecord("Style.Italic", bool(Value & fsItalic), bool(Old & fsItalic));
        mStyle = Value;
    });
}

void TFgeText::ChangeScale(TFloatPoint Value, TFloatPoint Old) {
    SizeChange([&] { ChangeProperty(mScale, Value, Old, "Scale", 2); });
}

void TFgeText::ChangeSkew(TFloatPoint Value, TFloatPoint Old) {
    SizeChange([&] { ChangeProperty(mSkew, Value, Old, "Skew", 2); });
}

void TFgeText::ChangeAngle(float Value, float Old) {
    // Angle and alignment do not change the measured size, so these changes do not resize the
    // owner.
    ChangeProperty(mAngle, Value, Old, "Angle", 2);
}

void TFgeText::ChangeLineOffset(float Value, float Old) {
    SizeChange([&] { ChangeProperty(mLineOffset, Value, Old, "LineOffset", 2); });
}

void TFgeText::ChangeHAlign(TFgeTextHAlign Value, TFgeTextHAlign Old) {
    ChangeProperty(mHAlign, Value, Old, "HAlign", 2);
}

void TFgeText::ChangeVAlign(TFgeTextVAlign Value, TFgeTextVAlign Old) {
    ChangeProperty(mVAlign, Value, Old, "VAlign", 2);
}

void TFgeText::ChangeText(const std::string& Value, const std::string& Old) {
    SizeChange([&] {
        HistoryRecord("Text", Value, Old);
        mText = Value;
        SplitLines();
    });
}

void TFgeText::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeText>(From, Target))
        return;
    const auto* from = static_cast<const TFgeText*>(From);
    // The setters are used so that copied values are clamped, recorded, and resize the owner as
    // usual.
    SetFont(from->mFont);
    SetHeight(from->mHeight);
    SetStyle(from->mStyle);
    SetScale(from->mScale);
    SetSkew(from->mSkew);
    SetAngle(from->mAngle);
    SetLineOffset(from->mLineOffset);
    SetHAlign(from->mHAlign);
    SetVAlign(from->mVAlign);
    SetText(from->mText);
    // The source's lines are copied as well, even though SetText has already split any changed
    // text.
    mStrings = from->mStrings;
}

// The lines follow a restored text: a text and lines that disagree would draw the other text.
void TFgeText::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Font", mFont);
    HistoryRestore(Action, Note, "Height", mHeight);
    HistoryRestore(Action, Note, "Angle", mAngle);
    HistoryRestore(Action, Note, "LineOffset", mLineOffset);
    HistoryRestore(Action, Note, "HAlign", mHAlign);
    HistoryRestore(Action, Note, "VAlign", mVAlign);
    if (HistoryRestore(Action, Note, "Text", mText))
        SplitLines();
    HistoryRestore(Action, Note, "Scale", mScale);
    HistoryRestore(Action, Note, "Skew", mSkew);
    int32_t marker = 0;
    if (HistoryRestore(Action, Note, "Style", marker)) {
        // Bold and italic are restored separately, and the other style bits in mStyle are kept.
        bool bold = mStyle & fsBold, italic = mStyle & fsItalic;
        HistoryRestore(Action, Note, "Style.Bold", bold);
        HistoryRestore(Action, Note, "Style.Italic", italic);
        mStyle =
            TFontStyles((mStyle & ~kUsedStyles) | (bold ? fsBold : 0) | (italic ? fsItalic : 0));
    }
    inherited::HistoryApply(Action, Note);
}

void TFgeText::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Missing properties take these defaults. Note that the default line offset here is 0, while
    // Construct sets 0.3.
    mFont = Note.GetProperty("Font", std::string("Arial"));
    mHeight = ClampFloat(0, Note.GetProperty("Height", 10.0f), 10000);
    mStyle = TFontStyles((Note.GetProperty("Bold", false) ? fsBold : 0) |
                         (Note.GetProperty("Italic", false) ? fsItalic : 0));
    mScale = ClampFloatPoint(Note.GetProperty("Scale", TFloatPoint{1, 1}), 0, 100);
    mSkew = ClampFloatPoint(Note.GetProperty("Skew", TFloatPoint{0, 0}), 0, 1);
    mAngle = NormalizeAngle(Note.GetProperty("Angle", 0.0f));
    mLineOffset = ClampFloat(-1, Note.GetProperty("LineOffset", 0.0f), 1);
    const int32_t h = Note.GetProperty("HAlign", int32_t(tah_Center));
    // Out-of-range alignments fall back to centre.
    mHAlign = h >= tah_Left && h <= tah_Right ? TFgeTextHAlign(h) : tah_Center;
    const int32_t v = Note.GetProperty("VAlign", int32_t(tav_Center));
    mVAlign = v >= tav_Top && v <= tav_Bottom ? TFgeTextVAlign(v) : tav_Center;
    // The text comes from the node's own text content; a node without text gives an empty string.
    mText = Note.Node().text().get();
    SplitLines();
}

void TFgeText::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Font", mFont, std::string("Arial"));
    Note.SetProperty("Height", mHeight, 10.0f);
    Note.SetProperty("Bold", bool(mStyle & fsBold), false);
    Note.SetProperty("Italic", bool(mStyle & fsItalic), false);
    Note.SetProperty("Scale", mScale, TFloatPoint{1, 1});
    Note.SetProperty("Skew", mSkew, TFloatPoint{0, 0});
    Note.SetProperty("Angle", mAngle, 0.0f);
    Note.SetProperty("LineOffset", mLineOffset, 0.0f);
    Note.SetProperty("HAlign", int32_t(mHAlign), int32_t(tah_Center));
    Note.SetProperty("VAlign", int32_t(mVAlign), int32_t(tav_Center));
    // An empty text writes no node text, and loading that node gives an empty text back.
    if (!mText.empty())
        Note.Node().text().set(mText.c_str());
}
