#pragma once
// The picture extensions of the file-system module, lower case with their dot, in their fixed
// order. Nothing in the player or the renderer reads the table.

#include <array>
#include <string_view>

extern const std::array<std::string_view, 23> PictureExtensionTable;
