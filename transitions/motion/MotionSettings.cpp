/*
 * Reads a named setting as a flag: True or False in any letter case, otherwise nothing.
 */
#include "transitions/motion/MotionSettings.h"

#include "core/util/text/Strings.h"

std::optional<bool> ReadBooleanValue(const TTEStrings& List, std::string_view Name) {
    const auto text = ReadValue(List, Name);
    if (!text)
        return std::nullopt;
    if (SameText(*text, "True"))
        return true;
    if (SameText(*text, "False"))
        return false;
    return std::nullopt;
}
