// The design engine's packed block files: any bytes unpack into the given folder or are refused,
// and nothing is ever written outside it, whatever the stored names say. The size and CRC-32 of
// the header are made to match the blocks for most inputs (a fuzzer would never guess a CRC);
// inputs whose first byte is odd keep their header as it stands.

#include <filesystem>

#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "design/DesignEngine.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgePacked.h"
#include "fuzz/FuzzInput.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> WithHeader(std::span<const uint8_t> blocks) {
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    put(TFgePacked::KVersion);
    put(uint32_t(TFgePacked::KHeaderSize + blocks.size()));
    put(~Crc32Update(0xFFFFFFFFu, blocks.data(), blocks.size()));
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartDesignEngine(), true);
    (void)started;
    TFuzzInput input(data, size);
    const bool raw = input.Take<uint8_t>() & 1;
    const std::span<const uint8_t> rest = input.Rest();
    const std::vector<uint8_t> bytes =
        raw ? std::vector<uint8_t>(rest.begin(), rest.end()) : WithHeader(rest);

    const std::string folder = GetTempFolder();
    const std::string packed = folder + "design.pak", out = folder + "unpacked";
    if (!WriteWholeFile(packed, bytes.data(), bytes.size()))
        return 0;
    {
        auto pack = FgeCreateOwned<TFgePacked>();
        (void)pack->UnPack(packed, out);
    }
    // Only the packed file, the output folder and what lies below it.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        RR_FUZZ_CHECK(path == packed || path == out || path.starts_with(out + "/"));
        RR_FUZZ_CHECK(!entry.is_symlink());
    }
    fs::remove_all(out, error);
    fs::remove(packed, error);
    return 0;
}
