/*
 * Splits the text at newlines, dropping a trailing carriage return from each paragraph. With
 * WordWrap on, words are packed greedily into lines no wider than the bounds. Paint draws the
 * lines downward, one line height apart.
 */
#include "platform/ui/UiLabel.h"

#include <sstream>

TUiLabel::TUiLabel(TRect Bounds, std::string Text, TUiFont Font)
    : TUiWidget(Bounds), Text(std::move(Text)), Font(std::move(Font)) {}

std::vector<std::string> TUiLabel::Lines() const {
    std::vector<std::string> lines;
    std::istringstream paragraphs(Text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        if (!WordWrap) {
            lines.push_back(paragraph);
            continue;
        }
        std::istringstream words(paragraph);
        std::string line;
        for (std::string word; words >> word;) {
            // A line is only pushed when it is non-empty, so a word wider than the bounds still
            // gets a line of its own. Runs of blanks collapse to one space.
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Font.TextWidth(longer) > Bounds().Width()) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // An empty paragraph still gives an empty line, which keeps blank lines in place.
        lines.push_back(line);
    }
    return lines;
}

void TUiLabel::Paint(TBitmap32& Target) const {
    int y = Bounds().Top;
    for (const std::string& line : Lines()) {
        int x = Bounds().Left;
        if (Centered)
            x += (Bounds().Width() - Font.TextWidth(line)) / 2;
        Font.Draw(Target, x, y, line);
        y += Font.LineHeight();
    }
}
