/*
 * Writes and reads polygon lines as "Cluster" notes. Saving converts each fixed-point coordinate
 * to float and formats it with FgeFormatSingle. Loading splits each cluster's text on ';' and
 * parses the parts in pairs with ParsePart, which returns 0 instead of failing.
 */
#include "design/page/layers/FgeClusterNotes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/util/text/Strings.h"

namespace {

// Returns 0 unless the whole remaining text is one finite number. A leading run of spaces and one
// '+' are skipped first, since from_chars accepts neither; trailing text gives 0. Example: " +1,5"
// reads 1.5.
double ParsePart(std::string Part) {
    std::replace(Part.begin(), Part.end(), ',', '.');
    double value = 0;
    const char* first = Part.data();
    const char* last = first + Part.size();
    while (first < last && *first == ' ')
        ++first;
    if (first < last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && std::isfinite(value) ? value : 0;
}

} // namespace

void SaveClusters(TFgeXmlNote Note, const TPolygon32& Polygon) {
    for (const TArrayOfFixedPoint& line : Polygon.Points()) {
        std::string text;
        for (const TFixedPoint& p : line) {
            if (!text.empty())
                text += ';';
            text += FgeFormatSingle(float(FixedToFloat(p.X))) + ';' +
                    FgeFormatSingle(float(FixedToFloat(p.Y)));
        }
        Note.CreateNote("Cluster").Node().text().set(text.c_str());
    }
}

void LoadClusters(TFgeXmlNote Note, TPolygon32& Polygon) {
    Polygon.Clear();
    bool first = true;
    for (const TFgeXmlNote child : Note.Notes()) {
        // Names are matched without regard to case; other child notes are skipped and start no
        // line.
        if (LowerCase(child.Name()) != "cluster")
            continue;
        // NewLine is called before every cluster but the first, so N clusters make N-1 calls.
        if (!first)
            Polygon.NewLine();
        first = false;
        const std::vector<std::string> parts = SplitString(child.Node().text().get(), ';');
        if (parts.size() % 2 != 0)
            continue;
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            Polygon.Add(FixedPoint(ParsePart(parts[i]), ParsePart(parts[i + 1])));
    }
}
