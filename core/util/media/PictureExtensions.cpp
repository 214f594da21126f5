/*
 * The same 23 picture extensions as ImageExtensions, in the same order, as a fixed array.
 */
#include "core/util/media/PictureExtensions.h"

const std::array<std::string_view, 23> PictureExtensionTable = {
    ".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico",  ".cur",
    ".png", ".dcm",  ".wmf", ".emf", ".tga", ".pxm", ".wbmp", ".jp2",
    ".j2k", ".dcx",  ".crw", ".psd", ".iev", ".lyr", ".all"};
