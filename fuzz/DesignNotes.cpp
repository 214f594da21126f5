// The design engine's XML notes: any document parses or is refused, loads into an object list of
// whatever registered classes it names or is refused, and once saved, loads and saves again to
// the same text.

#include "design/DesignEngine.h"
#include "design/core/FgeObjectList2.h"
#include "design/core/FgeXml.h"
#include "fuzz/FuzzInput.h"

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The list saved into a new document, as text.
std::string Saved(TFgeObjectList2& list) {
    TFgeXml xml;
    RR_FUZZ_CHECK(list.Save(xml, nullptr));
    return Text(xml.SaveToBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartDesignEngine(), true);
    (void)started;
    TFgeXml xml;
    if (!xml.LoadFromBytes({data, size}))
        return 0;
    auto list = FgeCreateOwned<TFgeObjectList2>();
    if (!list->Load(xml, nullptr))
        return 0;
    // The first save states what the document left to defaults; from there on saving and
    // loading must not change a thing.
    TFgeXml first;
    const std::vector<uint8_t> firstBytes = [&] {
        RR_FUZZ_CHECK(list->Save(first, nullptr));
        return first.SaveToBytes();
    }();
    TFgeXml normalisedXml;
    RR_FUZZ_CHECK(normalisedXml.LoadFromBytes(firstBytes));
    auto normalised = FgeCreateOwned<TFgeObjectList2>();
    RR_FUZZ_CHECK(normalised->Load(normalisedXml, nullptr));
    const std::string saved = Saved(*normalised);
    TFgeXml againXml;
    RR_FUZZ_CHECK(
        againXml.LoadFromBytes({reinterpret_cast<const uint8_t*>(saved.data()), saved.size()}));
    auto again = FgeCreateOwned<TFgeObjectList2>();
    RR_FUZZ_CHECK(again->Load(againXml, nullptr));
    RR_FUZZ_CHECK_EQUAL(Saved(*again), saved);
    return 0;
}
