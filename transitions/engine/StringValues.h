#pragma once
// Settings kept as lines "Name=Value" in a list of strings, the form in which effects save and
// load their settings. Names compare without regard to case, as the lists always did.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TTEStrings = std::vector<std::string>;

// The value of the first line named name, or nothing when there is none.
std::optional<std::string> ReadValue(const TTEStrings& list, std::string_view name);
// The value as an integer; nothing when absent or not a whole number.
std::optional<int32_t> ReadIntValue(const TTEStrings& list, std::string_view name);
// Replaces the value of the first line named name, or appends a line.
void WriteValue(TTEStrings& list, std::string_view name, std::string_view value);
