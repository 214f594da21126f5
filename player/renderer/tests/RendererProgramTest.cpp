/*
 * Checks WriteRendererProgram on containers read back from a file. Each archive holds a project
 * entry and, as entry 1, either a 40 MiB patterned program or an empty file. The container puts a
 * 7-byte prefix before the saved archive and is loaded again. The large entry must come out byte
 * for byte, and the empty one must be refused.
 */
#include "player/renderer/RendererProgram.h"

#include <gtest/gtest.h>

#include "core/model/FileArchive.h"
#include "core/util/files/Stream.h"
#include "tests/TestSupport.h"

TEST(RendererProgram, AnEntryLargerThanAnyPieceArrivesWholeAndAnEmptyOneIsRefused) {
    TTestFolder folder;
    // 40 << 20 bytes are 40 MiB; the pattern changes from byte to byte, so a misplaced or repeated
    // piece shows up in the comparison.
    std::vector<uint8_t> big(40u << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 13 + i / 65537);
    // The empty case gives entry 1 zero length, which the position check refuses.
    for (const bool empty : {false, true}) {
        TFileArchive archive;
        ASSERT_TRUE(archive.AddFileAs("project.xml", folder.Write("project.xml", "<?xml?>")));
        ASSERT_TRUE(archive.AddFileAs(
            "framefeeder", folder.Write("framefeeder", empty ? std::vector<uint8_t>() : big)));
        const std::string container = folder.Path() + "show";
        {
            auto out = TFileStream::Open(container, TFileStream::TMode::Create);
            ASSERT_TRUE(out.Ok());
            // The container begins with 7 bytes ahead of the saved archive.
            ASSERT_TRUE((*out)->WriteExact("program", 7));
            ASSERT_TRUE(archive.SaveToStream(out->get()));
        }
        auto in = TFileStream::Open(container, TFileStream::TMode::Read);
        ASSERT_TRUE(in.Ok());
        TFileArchive read;
        ASSERT_TRUE(read.LoadFromStream(in->get()));
        auto written = WriteRendererProgram(read);
        ASSERT_EQ(written.Ok(), !empty);
        if (empty)
            continue;
        // The written program is read back from its path and compared with the original bytes.
        const auto back = ReadWholeFile(written->Program().Path());
        ASSERT_TRUE(back.Ok());
        EXPECT_TRUE(back.Value() == big);
    }
}
