/*
 * Draws the grey-text card that stands in for an unreadable photo. It builds the card's lines from
 * the photo path, turns each line into font outlines centred across the width, and fills all
 * outlines in one pass.
 */
#include "core/imaging/composition/PlaceholderCard.h"

#include "core/util/basics/Numbers.h"
#include "core/util/language/BuiltinTexts.h"
#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"
#include "platform/gr32/TrueTypeFont.h"

namespace {

// Arial at 14 points on a 96-dpi screen has an em of 19 pixels; its cell is the face's ascent
// (1854 of 2048 units) plus its descent (434), the same in Liberation Sans, which stands in.
constexpr double KCardFontHeight = 19;
// The baseline sits 19 * 1854 / 2048, about 17.2 pixels, below a cell top, and a line is about
// 21.2 pixels tall.
constexpr double KCardAscent = KCardFontHeight * 1854 / 2048;
constexpr double KCardLineHeight = KCardFontHeight * (1854 + 434) / 2048;
constexpr TColor32 KCardTextColor = 0xFF7F7F7F;

size_t AfterLastSeparator(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    // A path with no separator is all file name, and its folder part is empty.
    return at == std::string::npos ? 0 : at + 1;
}

} // namespace

void DrawPlaceholderCard(TBitmap32& bitmap, int32_t width, int32_t height,
                         const std::vector<std::string>& lines) {
    if (!bitmap.SetSize(width, height))
        return;
    bitmap.Clear(0xFFFFFFFF);
    bitmap.SetDrawMode(dmBlend);
    TTrueTypeFont font("Arial", KCardFontHeight, 0);
    TPolygons text;
    double top = 0;
    for (const std::string& line : lines) {
        // top advances before each line, so the first cell top is about 21.2, one line below the
        // card's edge.
        top += KCardLineHeight;
        const TTextOutline outline(font, line);
        // A line wider than the card gets a negative x and is cut off on both sides.
        const int32_t x = (width - int32_t(Round(outline.Advance()))) / 2;
        outline.AppendPolygons({double(x), top + KCardAscent}, text);
    }
    TPathCanvas canvas(bitmap);
    // All lines' outlines are filled together in a single pass.
    canvas.FillSolid(text, KCardTextColor);
}

std::vector<std::string> FailedPhotoCardLines(const std::string& photoPath) {
    const size_t name = AfterLastSeparator(photoPath);
    return {" ",
            " ",
            std::string(BuiltinText(kTextCannotOpenPicture)),
            " ",
            photoPath.substr(0, name),
            " ",
            photoPath.substr(name),
            " ",
            std::string(BuiltinText(kTextMaybeRenamed)),
            std::string(BuiltinText(kTextMovedOrDeleted))};
}

void DrawFailedPhotoCard(TBitmap32& bitmap, const std::string& photoPath) {
    DrawPlaceholderCard(bitmap, KPlaceholderCardWidth, KPlaceholderCardHeight,
                        FailedPhotoCardLines(photoPath));
}
