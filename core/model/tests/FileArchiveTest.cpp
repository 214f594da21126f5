/*
 * Exercises TFileArchive's container layout: program bytes, then each entry's bytes back to back,
 * the magic, a directory of records (a name as WriteStreamString stores it, then 64-bit Start and
 * End) and a 64-bit trailer holding the magic's offset. The helpers build those pieces byte by
 * byte. That lets the writer's output be compared exactly and lets damaged containers be forged;
 * the reader must refuse them without large allocations and drop the entries of an earlier load.
 * Other cases cover lookup in any letter case (Cyrillic included), lookups from several threads,
 * entries larger than a copy chunk, a destination that fills up, aborted saving, and LoadFromFile
 * on missing files and pipes.
 */
#include "core/model/FileArchive.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/language/MessageBox.h"
#include "core/util/text/Strings.h"
#include "tests/LargestAllocation.h"
#include "tests/TestSupport.h"

// Lets gtest print a TPosition64 as (Start, End) when a comparison of positions fails.
void PrintTo(const TPosition64& p, std::ostream* os) {
    *os << "(" << p.Start << ", " << p.End << ")";
}

namespace {

using TBytes = std::vector<uint8_t>;

// The four bytes between the last entry and the directory; the trailer holds their offset, as the
// expected layout ending in 1015 shows.
const TBytes kMagic = {4, 3, 2, 1};

// One directory record: the name in WriteStreamString's form, then Start and End as 64-bit values;
// a failed string write is reported through EXPECT instead of stopping the test.
TBytes Record(const std::string& name, int64_t start, int64_t end) {
    TMemoryStream stream;
    EXPECT_TRUE(WriteStreamString(stream, name));
    return Concat({stream.Bytes(), Int64Bytes(start), Int64Bytes(end)});
}

// A repeatable pattern that differs by seed; the i / 251 term keeps bytes 256 apart from matching,
// e.g. i = 0 gives seed and i = 256 gives seed + 1792 + 1, which is seed + 1 modulo 256.
TBytes Filled(size_t size, uint8_t seed) {
    TBytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// Copies the named entry out and checks both that the lookup succeeded and that the destination is
// left at position 0, which every lookup below relies on.
TBytes Entry(const TFileArchive& archive, const std::string& name) {
    TMemoryStream dest;
    EXPECT_TRUE(archive.GetFileToStream(name, dest)) << name;
    EXPECT_EQ(dest.Position(), 0);
    return dest.Bytes();
}

// A stream on a device that fills up after a number of bytes.
class TFullStream final : public TStream {
  public:
    explicit TFullStream(size_t room) : FRoom(room) {}
    int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
    size_t ReadAt(int64_t, void*, size_t) const override { return 0; }

  protected:
    // Accepts bytes only up to FRoom in all and reports the short count, as a full device does:
    // with room 104, ten bytes at offset 100 give end 104, four bytes copied and 4 returned; at or
    // past the room nothing is written and 0 returned.
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override {
        const size_t end = std::min(static_cast<size_t>(offset) + count, FRoom);
        if (end <= static_cast<size_t>(offset))
            return 0;
        FBytes.resize(std::max(FBytes.size(), end));
        std::memcpy(FBytes.data() + offset, buffer, end - offset);
        return end - offset;
    }

  private:
    // Total bytes the stream accepts before it is full.
    size_t FRoom;
    TBytes FBytes;
};

} // namespace

// Three files, one of them empty, are appended after 1000 bytes already in the stream. The names
// come back lower-cased, and the empty file's entry is {1010, 1010}. Progress is reported once per
// file as a rounded percentage: 0, then 100/3 = 33.3 → 33, then 200/3 = 66.7 → 67.
TEST(FileArchive, WriterLaysOutEntriesDirectoryAndTrailerByteForByte) {
    TTestFolder folder;
    const std::string ten = folder.Write("Ten.BIN", Filled(10, 1));
    const std::string none = folder.Write("none.bin", "");
    const std::string five = folder.Write("five.bin", Filled(5, 2));
    TFileArchive writer;
    for (const std::string& name : {ten, none, five})
        writer.AddFile(name);
    std::vector<int> progress;
    writer.SetOnProgress([&](TFileArchive& sender) { progress.push_back(sender.Progress()); });

    // The stream is positioned at 1000, so every Start is an absolute offset in the container, not
    // one relative to where the archive begins.
    TMemoryStream stream(TBytes(1000, 0xEE)); // the program part
    stream.Seek(1000);
    ASSERT_TRUE(writer.SaveToStream(&stream));

    const std::vector<std::string> names = {LowerCase(ten), LowerCase(none), LowerCase(five)};
    EXPECT_EQ(writer.Files(), names);
    const TPosition64DynArray positions = {{1000, 1010}, {1010, 1010}, {1010, 1015}};
    EXPECT_EQ(writer.Positions(), positions);
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 67}));
    // Program part, entries in the order added, magic, one record per file, and the trailer 1015,
    // the offset of the magic (1000 + 10 + 0 + 5).
    const TBytes expected = Concat({TBytes(1000, 0xEE), Filled(10, 1), Filled(5, 2), kMagic,
                                    Record(names[0], 1000, 1010), Record(names[1], 1010, 1010),
                                    Record(names[2], 1010, 1015), Int64Bytes(1015)});
    EXPECT_EQ(stream.Bytes(), expected);

    TFileArchive reader;
    ASSERT_TRUE(reader.LoadFromStream(&stream));
    EXPECT_EQ(reader.Files(), names);
    EXPECT_EQ(reader.Positions(), positions);
    EXPECT_EQ(Entry(reader, ten), Filled(10, 1));
    EXPECT_EQ(Entry(reader, five), Filled(5, 2));
    // A 0-byte entry writes nothing, and the destination is not truncated.
    TMemoryStream dest(Bytes("xyz"));
    dest.Seek(2);
    ASSERT_TRUE(reader.GetFileToStream(none, dest));
    EXPECT_EQ(dest.Bytes(), Bytes("xyz"));
    EXPECT_EQ(dest.Position(), 0);
}

