#pragma once
// Reading the effects' own settings from a list of "Name=Value" lines.

#include <optional>
#include <string_view>

#include "transitions/engine/StringValues.h"

// The value named Name as a flag: "True" or "False" in any case; nothing when absent or neither.
std::optional<bool> ReadBooleanValue(const TTEStrings& List, std::string_view Name);
