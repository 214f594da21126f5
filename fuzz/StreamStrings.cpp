// Stream strings and embedded file records: counts and sizes read from outside must never read
// past the bytes that exist, and a restored file must land inside the private temporary folder.

#include <filesystem>

#include "core/util/files/StreamStrings.h"
#include "core/util/files/TempManager.h"
#include "fuzz/FuzzInput.h"

namespace {

void ReadStrings(const uint8_t* data, size_t size) {
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    std::string text = "unchanged";
    for (;;) {
        const int64_t before = stream.Position();
        const std::string previous = text;
        if (!ReadStreamString(stream, text)) {
            RR_FUZZ_CHECK(stream.Position() == before && text == previous);
            return;
        }
        RR_FUZZ_CHECK(stream.Position() > before && stream.Position() <= int64_t(size));
        // What was read writes back and reads again as the same text.
        TMemoryStream copy;
        std::string again;
        RR_FUZZ_CHECK(WriteStreamString(copy, text));
        copy.Seek(0);
        RR_FUZZ_CHECK(ReadStreamString(copy, again) && again == text);
    }
}

void ReadRecords(const uint8_t* data, size_t size) {
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    const std::string folder = GetTempFolder();
    for (int records = 0; records < 16 && stream.Position() < int64_t(size); ++records) {
        const int64_t before = stream.Position();
        std::string path;
        (void)ReadEmbeddedFile(stream, path);
        RR_FUZZ_CHECK(stream.Position() <= int64_t(size));
        if (stream.Position() == before)
            break;
    }
    // Whatever the stored names said, every restored file is a numbered one of the folder.
    for (const std::string& file : TempManager().FilesList()) {
        RR_FUZZ_CHECK(file.starts_with(folder) &&
                      file.find('/', folder.size()) == std::string::npos);
        std::error_code error;
        const auto written = std::filesystem::file_size(file, error);
        RR_FUZZ_CHECK(error || written <= uint64_t(size));
    }
    TempManager().ClearFiles();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadStrings(data, size);
    ReadRecords(data, size);
    return 0;
}