// Each damaged container is loaded into an archive that already holds a good one, so a failed load
// must also drop the earlier entries; LargestAllocation checks that no buffer is sized from a
// forged count or offset.
TEST(FileArchive, DamagedContainersLoadAsFalseWithoutLargeAllocations) {
    const TBytes body = Bytes("PROGabcdef"); // program part, then one 6-byte entry at 4
    // 10 body bytes, 4 magic, a 4-byte name count, 5 two-byte units of "a.txt", Start and End, and
    // the trailer: 52 bytes in all.
    const int64_t goodSize = 10 + 4 + 4 + 2 * 5 + 16 + 8;
    auto container = [&](const TBytes& magic, const TBytes& directory, int64_t trailer) {
        return Concat({body, magic, directory, Int64Bytes(trailer)});
    };
    const TBytes name = Record("a.txt", 4, 10);
    // The record without its End value.
    const TBytes cut(name.begin(), name.end() - 8);
    // The UTF-16LE units of "a.txt", placed after a forged count so that only the count is wrong.
    const TBytes units = {'a', 0, '.', 0, 't', 0, 'x', 0, 't', 0};
    struct Case {
        const char* what;
        TBytes bytes;
    };
    const Case cases[] = {
        {"too short", {1, 2, 3, 4, 5}},
        {"exactly 8 bytes", Int64Bytes(0)},
        {"trailer -1", container(kMagic, name, -1)},
        {"trailer at the size", container(kMagic, name, goodSize)},
        {"bad magic", container({4, 3, 2, 2}, name, 10)},
        {"huge name count", container(kMagic, Concat({{0xFF, 0xFF, 0xFF, 0x7F}, units}), 10)},
        {"negative name count", container(kMagic, Concat({{0xFF, 0xFF, 0xFF, 0xFF}, units}), 10)},
        {"cut directory", container(kMagic, cut, 10)},
        {"name running into the trailer", container(kMagic, {2, 0, 0, 0}, 10)},
        {"Start after End", container(kMagic, Record("a.txt", 8, 6), 10)},
        {"negative Start", container(kMagic, Record("a.txt", -1, 6), 10)},
        {"End beyond the magic", container(kMagic, Record("a.txt", 4, 11), 10)},
        {"End at the size", container(kMagic, Record("a.txt", 4, goodSize), 10)},
        {"two bytes after the last record", container(kMagic, Concat({name, {0, 0}}), 10)},
    };
    // Confirms the size that the "trailer at the size" and "End at the size" cases are built
    // around.
    ASSERT_EQ(container(kMagic, name, 10).size(), static_cast<size_t>(goodSize));
    TMemoryStream good(container(kMagic, name, 10));
    for (const Case& c : cases) {
        TFileArchive archive;
        ASSERT_TRUE(archive.LoadFromStream(&good));
        TMemoryStream stream(c.bytes);
        // Reset after the good load so only the damaged load's allocations are measured.
        ResetLargestAllocation();
        EXPECT_FALSE(archive.LoadFromStream(&stream)) << c.what;
        EXPECT_LT(LargestAllocation(), 4096u) << c.what;
        EXPECT_TRUE(archive.Files().empty()) << c.what;
        EXPECT_TRUE(archive.Positions().empty()) << c.what;
        TMemoryStream dest;
        EXPECT_FALSE(archive.GetFileToStream("a.txt", dest)) << c.what;
    }
    TFileArchive archive;
    // A null stream is refused with false.
    EXPECT_FALSE(archive.LoadFromStream(nullptr));
    // A single byte after the last record cannot start one and is passed over.
    TMemoryStream oneOver(container(kMagic, Concat({name, {0}}), 10));
    ASSERT_TRUE(archive.LoadFromStream(&oneOver));
    EXPECT_EQ(archive.Files(), std::vector<std::string>{"a.txt"});
}

