#pragma once
// Pictures decoded ahead. The render server knows which photos the slides of a refill will load;
// they are read and decoded side by side, each on a thread of its own, while the first slide is
// composed. A load of the same name and box (LoadPictureToBitmap32) then takes the decoded
// picture, waiting for it when it is not ready yet, instead of decoding it again; a load the
// plan did not foresee decodes as always. Each planned picture is decoded once and taken once.
//
// Ownership and threads: made and destroyed on the GUI thread, one at a time; while it exists,
// LoadPictureToBitmap32 looks in it. The threads read the archive FileArchive pointed to when
// the object was made (positional reads, see FileArchive.h), which must stay, unchanged, until
// the object is gone; a load made after FileArchive changed takes nothing. The destructor waits
// for every thread; pictures nobody took are dropped with it.

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging/pictures/PictureLoader.h"

class TFileArchive;

struct TPictureLoadPlan {
    std::string FileName;
    int32_t MaxWidth = 0;
    int32_t MaxHeight = 0;
};

class TPicturesAhead {
  public:
    // At most this many pictures decode ahead at once; the rest of a longer plan load as always.
    static constexpr std::size_t KMaxAhead = 8;

    explicit TPicturesAhead(const std::vector<TPictureLoadPlan>& Plan);
    ~TPicturesAhead();
    TPicturesAhead(const TPicturesAhead&) = delete;
    TPicturesAhead& operator=(const TPicturesAhead&) = delete;

    // How many planned pictures loads have taken so far.
    int Taken() const { return FTaken; }

    // The picture planned for this name and box, once decoded; nothing when no such picture is
    // planned or still untaken, or when no plan exists.
    static std::optional<TPictureFileLoad> TakePlanned(const std::string& FileName,
                                                       int32_t MaxWidth, int32_t MaxHeight);

  private:
    struct TEntry {
        TPictureLoadPlan Plan;
        std::future<TPictureFileLoad> Result; // invalid once taken
    };
    std::vector<TEntry> FEntries;
    const TFileArchive* FArchive;
    int FTaken = 0;
};
