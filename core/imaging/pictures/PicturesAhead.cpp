#include "core/imaging/pictures/PicturesAhead.h"

#include <cassert>
#include <system_error>

#include "core/model/FileArchive.h"

namespace {

TPicturesAhead* Current = nullptr; // the GUI thread's only

} // namespace

TPicturesAhead::TPicturesAhead(const std::vector<TPictureLoadPlan>& Plan) : FArchive(FileArchive) {
    assert(Current == nullptr);
    try {
        for (const TPictureLoadPlan& plan : Plan) {
            if (FEntries.size() == KMaxAhead)
                break;
            FEntries.push_back({plan, std::async(std::launch::async, [plan, archive = FArchive] {
                                    return LoadPictureFile(archive, plan.FileName, plan.MaxWidth,
                                                           plan.MaxHeight);
                                })});
        }
    } catch (const std::system_error&) {
        // No thread to be had: the pictures not started yet load as always.
    }
    Current = this;
}

// The futures of std::async wait for their threads as they go.
TPicturesAhead::~TPicturesAhead() {
    Current = nullptr;
}

std::optional<TPictureFileLoad> TPicturesAhead::TakePlanned(const std::string& FileName,
                                                            int32_t MaxWidth, int32_t MaxHeight) {
    if (Current == nullptr || Current->FArchive != FileArchive)
        return std::nullopt;
    for (TEntry& entry : Current->FEntries)
        if (entry.Result.valid() && entry.Plan.FileName == FileName &&
            entry.Plan.MaxWidth == MaxWidth && entry.Plan.MaxHeight == MaxHeight) {
            ++Current->FTaken;
            return entry.Result.get();
        }
    return std::nullopt;
}