// Records may overlap and share names. Loading keeps every record in order, lookups ignore case
// and take the first match, and a later archive with no records replaces all of it.
TEST(FileArchive, EmptyArchiveLoadsAndReplacesEarlierEntries) {
    TMemoryStream three(Concat({Bytes("abc"), kMagic, Record("x", 0, 1), Record("y", 1, 3),
                                Record("x", 2, 3), Int64Bytes(3)}));
    // No records between the magic and the trailer 7, which is the magic's offset after the seven
    // bytes of "program".
    TMemoryStream none(Concat({Bytes("program"), kMagic, Int64Bytes(7)}));
    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromStream(&three));
    EXPECT_EQ(archive.Files(), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(Entry(archive, "X"), Bytes("a")); // the first of equal names wins
    ASSERT_TRUE(archive.LoadFromStream(&none));
    EXPECT_TRUE(archive.Files().empty());
    EXPECT_TRUE(archive.Positions().empty());
    TMemoryStream dest;
    EXPECT_FALSE(archive.GetFileToStream("x", dest));
}

// The directory is read through a window of a megabyte: records that straddle its edge, one
// record larger than the window, and a name table that grows many times must all come out whole.
TEST(FileArchive, ADirectoryLargerThanItsReadingWindowLoadsEveryEntry) {
    // Entry i is the single byte at offset i, so each lookup shows which record it came from; i %
    // 251 keeps neighbouring bytes distinct.
    constexpr int kEntries = 40000;
    TBytes body(kEntries + 1);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i % 251);
    std::vector<std::string> names;
    TBytes directory;
    for (int i = 0; i < kEntries; ++i) {
        names.push_back(fmt::format("media\\Фото_{:05}.JPG", i));
        if (i == kEntries / 2)
            names.back() += std::string(600000, 'x'); // 1.2 MB of name
        const TBytes record = Record(names.back(), i, i + 1);
        directory.insert(directory.end(), record.begin(), record.end());
    }
    const TBytes copy = Record(names[7], kEntries, kEntries + 1); // a later copy of a name
    directory.insert(directory.end(), copy.begin(), copy.end());
    TMemoryStream stream(Concat({body, kMagic, directory, Int64Bytes(kEntries + 1)}));
    // Over 2 MiB, so the directory is far larger than a one-megabyte window.
    ASSERT_GT(stream.Size(), 2 << 20);

    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromStream(&stream));
    ASSERT_EQ(archive.Files().size(), size_t{kEntries} + 1);
    for (int i = 0; i < kEntries; ++i) {
        ASSERT_EQ(archive.Files()[i], LowerCase(names[i])) << i;
        ASSERT_EQ(Entry(archive, names[i]), TBytes{body[i]}) << i; // the first copy wins
    }
    TMemoryStream dest;
    // No name was built from index 40000; the record at offset 40000 carries names[7] instead.
    EXPECT_FALSE(archive.GetFileToStream("media\\фото_40000.jpg", dest));

    // The writer's table grows one name at a time and still knows every name it holds.
    TFileArchive writer;
    // Every seventh name is added first with an empty source, which AddFileAs accepts as an empty
    // entry.
    for (int i = 0; i < kEntries; i += 7)
        ASSERT_TRUE(writer.AddFileAs(names[i], ""));
    for (int i = 0; i < kEntries; ++i)
        ASSERT_EQ(writer.AddFileAs(LowerCase(names[i]), ""), i % 7 != 0) << i;
}

