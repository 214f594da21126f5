// A stored project is judged by the size it claims before any of it is read: a show's directory
// may claim any size for its project, and the bytes it claims need not even be on the disk.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "core/model/BackgroundObject.h"
#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "tests/LargestAllocation.h"
#include "tests/TestSupport.h"

namespace {

// A project of Slides slides as a show stores it: UTF-16LE behind its byte-order mark.
std::vector<uint8_t> Project(int Slides) {
    TSlideShow show;
    for (int i = 0; i < Slides; ++i) {
        auto slide = std::make_unique<TSlide>(&show);
        slide->AddObject(std::make_unique<TBackgroundObject>());
        show.AddSlide(std::move(slide), false);
    }
    TMemoryStream text;
    EXPECT_TRUE(show.SaveToStream(text, "", smxFileProject));
    return text.Bytes();
}

} // namespace

TEST(ProjectSize, AnEntryBeyondTheBoundIsRefusedBeforeAnyOfItIsRead) {
    const std::vector<uint8_t> project = Project(2);
    const struct {
        const char* What;
        int64_t Size;
        bool Loads;
    } cases[] = {
        {"the project alone", int64_t(project.size()), true},
        {"just under the bound", KMaxProjectBytes - 1, true},
        {"at the bound", KMaxProjectBytes, true},
        {"just over the bound", KMaxProjectBytes + 1, false},
        {"a gigabyte", int64_t{1} << 30, false},
        {"a terabyte", int64_t{1} << 40, false},
    };
    TTestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = folder.Path() + "show";
        WriteSparseContainer(path, project, c.Size);
        auto file = TFileStream::Open(path, TFileStream::TMode::Read);
        ASSERT_TRUE(file);
        TFileArchive archive;
        ASSERT_TRUE(archive.LoadFromStream(file->get()));
        auto entry = archive.OpenEntry("project.xml");
        ASSERT_TRUE(entry);
        ASSERT_EQ(entry->Size(), c.Size);

        TSlideShow show;
        show.AddSlide(std::make_unique<TSlide>(&show), false);
        if (c.Loads) {
            show.LoadFromStream(*entry, "", smxFileProject);
            EXPECT_EQ(show.CountSlides(), 2);
            continue;
        }
        ResetLargestAllocation();
        try {
            show.LoadFromStream(*entry, "", smxFileProject);
            ADD_FAILURE() << "the project loaded";
        } catch (const EProjectSizeError& error) {
            EXPECT_EQ(error.what(), "it takes " + std::to_string(c.Size) +
                                        " bytes, more than the 16777216 (16 MiB) a project "
                                        "may take");
        }
        // Nothing near what the entry claims, and the show as it was.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20);
        EXPECT_EQ(show.CountSlides(), 1);
    }
}

// Slides, objects and tracks each cost their every value once saved, however few of them were
// stored, so a project is also judged by how many it holds, as it is read.
TEST(ProjectSize, AProjectHoldingMoreItemsThanTheBudgetIsRefused) {
    // Each slide is given a picture object; the first holds captions stored with their type alone.
    const auto project = [](int64_t slides, int64_t captions, int64_t tracks) {
        std::string text = "<?xml version=\"1.0\"?><LumivoProject><Settings></Settings>";
        for (int64_t i = 0; i < tracks; ++i)
            text += "<MusicTrack><Type>3</Type></MusicTrack>";
        text += "<Slide><CountObjects>" + std::to_string(captions) + "</CountObjects>";
        for (int64_t i = 0; i < captions; ++i)
            text += fmt::format("<Object{0}><Type>4</Type></Object{0}>", i);
        text += "</Slide>";
        for (int64_t i = 1; i < slides; ++i)
            text += "<Slide></Slide>";
        return text + "</LumivoProject>";
    };
    const int64_t n = KMaxProjectItems;
    const struct {
        const char* What;
        int64_t Slides, Captions, Tracks;
        bool Loads;
    } cases[] = {
        {"empty slides up to the budget", n / 2, 0, 0, true},
        {"one empty slide more", n / 2 + 1, 0, 0, false},
        {"a slide of captions beyond it", 1, n - 1, 0, false},
        {"tracks and a slide beyond it", 1, 0, n - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TSlideShow show;
        show.AddSlide(std::make_unique<TSlide>(&show), false);
        TMemoryStream stream(Utf16Bytes(project(c.Slides, c.Captions, c.Tracks), false));
        if (c.Loads) {
            show.LoadFromStream(stream, "", smxFileProject);
            EXPECT_EQ(show.CountSlides(), c.Slides);
            continue;
        }
        try {
            show.LoadFromStream(stream, "", smxFileProject);
            ADD_FAILURE() << "the project loaded";
        } catch (const EProjectSizeError& error) {
            EXPECT_STREQ(error.what(), "it holds more than the 50000 slides, objects and music "
                                       "tracks a project may hold");
        }
        EXPECT_EQ(show.CountSlides(), 1); // the show as it was
    }
}
