// The container's archive: a forged trailer, magic or directory must be refused or give entries
// that lie inside the stream, and every entry must copy out as exactly its bytes.

#include <cstring>

#include "core/model/FileArchive.h"
#include "core/util/text/Strings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TFileArchive archive;
    if (!archive.LoadFromStream(&stream)) {
        RR_FUZZ_CHECK(archive.Files().empty() && archive.Positions().empty());
        return 0;
    }
    const auto& files = archive.Files();
    const auto& positions = archive.Positions();
    RR_FUZZ_CHECK(files.size() == positions.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const TPosition64 p = positions[i];
        RR_FUZZ_CHECK(0 <= p.Start && p.Start <= p.End && p.End < int64_t(size));
        TMemoryStream out;
        if (!archive.GetFileToStream(files[i], out))
            continue;
        // A name stored twice finds its first entry.
        size_t first = 0;
        while (LowerCase(files[first]) != LowerCase(files[i]))
            ++first;
        const TPosition64 q = positions[first];
        RR_FUZZ_CHECK(out.Position() == 0 && out.Size() == q.End - q.Start);
        RR_FUZZ_CHECK(out.Bytes().empty() ||
                      std::memcmp(out.Bytes().data(), data + q.Start, out.Bytes().size()) == 0);
    }
    // A second load forgets the first and finds the same directory.
    const std::vector<std::string> names = files;
    RR_FUZZ_CHECK(archive.LoadFromStream(&stream) && archive.Files() == names);
    return 0;
}
