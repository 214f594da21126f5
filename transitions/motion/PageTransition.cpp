#include "transitions/motion/PageTransition.h"

#include <algorithm>
#include <fmt/format.h>
#include <new>

#include "transitions/engine/TransitionDevice.h"
#include "transitions/motion/MotionPixels.h"
#include "transitions/motion/MotionSettings.h"
#include "transitions/motion/Travel.h"

namespace {

// The arc rows taken from the start until their page rows reach Rows: the smallest count whose
// running sum is at least Rows, all rows when none is; 0 for Rows <= 0.
int32_t RowsReaching(const std::vector<uint16_t>& Sums, int32_t Rows) {
    if (Rows <= 0 || Sums.size() < 2)
        return 0;
    const auto found = std::lower_bound(Sums.begin(), Sums.end(), Rows,
                                        [](uint16_t sum, int32_t rows) { return sum < rows; });
    return std::min(int32_t(found - Sums.begin()), int32_t(Sums.size()) - 1);
}

// Travel line Line of the (32-bit) target becomes page line PageLine with its blue, green and
// red bytes moved by Light.
void LightLine(TDib& Target, const TTravel& Travel, int32_t Line, const TDib& Page,
               int32_t PageLine, int32_t Light) {
    const int32_t to = Travel.PictureLine(Line);
    const int32_t from = Travel.PictureLine(PageLine);
    if (!Travel.Horizontal) {
        uint8_t* t = Target.Row(to);
        const uint8_t* s = Page.Row(from);
        for (int32_t x = 0; x < Travel.Span; ++x)
            LightPixel(t + 4 * size_t(x), s + 4 * size_t(x), Light);
        return;
    }
    for (int32_t y = 0; y < Travel.Span; ++y)
        LightPixel(Target.Row(y) + 4 * size_t(to), Page.Row(y) + 4 * size_t(from), Light);
}

} // namespace

TPageTransition::TPageTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
    SetDirection(tedLeft);
}

std::unique_ptr<TTransitionEffect> TPageTransition::NewInstance() const {
    return std::make_unique<TPageTransition>();
}

TTEInfo TPageTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0111;
}

bool TPageTransition::Is3D(const TTETransitionDevice* Device) const {
    const bool trueColor = Device ? Device->IsRGB() : IsTrueColor(ScreenPixelFormat(false));
    return MMXAvailable() && FUse3D && trueColor;
}

TPixelFormat TPageTransition::GetPixelFormat(const TTETransitionDevice* Device) const {
    if (FSize > 0 && Is3D(Device))
        return pf32bit;
    return TTimedTransitionEffect::GetPixelFormat(Device);
}

void TPageTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    const bool workBitmap = FSurface.Begin(Data, GetBitmapsWidth(Data));
    auto page = std::make_unique<TPageData>(Data);
    page->Uncovering = FUncover != Reversed();
    page->Direction = page->Uncovering ? DirectionInUse() : OppositeDirection(DirectionInUse());
    const TTravel travel = TTravel::Toward(page->Direction, Data.Width, Data.Height);
    page->Height = travel.Length;
    page->Width = travel.Span;
    // The curl's rows are lit in 32 bits; a page that cannot be curled folds with a crease.
    const bool curled = Is3D(&Data.Device) && Data.PixelFormat == pf32bit;
    page->Radius = curled ? std::min<int32_t>(FSize, travel.Length / 3) : 0;
    page->Arc = BuildPageArc(page->Radius);
    // What was drawn can be scrolled along unless something may cover it meanwhile.
    page->DoScroll = workBitmap || (!Data.Device.DynamicClipping() && !Data.Device.Clipped());
    page->Bmp = page->Uncovering ? Data.SrcBmp() : Data.DstBmp;
    page->StaticEdge = page->Uncovering ? 0 : travel.Length;
    const TDib& bmp = *page->Bmp;
    const TLogPalette* palette = bmp.Palette();
    if (!AdjustBitmap(page->BmpReversed, palette, bmp.Width(), bmp.Format(), bmp.Height()))
        throw std::bad_alloc();
    const TRect mirrored = travel.Horizontal ? TRect{bmp.Width(), 0, 0, bmp.Height()}
                                             : TRect{0, bmp.Height(), bmp.Width(), 0};
    page->BmpReversed.Canvas().StretchBlt(mirrored, bmp.View(), bmp.BoundsRect(), SRCCOPY);
    Frames = std::max(travel.Length + page->Arc.ArcVisPixelCount - 1, 0);
    Data.Custom = std::move(page);
}

void TPageTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t) {
    TPageData& page = static_cast<TPageData&>(*Data.Custom);
    const TTravel travel = TTravel::Toward(page.Direction, Data.Width, Data.Height);
    const TPageArc& arc = page.Arc;
    const int32_t length = page.Height;
    const int32_t arcPixels = arc.ArcPixelCount;
    const int32_t v = page.Uncovering ? CurrentFrame : Data.Frames - CurrentFrame + 1;
    // Arc rows of the front and of the back of the curl that the page reaches.
    const int32_t a = RowsReaching(arc.ArcPreCalc, v);
    const int32_t b = RowsReaching(arc.ArcRevPreCalc, v - arcPixels);
    const int32_t flapEnd = 2 * v - 2 * arcPixels;
    const bool flapOn = a == b && flapEnd > v;
    const int32_t flapFrom = flapOn ? std::clamp(v, 0, length) : 0;
    const int32_t flapTo = flapOn ? std::clamp(flapEnd, 0, length) : 0;
    TDib& work = *Data.Bitmap();
    TCanvas& canvas = work.Canvas();
    TRect drawn;

    // The flap: the page's lines before the curl, mirrored, from the end of the curl on.
    // Flap line y shows page line flapEnd - 1 - y, that is mirrored line length - flapEnd + y.
    int32_t keptFrom = 0;
    int32_t keptTo = 0;
    if (page.DoScroll && flapFrom < flapTo && page.FlapStart < page.FlapEnd) {
        // The flap moves as one piece by as much as its end moved.
        const int32_t moved = flapEnd - page.FlapFarEnd;
        travel.ScrollLines(canvas, page.FlapStart, page.FlapEnd, moved, flapFrom, flapTo);
        keptFrom = std::max(page.FlapStart + moved, flapFrom);
        keptTo = std::min(page.FlapEnd + moved, flapTo);
    }
    const auto drawFlap = [&](int32_t from, int32_t to) {
        if (from < to)
            travel.CopyLines(canvas, from, page.BmpReversed.View(), length - flapEnd + from,
                             to - from);
    };
    if (keptFrom < keptTo) {
        drawFlap(flapFrom, keptFrom);
        drawFlap(keptTo, flapTo);
    } else {
        drawFlap(flapFrom, flapTo);
    }
    drawn = UnionRect(drawn, travel.Lines(flapFrom, flapTo));
    page.FlapStart = flapFrom;
    page.FlapEnd = flapTo;
    page.FlapFarEnd = flapEnd;

    // The other picture lies flat before the curl (uncovering) or after the page (covering);
    // that part only grows.
    const TConstDibView other = Data.DstBmp->View();
    if (page.Uncovering) {
        const int32_t edge = std::clamp(v - a, 0, length);
        if (edge > page.StaticEdge) {
            travel.CopyLines(canvas, page.StaticEdge, other, page.StaticEdge,
                             edge - page.StaticEdge);
            drawn = UnionRect(drawn, travel.Lines(page.StaticEdge, edge));
            page.StaticEdge = edge;
        }
    } else {
        const int32_t edge = std::clamp(flapOn ? flapEnd : v, 0, length);
        if (edge < page.StaticEdge) {
            travel.CopyLines(canvas, edge, other, edge, page.StaticEdge - edge);
            drawn = UnionRect(drawn, travel.Lines(edge, page.StaticEdge));
            page.StaticEdge = edge;
        }
    }

    // The curl: its back over the first b of the a lines before v, its front on the rest.
    const TDib& bmp = *page.Bmp;
    const int32_t curlFrom = v - a;
    for (int32_t y = std::max(curlFrom, 0); y < std::min(curlFrom + b, length); ++y) {
        const size_t j = size_t(y - curlFrom);
        LightLine(work, travel, y, bmp, v - arcPixels - 1 - arc.ArcRevPreCalc[j],
                  -int32_t(arc.ArcRevLightMap[j]));
    }
    for (int32_t y = std::max(curlFrom + b, 0); y < std::min(v, length); ++y) {
        const size_t i = size_t(v - 1 - y);
        LightLine(work, travel, y, bmp, v - 1 - arc.ArcPreCalc[i],
                  std::min<int32_t>(arc.ArcLightMap[i], 50));
    }
    drawn = UnionRect(drawn, travel.Lines(std::max(curlFrom, 0), std::min(v, length)));
    Data.UpdateRect = drawn;
}

void TPageTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* page = dynamic_cast<const TPageTransition*>(&Source)) {
        FSize = page->FSize;
        FUncover = page->FUncover;
        FUse3D = page->FUse3D;
    }
}

void TPageTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto size = ReadIntValue(List, fmt::format("{}Size", Prefix)))
        FSize = uint8_t(std::clamp(*size, 0, 255));
    if (const auto uncover = ReadBooleanValue(List, fmt::format("{}Uncover", Prefix)))
        FUncover = *uncover;
    if (const auto use3D = ReadBooleanValue(List, fmt::format("{}Use3D", Prefix)))
        FUse3D = *use3D;
}

void TPageTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                    std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    if (!OmitDefaults || FSize != 150)
        WriteValue(List, fmt::format("{}Size", Prefix), std::to_string(FSize));
    if (!OmitDefaults || !FUncover)
        WriteValue(List, fmt::format("{}Uncover", Prefix), BooleanText(FUncover));
    if (!OmitDefaults || !FUse3D)
        WriteValue(List, fmt::format("{}Use3D", Prefix), BooleanText(FUse3D));
}
