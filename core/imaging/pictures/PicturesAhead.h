#pragma once
// Pictures decoded ahead. The render server knows which photos the slides of a refill will load;
// they are read and decoded side by side, each on a thread of its own, while the first slide is
// composed. A load of the same name and box (LoadPictureToBitmap32) then takes the decoded
// picture, waiting for it when it is not ready yet, instead of decoding it again; a load the
// plan did not foresee decodes as always. Each planned picture is decoded ahead once and taken
// once at most.
//
// The pictures ahead have a budget of their own inside the process's (PictureBudget.h), whose lock
// guards their shares. A picture's stored bytes (its file, or its archive entry, which may claim
// any part of the archive) count in it from before they are read, and so does what its decoder
// takes (the pixels and its own working memory) once the decoder knows it. A picture waits,
// holding nothing, until its stored bytes fit beside what the others hold, in the plan's order;
// when its decoder's memory then does not fit at once, it gives its stored bytes back and waits
// again for all of it together. A decoded picture holds its pixels until a load takes them, or
// until a load that needs the room drops them (see PictureBudget.h); the picture's load then
// decodes it as always. So pictures past the budget decode one after another. A picture larger
// than the budget decodes when it is the only one ahead, and a picture a load is waiting for
// decodes as any load that runs now: a load never waits on pictures that only later loads would
// take. None passes the process's ceiling: one that cannot fit beside what the process keeps
// waits until a scope closes, and is refused when its load comes and it still cannot.
//
// Ownership and threads: made and destroyed on the GUI thread, one at a time; while it exists,
// LoadPictureToBitmap32 looks in it. The threads read the archive FileArchive pointed to when
// the object was made (positional reads, see FileArchive.h), which must stay, unchanged, until
// the object is gone; a load made after FileArchive changed takes nothing. The destructor calls
// off the decoders still waiting for the budget and waits for every thread; pictures nobody took
// are dropped with it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging/pictures/PictureBudget.h"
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
    // The bytes the pictures ahead may hold at once. Eight pictures at the decoder's pixel budget
    // would take over three gigabytes; 512 MiB still lets a handful of camera photos decode side
    // by side (a 24-megapixel one is 96 MB at full size, far less at a screen's scale) and one
    // picture at the pixel budget (400 MB) decode with room for its decoder, while what the
    // renderer holds for the pictures ahead stays near half a gigabyte whatever a show holds.
    static constexpr int64_t KBudgetBytes = int64_t(512) << 20;

    explicit TPicturesAhead(const std::vector<TPictureLoadPlan>& Plan,
                            int64_t BudgetBytes = KBudgetBytes);
    ~TPicturesAhead();
    TPicturesAhead(const TPicturesAhead&) = delete;
    TPicturesAhead& operator=(const TPicturesAhead&) = delete;

    // How many planned pictures loads have taken so far.
    int Taken() const { return FTaken; }
    // The most bytes the pictures ahead held at once, as their decoders counted them.
    int64_t MostHeld() const;

    // The picture planned for this name and box, once decoded; nothing when no such picture is
    // planned or still untaken, or when no plan exists.
    static std::optional<TPictureFileLoad> TakePlanned(const std::string& FileName,
                                                       int32_t MaxWidth, int32_t MaxHeight);

  private:
    friend class TPictureBudget;

    // A planned picture's share of the budget and its result, under the budget's lock.
    struct TShare {
        int64_t Held = 0;
        bool Admitted = false; // it was let in, or its load ended before it asked
        bool Wanted = false;   // a load waits for it
        bool Settled = false;  // its decoder is done; Result holds what it gave
        bool Gone = false;     // taken by a load, or dropped to make room
        std::optional<TPictureFileLoad> Result;
        std::exception_ptr Error; // what its decoding threw, thrown to its load
    };

    enum class TAdmission { Granted, NotNow, Refused };
    TPictureFileLoad Load(std::size_t Index, const TFileArchive* Archive,
                          const TPictureLoadPlan& Plan);
    // Waits, when asked to, until the bytes fit beside what the others hold and no earlier
    // picture waits to be let in; a load waiting for the picture lets it in as a load that runs
    // now is let in.
    TAdmission Admit(std::size_t Index, int64_t Bytes, bool Wait);
    // The picture gives back what it holds and waits to be let in again, keeping its turn.
    void Release(std::size_t Index);
    // The picture's decoder is done: it holds its pixels, or nothing.
    void Settle(std::size_t Index, TPictureFileLoad Load, std::exception_ptr Error = nullptr);
    bool EarlierWaiting(std::size_t Index) const;
    int64_t AheadHeld() const;
    // For a load that needs room, under the budget's lock: drops the last decoded picture that
    // no load has taken or waits for (other than self), true when there was one; and whether a
    // picture other than self holds bytes while it decodes.
    bool DropDecoded(std::optional<std::size_t> Self);
    bool Decoding(std::optional<std::size_t> Self) const;

    TPictureBudget& FProcess;
    const int64_t FBudget;
    std::vector<TPictureLoadPlan> FPlans;
    std::vector<TShare> FShares; // sized before any thread starts
    int64_t FMostHeld = 0;
    bool FClosing = false;
    const TFileArchive* FArchive;
    int FTaken = 0;
    // Last, so that its threads end before what they use goes.
    std::vector<std::future<void>> FThreads;
};
