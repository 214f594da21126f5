// The design engine's INI and language objects: any file loads into sections and keys or is
// refused, and once saved, loads and saves again to the same bytes.

#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "design/DesignEngine.h"
#include "design/files/FgeLang.h"
#include "fuzz/FuzzInput.h"

namespace {

// The object's file after it saved itself there.
std::vector<uint8_t> SavedBytes(TFgeIni& ini, const std::string& path) {
    RR_FUZZ_CHECK(ini.Save(path));
    auto bytes = ReadWholeFile(path);
    RR_FUZZ_CHECK(bytes);
    return *bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartDesignEngine(), true);
    (void)started;
    const std::string folder = GetTempFolder();
    const std::string path = folder + "design.ini", saved = folder + "saved.ini";
    if (!WriteWholeFile(path, data, size))
        return 0;
    auto lang = FgeCreateOwned<TFgeLang>();
    if (!lang->Load(path))
        return 0;
    std::string value;
    (void)lang->GetValue("Captions", "CAPTION_LABEL_CAPTION1", value);
    const std::vector<uint8_t> first = SavedBytes(*lang->Ini(), saved);
    auto again = FgeCreateOwned<TFgeIni>();
    RR_FUZZ_CHECK(again->Load(saved));
    const std::vector<uint8_t> second = SavedBytes(*again, saved);
    auto third = FgeCreateOwned<TFgeIni>();
    RR_FUZZ_CHECK(third->Load(saved));
    RR_FUZZ_CHECK(SavedBytes(*third, saved) == second);
    return 0;
}
