/*
 * Holds the database's lines and joins, splits and searches them; SetText fires the owner's events
 * around replacing the lines, while RestoreText replaces them without a history record.
 */
#include "design/page/view/FgeNameValueList.h"

#include "core/util/text/Strings.h"

std::string TFgeNameValueList::Text() const {
    std::string text;
    for (const std::string& line : mLines)
        text += line + "\r\n";
    return text;
}

void TFgeNameValueList::SetText(const std::string& Value) {
    if (OnChanging)
        OnChanging();
    mLines = SplitLines(Value);
    if (OnChange)
        OnChange();
}

void TFgeNameValueList::RestoreText(const std::string& Value) {
    mLines = SplitLines(Value);
}

std::string TFgeNameValueList::Values(const std::string& Name) const {
    const std::string key = LowerCase(Name);
    for (const std::string& line : mLines) {
        const size_t eq = line.find('=');
        // Lines with no "=" never match.
        if (eq != std::string::npos && LowerCase(line.substr(0, eq)) == key)
            return line.substr(eq + 1);
    }
    return {};
}
