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
                                        " bytes, more than the 536870912 (512 MiB) a project "
                                        "may take");
        }
        // Nothing near what the entry claims, and the show as it was.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20);
        EXPECT_EQ(show.CountSlides(), 1);
    }
}

// A project is judged as it is read by what it costs: the elements the reader holds at once for
// one part of it, and the bytes its slides and tracks make once handed to the renderer, saved
// with their every value however few of them were stored. Each forged shape is refused in one
// line with the bytes the project takes; a real show of the same bytes loads.
TEST(ProjectSize, AProjectIsJudgedByWhatReadingAndHandingItOverCost) {
    const std::string head = "<?xml version=\"1.0\"?><LumivoProject><Settings></Settings>";
    const auto repeated = [](int64_t count, const std::string& piece) {
        std::string text;
        text.reserve(size_t(count) * piece.size());
        for (int64_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    // Two elements a caption, beside the root, the slide and its count.
    const auto captions = [&head](int count) {
        std::string text =
            head + "<Slide><CountObjects>" + std::to_string(count) + "</CountObjects>";
        for (int i = 0; i < count; ++i)
            text += fmt::format("<Object{0}><Type>4</Type></Object{0}>", i);
        return text + "</Slide>";
    };
    // An empty slide is handed over as some 600 characters, two bytes each.
    const int64_t beyondTheHandOver = KMaxProjectHandOverBytes / 1000;
    // An empty slide as the renderer is handed it.
    const int64_t emptySlideBytes = [] {
        TSlideShow one;
        one.AddSlide(std::make_unique<TSlide>(&one), false);
        const std::string text = one.SaveToText("", smxFileProject);
        const size_t from = text.find("<Slide>"), to = text.find("</Slide>");
        return 2 * int64_t(to + std::string_view("</Slide>").size() - from);
    }();
    constexpr int64_t KLittle = int64_t{2} << 20;
    const int64_t withinByALittle = (KMaxProjectHandOverBytes - KLittle) / emptySlideBytes;
    const std::string handOver =
        "its settings, slides and tracks make more than the 268435456 bytes "
        "(256 MiB) a project may take handed to the renderer";
    const std::string elements =
        "a slide or another part of it holds more than the 100000 elements a part may hold";
    const struct {
        const char* What;
        std::string Text;
        int Slides; // -1: refused
        std::string Reason;
    } cases[] = {
        {"empty slides", head + repeated(1000, "<Slide></Slide>"), 1000, ""},
        {"empty slides beyond the hand-over", head + repeated(beyondTheHandOver, "<Slide></Slide>"),
         -1, handOver},
        // The settings are handed over too: empty slides within the bound by a little, and a
        // title that takes more than that little.
        {"empty slides and a title beyond the hand-over",
         "<?xml version=\"1.0\"?><LumivoProject><Settings><WindowTitle>" +
             std::string(size_t(KLittle), 't') + "</WindowTitle></Settings>" +
             repeated(withinByALittle, "<Slide></Slide>"),
         -1, handOver},
        {"a slide of captions", captions(49998), 1, ""},
        {"a slide of more captions", captions(49999), -1, elements},
        {"elements never closed", head + repeated(100000, "<a>"), -1, elements},
        {"elements nested and closed",
         head + "<Slide>" + repeated(100000, "<a>") + repeated(100000, "</a>") + "</Slide>", -1,
         elements},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TSlideShow show;
        show.AddSlide(std::make_unique<TSlide>(&show), false);
        const std::vector<uint8_t> bytes = Utf16Bytes(c.Text + "</LumivoProject>", false);
        TMemoryStream stream(bytes);
        if (c.Slides >= 0) {
            show.LoadFromStream(stream, "", smxFileProject);
            EXPECT_EQ(show.CountSlides(), c.Slides);
            continue;
        }
        try {
            show.LoadFromStream(stream, "", smxFileProject);
            ADD_FAILURE() << "the project loaded";
        } catch (const EProjectSizeError& error) {
            EXPECT_EQ(error.what(),
                      fmt::format("it takes {} bytes, and {}", bytes.size(), c.Reason));
        }
        EXPECT_EQ(show.CountSlides(), 1); // the show as it was
    }
}
