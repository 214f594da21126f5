// The archive's hot paths: copying a large entry out of a container file (against a plain read of
// the same bytes), looking names up in an archive with many entries, and reading a container
// whose directory holds a million entries (what a forged show can hold).

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/model/FileArchive.h"
#include "core/util/files/Stream.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/files/TempManager.h"
#include "core/util/text/Strings.h"

namespace {

// 200 << 20 is 209,715,200 bytes, an exact multiple of the 1 MiB chunk below, so the fill loop
// writes 200 whole chunks.
constexpr size_t kEntryBytes = size_t{200} << 20;
constexpr int kEntryCount = 5000;
constexpr int kLookups = 10000;

// A container whose only entry, "big.bin", holds 200 MB and starts at offset 0. Made once.
const std::string& BigContainer() {
    // The lambda runs once, on the first call. If any step fails, the empty string is cached and
    // returned on every later call, so each benchmark using the container skips instead of
    // retrying.
    static const std::string container = [] {
        const std::string source = GetTempFolder() + "bench-entry";
        const std::string path = GetTempFolder() + "bench-show";
        auto file = TFileStream::Open(source, TFileStream::TMode::Create);
        std::vector<uint8_t> chunk(size_t{1} << 20);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<uint8_t>(i * 31 + i / 977);
        for (size_t done = 0; file && done < kEntryBytes; done += chunk.size())
            (void)(*file)->WriteExact(chunk.data(), chunk.size());
        TFileArchive writer;
        auto out = TFileStream::Open(path, TFileStream::TMode::Create);
        // The source file is removed only after the container is saved; on any failure it stays in
        // the temp folder.
        if (!file || !out || !writer.AddFileAs("big.bin", source) ||
            !writer.SaveToStream(out->get()))
            return std::string();
        ::unlink(source.c_str());
        return path;
    }();
    return container;
}

// For i = 7 this gives photo_0007.jpg under a lower-case path with Cyrillic letters.
// BM_LookupManyEntries asks for the same names in upper case and flags any failed lookup.
std::string EntryName(int i) {
    return fmt::format("c:\\users\\показ\\media\\photo_{:04}.jpg", i);
}

// An archive of kEntryCount 16-byte entries, in memory.
TMemoryStream ManyEntries() {
    TMemoryStream stream;
    const std::vector<uint8_t> content(16, 0x5A);
    for (int i = 0; i < kEntryCount; ++i)
        (void)stream.WriteExact(content.data(), content.size());
    // The directory begins after all the content: 5000 entries of 16 bytes put it at 80,000. That
    // value is written again as the archive's last field.
    const int64_t magicAt = stream.Position();
    const uint32_t magic = 0x01020304;
    (void)stream.WriteValue(magic);
    for (int i = 0; i < kEntryCount; ++i) {
        // Entry i covers [16i, 16i + 16), the block written for it above; for i = 3 that is 48 to
        // 64.
        const int64_t start = int64_t{i} * 16;
        const int64_t end = start + 16;
        (void)(WriteStreamString(stream, EntryName(i)) && stream.WriteValue(start) &&
               stream.WriteValue(end));
    }
    (void)stream.WriteValue(magicAt);
    return stream;
}

constexpr int kHugeDirectoryEntries = 1000000;

// A container file whose directory names kHugeDirectoryEntries empty entries. Made once.
const std::string& HugeDirectoryContainer() {
    static const std::string container = [] {
        const std::string path = GetTempFolder() + "bench-directory";
        TMemoryStream stream;
        // With no content, the directory starts at offset 0, and every entry's start and end are
        // 0, so each names an empty range.
        const int64_t magicAt = 0, empty = 0;
        const uint32_t magic = 0x01020304;
        bool ok = stream.WriteValue(magic);
        for (int i = 0; ok && i < kHugeDirectoryEntries; ++i)
            ok = WriteStreamString(stream, fmt::format("m\\{}.jpg", i)) &&
                 stream.WriteValue(empty) && stream.WriteValue(empty);
        ok = ok && stream.WriteValue(magicAt);
        auto file = TFileStream::Open(path, TFileStream::TMode::Create);
        // The container is built in memory and written with one call; any failed step caches the
        // empty string.
        if (!ok || !file || !(*file)->WriteExact(stream.Bytes().data(), stream.Bytes().size()))
            return std::string();
        return path;
    }();
    return container;
}

void BM_LoadHugeDirectory(benchmark::State& state) {
    if (HugeDirectoryContainer().empty()) {
        state.SkipWithError("cannot make the container");
        return;
    }
    for (auto _ : state) {
        // It is constructed inside the loop, so each iteration times a fresh load of the whole
        // directory and the archive's destruction too.
        TFileArchive archive;
        // A count other than a million flags the run, so a load that drops entries cannot pass as
        // fast.
        if (!archive.LoadFromFile(HugeDirectoryContainer()) ||
            archive.Files().size() != size_t{kHugeDirectoryEntries})
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(archive.Files().data());
    }
    state.SetItemsProcessed(state.iterations() * kHugeDirectoryEntries);
}
BENCHMARK(BM_LoadHugeDirectory)->Unit(benchmark::kMillisecond);

void BM_ExtractLargeEntry(benchmark::State& state) {
    TFileArchive archive;
    // The archive is loaded once, outside the loop, so only the extraction is timed.
    if (BigContainer().empty() || !archive.LoadFromFile(BigContainer())) {
        state.SkipWithError("cannot make the container");
        return;
    }
    for (auto _ : state) {
        TMemoryStream dest;
        // The entry was added as big.bin; the upper-case spelling must resolve to it, or the run
        // is flagged.
        if (!archive.GetFileToStream("BIG.BIN", dest))
            state.SkipWithError("lookup failed");
        benchmark::DoNotOptimize(dest.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_ExtractLargeEntry)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes read() straight from the file into memory.
void BM_PlainFileRead(benchmark::State& state) {
    // An empty path yields -1 here, so a missing container takes the same skip as a failed open.
    const int fd = BigContainer().empty() ? -1 : ::open(BigContainer().c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("cannot make the container");
        return;
    }
    for (auto _ : state) {
        std::vector<uint8_t> bytes(kEntryBytes);
        ::lseek(fd, 0, SEEK_SET);
        size_t done = 0;
        // read may return fewer bytes than asked, so it loops. End of file or an error (n <= 0)
        // ends the copy early without flagging the run.
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

void BM_LookupManyEntries(benchmark::State& state) {
    TMemoryStream stream = ManyEntries();
    TFileArchive archive;
    if (!archive.LoadFromStream(&stream)) {
        state.SkipWithError("cannot load");
        return;
    }
    // Names as a caller spells them: other letter case, in a scattered order.
    std::vector<std::string> names;
    // 7919 and 5000 share no factor, so i = 0..4999 visits every index once in scattered order (i
    // = 1 gives 2919, i = 2 gives 838). Then i = 5000..9999 repeats that order, so each entry is
    // looked up twice. The names are formatted before timing starts.
    for (int i = 0; i < kLookups; ++i)
        names.push_back(
            fmt::format("C:\\Users\\ПОКАЗ\\Media\\PHOTO_{:04}.JPG", (i * 7919) % kEntryCount));
    TMemoryStream dest;
    for (auto _ : state) {
        for (const std::string& name : names) {
            // The destination is reused; clearing it means each lookup writes its 16 bytes into an
            // empty stream.
            dest.Clear();
            if (!archive.GetFileToStream(name, dest))
                state.SkipWithError("lookup failed");
        }
        benchmark::DoNotOptimize(dest.Bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupManyEntries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