// AddFileAs refuses a name already taken in any letter case and a source that does not exist. An
// empty source yields a zero-length entry at the end of the data, {5, 5} after the 5 photo bytes.
// A failed lookup leaves the destination untouched.
TEST(FileArchive, LookupIgnoresLetterCaseIncludingCyrillic) {
    TTestFolder folder;
    const std::string source = folder.Write("summer.jpg", "photo");
    TFileArchive writer;
    ASSERT_TRUE(writer.AddFileAs("C:\\Фото\\Лето.JPG", source));
    EXPECT_FALSE(writer.AddFileAs("c:\\ФОТО\\лето.jpg", source)); // taken, in any case
    EXPECT_FALSE(writer.AddFileAs("other.jpg", folder.Path() + "missing.jpg"));
    ASSERT_TRUE(writer.AddFileAs("unused", ""));
    TMemoryStream stream;
    ASSERT_TRUE(writer.SaveToStream(&stream));

    TFileArchive reader;
    ASSERT_TRUE(reader.LoadFromStream(&stream));
    EXPECT_EQ(reader.Files(), (std::vector<std::string>{"c:\\фото\\лето.jpg", "unused"}));
    EXPECT_EQ(reader.Positions()[1], (TPosition64{5, 5}));
    EXPECT_EQ(Entry(reader, "C:\\ФОТО\\ЛЕТО.jpg"), Bytes("photo"));
    TMemoryStream dest(Bytes("kept"));
    EXPECT_FALSE(reader.GetFileToStream("c:\\фото\\осень.jpg", dest));
    EXPECT_EQ(dest.Bytes(), Bytes("kept"));
}

