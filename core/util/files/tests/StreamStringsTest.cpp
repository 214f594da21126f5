/*
 * Checks two stream formats. A string is a 4-byte little-endian count of UTF-16 units followed by
 * those units. An embedded file is such a string holding its name, an 8-byte size, then the
 * content; reading unpacks the content to a numbered file in the private temporary folder. A read
 * that cannot finish leaves things as they were or reports the cut.
 */
#include "core/util/files/StreamStrings.h"

#include <gtest/gtest.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/TempManager.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

TEST(StreamStrings, WritesCountAndUtf16UnitsAndReadsThemBack) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    };
    // "Ж" is the single unit 0x0416, stored low byte first. The emoji is one code point but two
    // units, D83D DE00, so its count is 2.
    const Case cases[] = {
        {"", {0, 0, 0, 0}},
        {"abc", {3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}},
        {"Ж", {1, 0, 0, 0, 0x16, 0x04}},
        {"\xF0\x9F\x98\x80", {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}}, // a surrogate pair
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        // A leading byte proves writing and reading start at the current position, not at 0.
        stream.Bytes() = {0xEE}; // a byte before, so the string does not start at 0
        stream.Seek(1);
        ASSERT_TRUE(WriteStreamString(stream, c.text));
        EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin() + 1, stream.Bytes().end()), c.bytes)
            << c.text;
        stream.Seek(1);
        std::string read = "previous";
        ASSERT_TRUE(ReadStreamString(stream, read));
        EXPECT_EQ(read, c.text);
        // Reading consumes exactly the written bytes and no more.
        EXPECT_EQ(stream.Position(), stream.Size());
    }
}

TEST(StreamStrings, ReadingWhatIsNotThereChangesNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Rows: 0xFFFFFFFF is a negative count; 0x7FFFFFFF promises far more units than follow; the
    // last row stops one byte into its second unit.
    const Case cases[] = {
        {"nothing left", {}},
        {"1 byte left", {3}},
        {"count cut", {3, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}},
        {"one unit short", {2, 0, 0, 0, 'a', 0, 'b'}},
    };
    for (const Case& c : cases) {
        // Two filler bytes make the restored position 2, so a reader rewinding to 0 is caught.
        TMemoryStream stream(Concat({{9, 9}, c.bytes}));
        stream.Seek(2);
        std::string text = "kept";
        EXPECT_FALSE(ReadStreamString(stream, text)) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
        // A failed read leaves both the text and the position untouched.
        EXPECT_EQ(stream.Position(), 2) << c.what;
    }
}

TEST(EmbeddedFile, RoundTripRestoresContentUnderANumberedTemporaryName) {
    TTestFolder folder;
    const std::string photo = folder.Write("Фото.JPG", "pixels");
    const std::string empty = folder.Write("empty.png", "");
    TMemoryStream stream;
    ASSERT_TRUE(WriteEmbeddedFile(stream, photo));
    ASSERT_TRUE(WriteEmbeddedFile(stream, empty));
    ASSERT_TRUE(WriteEmbeddedFile(stream, folder.Path() + "missing.gif"));
    // Worked size: "Фото.JPG" is 8 units, so 4 + 16 for the name, 8 for the size, 6 for "pixels".
    // "empty.png" takes 4 + 18 + 8 and "missing.gif" 4 + 22 + 8, each with no content. A missing
    // file is still written, as an empty record.
    EXPECT_EQ(stream.Size(), 4 + 2 * 8 + 8 + 6 + (4 + 2 * 9 + 8) + (4 + 2 * 11 + 8));

    stream.Seek(0);
    std::string path;
    ASSERT_TRUE(ReadEmbeddedFile(stream, path));
    // The content lands in the temporary folder under a numbered name that keeps the stored
    // extension with its case.
    EXPECT_TRUE(StartsWith(path, GetTempFolder()));
    EXPECT_TRUE(EndsWith(path, ".JPG"));
    EXPECT_EQ(ReadWholeFile(path).Value(), Bytes("pixels"));

    // Empty and missing files come back as their bare stored names.
    ASSERT_TRUE(ReadEmbeddedFile(stream, path));
    // A record of size 0 creates no file and returns only its stored name.
    EXPECT_EQ(path, "empty.png");
    ASSERT_TRUE(ReadEmbeddedFile(stream, path));
    EXPECT_EQ(path, "missing.gif");
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(EmbeddedFile, StoredNamesNeverChooseThePath) {
    const std::string temp = GetTempFolder();
    struct Case {
        const char* name;
        const char* extension;
    };
    // Only the stored name's extension, filtered by SafeExtension, reaches the path. "../../x.sh"
    // keeps ".sh" since that is a plain extension; the other rows carry none. No "/" ever follows
    // the folder.
    const Case cases[] = {{"../../x.sh", ".sh"}, {"..", ""},     {"a.b/c", ""},
                          {"/etc/passwd", ""},   {"x.p/ng", ""}, {"y.a b", ""}};
    for (const Case& c : cases) {
        TMemoryStream stream(Concat({StringBytes(c.name), Int64Bytes(1), {'!'}}));
        std::string path;
        ASSERT_TRUE(ReadEmbeddedFile(stream, path)) << c.name;
        ASSERT_TRUE(StartsWith(path, temp)) << c.name;
        const std::string rest = path.substr(temp.size());
        EXPECT_EQ(rest.find('/'), std::string::npos) << c.name;
        EXPECT_TRUE(EndsWith(rest, c.extension)) << c.name;
        EXPECT_EQ(ReadWholeFile(path).Value(), Bytes("!")) << c.name;
    }
}

// A cut record still creates and returns a temporary file holding what was there, but the read
// reports false.
TEST(EmbeddedFile, ShortContentStillYieldsTheTemporaryPath) {
    // The size promises far more than follows: what is there is copied, nothing large is
    // allocated, and the caller learns the record was cut.
    TMemoryStream stream(Concat({StringBytes("cut.png"), Int64Bytes(int64_t{1} << 60), {1, 2, 3}}));
    std::string path;
    EXPECT_FALSE(ReadEmbeddedFile(stream, path));
    ASSERT_TRUE(StartsWith(path, GetTempFolder()));
    EXPECT_EQ(ReadWholeFile(path).Value(), (std::vector<uint8_t>{1, 2, 3}));

    // Nothing at all after the size: an empty file, and the record counts as cut.
    TMemoryStream nothing(Concat({StringBytes("none.png"), Int64Bytes(5)}));
    EXPECT_FALSE(ReadEmbeddedFile(nothing, path));
    ASSERT_TRUE(StartsWith(path, GetTempFolder()));
    EXPECT_TRUE(ReadWholeFile(path).Value().empty());

    // Without a complete size no file is made, and the stored name comes back.
    TMemoryStream noSize(Concat({StringBytes("a.png"), {1, 2}}));
    EXPECT_FALSE(ReadEmbeddedFile(noSize, path));
    EXPECT_EQ(path, "a.png");
}
