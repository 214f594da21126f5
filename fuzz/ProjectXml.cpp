// The project XML tokenizer and tree builder: any text gives some tree without a crash, and the
// tree written out reads back as the same tree.

#include "core/model/VerovaXML.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TVerovaXML doc;
    RR_FUZZ_CHECK(doc.LoadFromString(text) == !text.empty());
    const std::string written = doc.AsString();
    RR_FUZZ_CHECK(written.empty() == (doc.Root() == nullptr));
    if (written.empty())
        return 0;
    TVerovaXML again;
    RR_FUZZ_CHECK(again.LoadFromString(written));
    RR_FUZZ_CHECK_EQUAL(again.AsString(), written);
    return 0;
}
