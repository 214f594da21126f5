#pragma once
// drawdesign: renders one page of a design saved as an editor view's notes into a PNG file, as
// printing renders it: at its stored size, border included, every layer rendered afresh at full
// resolution. A scale other than 1 resamples that picture (cubic) that many times larger or
// smaller.

#include <string>
#include <vector>

#include "core/util/basics/Result.h"
#include "platform/gr32/Bitmap32.h"

struct TDrawDesignOptions {
    std::string Design;
    // 1 for the first page that is not deleted.
    int Page = 1;
    float Scale = 1;
    std::string Out;
};

extern const char* const kDrawDesignUsage;

TResult<TDrawDesignOptions> ParseDrawDesignArguments(const std::vector<std::string>& Args);

// The page's picture; an error text when the design cannot be loaded, has no such page or the
// picture would be too large, and, before any of the files the design names is read, when Out
// (unless empty) is one of them.
TResult<TBitmap32> RenderDesignPage(const std::string& Design, int Page, float Scale,
                                    const std::string& Out = "");

// Renders the page into the output file; the line that says what was drawn, or why not.
TResult<std::string> DrawDesign(const TDrawDesignOptions& Options);