// Six entries of 1000 to 186000 bytes are read by four threads in staggered order, twenty rounds
// each, from one archive loaded from a file; any failed or wrong copy counts as a mismatch.
TEST(FileArchive, LookupsFromSeveralThreadsAtOnceGetTheirOwnBytes) {
    TTestFolder folder;
    TFileArchive writer;
    std::vector<TBytes> contents;
    for (int i = 0; i < 6; ++i) {
        contents.push_back(Filled(1000 + 37000 * static_cast<size_t>(i), static_cast<uint8_t>(i)));
        ASSERT_TRUE(
            writer.AddFileAs(std::to_string(i), folder.Write(std::to_string(i), contents.back())));
    }
    const std::string container = folder.Path() + "show";
    {
        // The output stream is closed at the end of this scope, before the archive is loaded from
        // the same file.
        auto out = TFileStream::Open(container, TFileStream::TMode::Create);
        ASSERT_TRUE(out);
        ASSERT_TRUE(writer.SaveToStream(out->get()));
    }
    TFileArchive reader;
    ASSERT_TRUE(reader.LoadFromFile(container));
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < 6; ++i) {
                    // Offsetting by t makes the threads ask for different entries at the same
                    // step.
                    const int entry = (i + t) % 6;
                    TMemoryStream dest;
                    if (!reader.GetFileToStream(std::to_string(entry), dest) ||
                        dest.Bytes() != contents[entry])
                        ++mismatches;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// An entry of 9 MiB + 3 bytes is copied into a file and into memory; the odd size leaves a short
// last piece.
TEST(FileArchive, EntriesLargerThanOneChunkCopyIntoAFileOrMemory) {
    TTestFolder folder;
    const TBytes content = Filled((size_t{9} << 20) + 3, 5);
    TFileArchive writer;
    ASSERT_TRUE(writer.AddFileAs("big", folder.Write("big", content)));
    TMemoryStream stream;
    ASSERT_TRUE(writer.SaveToStream(&stream));
    TFileArchive reader;
    ASSERT_TRUE(reader.LoadFromStream(&stream));
    {
        // The copy is closed at the end of this scope, before the file is read back.
        auto dest = TFileStream::Open(folder.Path() + "copy", TFileStream::TMode::Create);
        ASSERT_TRUE(dest);
        ASSERT_TRUE(reader.GetFileToStream("BIG", **dest));
        EXPECT_EQ((*dest)->Position(), 0);
    }
    EXPECT_EQ(ReadWholeFile(folder.Path() + "copy").Value(), content);
    // Memory grows with the chunks; bytes past the entry's end stay.
    TBytes longer = Filled(content.size() + 5, 9);
    TMemoryStream memory(longer);
    ASSERT_TRUE(reader.GetFileToStream("big", memory));
    // The expected bytes: the entry over the start of the longer buffer, with its last 5 bytes
    // unchanged.
    std::copy(content.begin(), content.end(), longer.begin());
    EXPECT_EQ(memory.Bytes(), longer);
    TMemoryStream fresh;
    ASSERT_TRUE(reader.GetFileToStream("big", fresh));
    EXPECT_EQ(fresh.Bytes(), content);
}

// Only two sources are held, since the duplicate and the missing file are not added. The second is
// deleted before saving, so it is written as an empty entry. Saving must fail for every room short
// of the whole container: 0, 60 (inside the data), 104 (data and magic only) and one byte short of
// the trailer's end. It must succeed with exactly enough room.
TEST(FileArchive, WriterReportsAFullOutputAndKeepsUnreadableSourcesEmpty) {
    TTestFolder folder;
    TFileArchive writer;
    writer.AddFile(folder.Write("a", Filled(100, 3)));
    const std::string vanishing = folder.Write("b", Filled(50, 4));
    writer.AddFile(vanishing);
    writer.AddFile(vanishing);                 // already there
    writer.AddFile(folder.Path() + "missing"); // not on disk
    ASSERT_EQ(writer.Files().size(), 2u);
    ASSERT_EQ(::unlink(vanishing.c_str()), 0);

    // The complete archive: 100 bytes, an empty entry, the directory, the trailer.
    TMemoryStream whole;
    ASSERT_TRUE(writer.SaveToStream(&whole));
    EXPECT_EQ(writer.Positions()[1], (TPosition64{100, 100}));
    for (const size_t room : {size_t{0}, size_t{60}, size_t{104}, whole.Bytes().size() - 1}) {
        TFullStream full(room);
        EXPECT_FALSE(writer.SaveToStream(&full)) << room;
    }
    TFullStream roomy(whole.Bytes().size());
    EXPECT_TRUE(writer.SaveToStream(&roomy));
    EXPECT_FALSE(writer.SaveToStream(nullptr));
}

// AbortSaving from the first progress report still lets the first entry's four bytes through, but
// no magic, directory or trailer follows, and Progress reads 0 afterwards.
TEST(FileArchive, AbortedSavingWritesNoDirectory) {
    TTestFolder folder;
    TFileArchive writer;
    writer.AddFile(folder.Write("a", "aaaa"));
    writer.AddFile(folder.Write("b", "bb"));
    writer.SetOnProgress([](TFileArchive& sender) { sender.AbortSaving(); });
    TMemoryStream stream;
    EXPECT_FALSE(writer.SaveToStream(&stream));
    EXPECT_EQ(stream.Bytes(), Bytes("aaaa"));
    EXPECT_EQ(writer.Progress(), 0);
}

// A missing file gives exactly one message naming the error and the path, while a file that opens
// but is no archive fails without a message; in the valid case the entry at offset 3 is the last
// of the four program bytes.
TEST(FileArchive, LoadFromFileNamesTheFailureOnlyWhenTheFileCannotBeOpened) {
    TTestFolder folder;
    TRecordingSink sink;
    TScopedMessageSink scoped(sink);
    TFileArchive archive;
    const std::string missing = folder.Path() + "missing";
    EXPECT_FALSE(archive.LoadFromFile(missing));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "EFileOpenError: No such file or directory (" + missing + ")");
    EXPECT_FALSE(archive.LoadFromFile(folder.Write("junk", "not an archive at all")));
    EXPECT_EQ(sink.Messages.size(), 1u);

    const std::string show =
        folder.Write("show", Concat({Bytes("PRGx"), kMagic, Record("x", 3, 4), Int64Bytes(4)}));
    ASSERT_TRUE(archive.LoadFromFile(show));
    EXPECT_EQ(Entry(archive, "X"), Bytes("x"));
}

// The renderer opens the show by the name the player hands it: a pipe renamed onto that name
// meanwhile is refused at once, named, instead of holding the renderer until someone writes.
TEST(FileArchive, LoadFromFileRefusesAPipeAtOnce) {
    TTestFolder folder;
    const std::string pipe = folder.Path() + "show";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TRecordingSink sink;
    TScopedMessageSink scoped(sink);
    TFileArchive archive;
    std::atomic<bool> done = false;
    bool loaded = true;
    // Loaded on another thread so that an open that blocks cannot hang the test itself.
    std::thread load([&] {
        loaded = archive.LoadFromFile(pipe);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Sampled before any writer opens the pipe, so it records whether the open was still waiting.
    const bool held = !done;
    if (held) // a writer lets the open go on, to an empty read
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    load.join();
    ASSERT_FALSE(held) << "the open waited for a writer of the pipe";
    EXPECT_FALSE(loaded);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "EFileOpenError: is not a regular file (" + pipe + ")");
}
