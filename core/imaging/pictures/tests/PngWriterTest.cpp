// WritePng: the pixels and their alpha come back as written, and the file is written as every
// output file is.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/imaging/pictures/tests/PngReadBack.h"
#include "tests/TestSupport.h"

namespace {

TEST(PngWriter, KeepsEveryPixelAndItsAlpha) {
    TTestFolder folder;
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(3, 2));
    const TColor32 colors[] = {0xFF007700, 0x80FF0000, 0x00000000,
                               0xFFFFFFFF, 0x40102030, 0xC0ABCDEF};
    for (int i = 0; i < 6; ++i)
        picture.Pixel(i % 3, i / 3) = colors[i];
    const std::string path = folder.Path() + "p.png";
    ASSERT_TRUE(WritePng(path, picture));
    const TBitmap32 read = ReadPng(path);
    ASSERT_EQ(read.Width(), 3);
    ASSERT_EQ(read.Height(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(read.Pixel(i % 3, i / 3), colors[i]) << i;
    EXPECT_FALSE(WritePng(path, TBitmap32()));
}

// A new file gets the mode the umask leaves; a replaced one keeps its mode, and a link stays a
// link to the file that was written.
TEST(PngWriter, WritesThroughALinkWithTheUsualModes) {
    TTestFolder folder;
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(2, 2));
    const mode_t umask = ::umask(027);
    const std::string fresh = folder.Path() + "fresh.png";
    EXPECT_TRUE(WritePng(fresh, picture));
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(umask);

    const std::string target = folder.Write("kept/target.png", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    const std::string link = folder.Path() + "link.png";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePng(link, picture));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadPng(target).Width(), 2);
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    // Nothing beside the target: the new file took its place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() + "kept"), {}), 1);
}

} // namespace
