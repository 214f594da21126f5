/*
 * Tests the CRC-32 helpers and the TFgePacked packer against packed files built here byte by byte.
 * A packed file is a 12-byte header, holding a fixed first value, the total size and the
 * complemented CRC of everything after the header, followed by blocks. A file block carries a
 * type, the offset of its payload, a size field counting itself and what follows, then a name in
 * two-byte units and the data, each after its length. Unpacking is expected to write nothing when
 * the size, CRC or a length disagrees or a stored name would leave the target folder, and a failed
 * Pack keeps the old file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "tests/TestSupport.h"

namespace {

// Empty when the file cannot be read, so a missing file compares as no bytes.
std::vector<uint8_t> ReadBytes(const std::string& Path) {
    auto bytes = ReadWholeFile(Path);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// Reads a little-endian 32-bit value starting at byte At.
uint32_t U32(const std::vector<uint8_t>& Bytes, size_t At) {
    return uint32_t(Bytes[At]) | uint32_t(Bytes[At + 1]) << 8 | uint32_t(Bytes[At + 2]) << 16 |
           uint32_t(Bytes[At + 3]) << 24;
}

// Appends Value as four little-endian bytes.
void PutU32(std::vector<uint8_t>& Bytes, uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Bytes.push_back(uint8_t(Value >> (8 * i)));
}

// A packed file built here from its parts, with a correct size and CRC.
std::vector<uint8_t> PackedBytes(const std::vector<uint8_t>& Blocks) {
    std::vector<uint8_t> bytes;
    // Header: the fixed first value, the size (12 plus the blocks) and the CRC of the blocks
    // alone.
    PutU32(bytes, 0x00010000);
    PutU32(bytes, uint32_t(12 + Blocks.size()));
    PutU32(bytes, ~Crc32Update(0xFFFFFFFFu, Blocks.data(), Blocks.size()));
    bytes.insert(bytes.end(), Blocks.begin(), Blocks.end());
    return bytes;
}

// A file block for a stored name (ASCII) and data, its offset and size fields as a packer writes.
std::vector<uint8_t> FileBlock(const std::string& Name, const std::string& Data,
                               uint32_t Start = 12) {
    std::vector<uint8_t> block;
    // Start is where the block begins; the payload lies 12 bytes further.
    PutU32(block, 0x80000001);
    PutU32(block, Start + 12);
    // Counts itself, the name length, the name bytes, the data length and the data: for a.txt and
    // hello, 4 + 4 + 10 + 4 + 5 = 27.
    PutU32(block, uint32_t(4 + 4 + 2 * Name.size() + 4 + Data.size()));
    PutU32(block, uint32_t(Name.size()));
    for (char c : Name)
        block.push_back(uint8_t(c)), block.push_back(0);
    PutU32(block, uint32_t(Data.size()));
    block.insert(block.end(), Data.begin(), Data.end());
    return block;
}

// Counts files, folders and links below Folder at every depth; Folder itself is not counted.
size_t EntriesBelow(const std::string& Folder) {
    size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(Folder);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        ++n;
    return n;
}

// A stream that claims bytes it cannot deliver.
class TBrokenStream final : public TStream {
  public:
    // Reports 100 bytes but delivers none, so any reader gets a short read at once.
    int64_t Size() const override { return 100; }
    size_t ReadAt(int64_t, void*, size_t) const override { return 0; }

  protected:
    size_t WriteAt(int64_t, const void*, size_t) override { return 0; }
};

} // namespace

TEST(FgeCrc32, IsTheStandardReflectedCrc) {
    const char* check = "123456789";
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, check, 9), 0xCBF43926u);
    // A null buffer leaves the running value as it was.
    EXPECT_EQ(Crc32Update(0x1234u, nullptr, 5), 0x1234u);
    TMemoryStream stream(std::vector<uint8_t>(check, check + 9));
    stream.Seek(0);
    EXPECT_EQ(Crc32OfStream(stream), 0xCBF43926u);
    // Longer than one chunk of 65535 bytes.
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    TMemoryStream bigStream(big);
    EXPECT_EQ(Crc32OfStream(bigStream), ~Crc32Update(0xFFFFFFFFu, big.data(), big.size()));
    // Two bytes per UTF-16 unit: "A" is 41 00.
    const uint8_t a[] = {0x41, 0x00};
    EXPECT_EQ(Crc32OfString("A"), ~Crc32Update(0xFFFFFFFFu, a, 2));
}

TEST(FgeCrc32, AReadErrorIsNoChecksum) {
    TBrokenStream broken;
    // A read that stops short gives no value rather than a checksum of partial data.
    EXPECT_EQ(Crc32OfStream(broken), std::nullopt);
}

TEST(FgePacked, AnEmptyPackIsItsHeader) {
    TTestFolder folder;
    auto pack = FgeCreateOwned<TFgePacked>();
    const std::string path = folder.Path() + "new/empty.pak";
    ASSERT_TRUE(pack->Pack(path));
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(U32(bytes, 0), 0x00010000u);
    EXPECT_EQ(U32(bytes, 4), 12u);
    // With no blocks the CRC field is the complement of 0xFFFFFFFF, which is 0.
    EXPECT_EQ(U32(bytes, 8), 0u);
}

TEST(FgePacked, OneFilePacksAndUnpacks) {
    TTestFolder folder;
    const std::string source = folder.Write("src/abc.d", "xyz");
    auto pack = FgeCreateOwned<TFgePacked>();
    TFgePackedBlockFile* block = TFgePackedBlockFile::Create(pack.get());
    block->SetSrcName(source);
    block->SetDstName("abc.d");
    // Follows the file block so the test can check where the next block starts.
    TFgePackedBlock::Create(pack.get()); // a plain block after it
    const std::string path = folder.Path() + "one.pak";
    ASSERT_TRUE(pack->Pack(path));
    const auto bytes = ReadBytes(path);
    // 12 header + 12 block header + 4 + 10 name + 4 + 3 data, then a 12-byte plain block.
    ASSERT_EQ(bytes.size(), 12u + 12 + 4 + 10 + 4 + 3 + 12);
    EXPECT_EQ(U32(bytes, 12), 0x80000001u);
    EXPECT_EQ(U32(bytes, 16), 24u); // payload at block start + 12
    EXPECT_EQ(U32(bytes, 20), 25u); // 4 + 4 + 10 + 4 + 3
    EXPECT_EQ(U32(bytes, 4), uint32_t(bytes.size()));
    EXPECT_EQ(U32(bytes, 8), ~Crc32Update(0xFFFFFFFFu, bytes.data() + 12, bytes.size() - 12));
    // The file block ends at 12 + 8 + 25 = 45, so the plain block's size field sits at 45 + 8 and
    // holds 4, only itself.
    EXPECT_EQ(U32(bytes, 45 + 8), 4u); // the plain block's size field
    // The source name must match as given; letter case in the folder or in the destination name
    // makes it differ.
    EXPECT_TRUE(pack->FindBlockFile(source));
    EXPECT_FALSE(pack->FindBlockFile(folder.Path() + "SRC/abc.d"));
    EXPECT_FALSE(pack->FindBlockFile(source, "ABC.d"));

    // Unpacking over a longer file of the same name leaves exactly the packed bytes.
    const std::string out = folder.Path() + "out/";
    folder.Write("out/abc.d", "a much longer old file");
    auto unpacked = FgeCreateOwned<TFgePacked>();
    ASSERT_TRUE(unpacked->UnPack(path, out));
    EXPECT_EQ(ReadBytes(out + "abc.d"), Bytes("xyz"));
    // Both blocks are read back, and the file block's SrcName becomes the stored name.
    ASSERT_EQ(unpacked->Count(), 2);
    EXPECT_EQ(static_cast<TFgePackedBlockFile*>(unpacked->Items(0))->SrcName(), "abc.d");
    // Only abc.d is in the target folder.
    EXPECT_EQ(EntriesBelow(out), 1u);
}

TEST(FgePacked, AMissingSourceTravelsAsAnEmptyFile) {
    TTestFolder folder;
    auto pack = FgeCreateOwned<TFgePacked>();
    TFgePackedBlockFile* block = TFgePackedBlockFile::Create(pack.get());
    block->SetSrcName(folder.Path() + "missing");
    // The backslash in the stored name becomes a folder step, giving sub/gone.png.
    block->SetDstName("sub\\gone.png");
    ASSERT_TRUE(pack->Pack(folder.Path() + "p.pak"));
    auto unpacked = FgeCreateOwned<TFgePacked>();
    ASSERT_TRUE(unpacked->UnPack(folder.Path() + "p.pak", folder.Path() + "out"));
    EXPECT_TRUE(FileExists(folder.Path() + "out/sub/gone.png"));
    EXPECT_EQ(ReadBytes(folder.Path() + "out/sub/gone.png").size(), 0u);
}

TEST(FgePacked, ADamagedFileWritesNothing) {
    TTestFolder folder;
    const auto good = PackedBytes(FileBlock("a.txt", "hello"));
    auto flipped = good;
    // Byte 30 lies within the stored name, so only the CRC shows the change; the longer and
    // shorter copies break the size field instead.
    flipped[30] ^= 0x01;
    auto longer = good;
    longer.push_back(0);
    auto shorter = good;
    shorter.pop_back();
    for (const auto& bytes : {flipped, longer, shorter}) {
        const std::string path = folder.Write("bad.pak", bytes);
        const std::string out = folder.Path() + "out";
        auto pack = FgeCreateOwned<TFgePacked>();
        EXPECT_FALSE(pack->UnPack(path, out));
        EXPECT_EQ(EntriesBelow(out), 0u);
        // The failed read leaves no blocks in the pack either.
        EXPECT_EQ(pack->Count(), 0);
    }
    auto pack = FgeCreateOwned<TFgePacked>();
    EXPECT_TRUE(pack->UnPack(folder.Write("good.pak", good), folder.Path() + "out"));
    EXPECT_EQ(ReadBytes(folder.Path() + "out/a.txt"), Bytes("hello"));
}

TEST(FgePacked, StoredNamesNeverLeaveTheTargetFolder) {
    TTestFolder folder;
    const std::string out = folder.Path() + "out/";
    std::filesystem::create_directories(out + "inner");
    // A link inside the target folder that leads out of it.
    std::filesystem::create_directory_symlink(folder.Path(), out + "link");
    // Each is refused: parent steps with either separator, absolute paths, a way through the link,
    // an empty name and an empty part.
    for (const char* name : {"../escape.txt", "..\\escape.txt", "/tmp/escape.txt", "C:\\escape.txt",
                             "inner/../../escape.txt", "link/escape.txt", "", "inner//x"}) {
        auto pack = FgeCreateOwned<TFgePacked>();
        EXPECT_FALSE(
            pack->UnPack(folder.Write("evil.pak", PackedBytes(FileBlock(name, "bad"))), out))
            << name;
        EXPECT_FALSE(FileExists(folder.Path() + "escape.txt")) << name;
    }
    EXPECT_FALSE(FileExists("/tmp/escape.txt"));
    // Even the parts of a name before a refused step are not created.
    EXPECT_EQ(EntriesBelow(out + "inner"), 0u);
    // Both separators split a stored name into its parts.
    EXPECT_EQ(FgeSafeStoredName("a\\b/c.png"), (std::vector<std::string>{"a", "b", "c.png"}));
}

TEST(FgePacked, LengthsBeyondTheFileAreRefused) {
    TTestFolder folder;
    const std::string out = folder.Path() + "out/";
    auto longName = FileBlock("a.txt", "data");
    // Block bytes 12 to 15 are the name length; the name has 5 units, so 255 runs past the end.
    longName[12] = 0xFF; // L = 255 units, more than the bytes left
    // The data length sits after the 16 bytes before the name and the 10 name bytes.
    auto longData = FileBlock("a.txt", "data");
    longData[12 + 4 + 10] = 0xFF; // D = 255
    for (const auto& block : {longName, longData}) {
        auto pack = FgeCreateOwned<TFgePacked>();
        EXPECT_FALSE(pack->UnPack(folder.Write("x.pak", PackedBytes(block)), out));
        EXPECT_FALSE(FileExists(out + "a.txt"));
    }
    // An unknown block type ends the reading without error.
    std::vector<uint8_t> unknown = FileBlock("a.txt", "data");
    // A lone type field is appended before PackedBytes, so the size and CRC still agree.
    PutU32(unknown, 7);
    auto pack = FgeCreateOwned<TFgePacked>();
    EXPECT_TRUE(pack->UnPack(folder.Write("y.pak", PackedBytes(unknown)), out));
    // Only the file block before the unknown type is kept.
    EXPECT_EQ(pack->Count(), 1);
}

TEST(FgePacked, AFailedBlockLeavesTheOldPackedFile) {
    TTestFolder folder;
    // A file the 32-bit format cannot describe (sparse: it takes no room).
    const std::string huge = folder.Path() + "huge.bin";
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 2^32 + 1 bytes, more than a 32-bit size field can hold.
    ASSERT_EQ(::ftruncate(fd, (int64_t(1) << 32) + 1), 0);
    ::close(fd);
    const std::string path = folder.Write("kept.pak", "old");
    auto pack = FgeCreateOwned<TFgePacked>();
    TFgePackedBlockFile* block = TFgePackedBlockFile::Create(pack.get());
    block->SetSrcName(huge);
    block->SetDstName("huge.bin");
    // Pack fails and the file already at the path keeps its content.
    EXPECT_FALSE(pack->Pack(path));
    EXPECT_EQ(ReadBytes(path), Bytes("old"));
    EXPECT_EQ(EntriesBelow(folder.Path()), 2u); // no half-written file beside it
}

TEST(FgePacked, ANameAtTheFileSystemsLimitUnpacks) {
    TTestFolder folder;
    // 250 characters take 500 bytes in the pack but 250 bytes as a name on disk.
    const std::string name = std::string(250, 'n');
    const std::string path = folder.Write("long.pak", PackedBytes(FileBlock(name, "data")));
    auto unpacked = FgeCreateOwned<TFgePacked>();
    ASSERT_TRUE(unpacked->UnPack(path, folder.Path() + "out"));
    EXPECT_EQ(ReadBytes(folder.Path() + "out/" + name), Bytes("data"));
    EXPECT_EQ(EntriesBelow(folder.Path() + "out"), 1u);
}
