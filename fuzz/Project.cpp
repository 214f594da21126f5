// Project loading: any project text loads or is refused with the project-format error or as
// beyond what reading and handing it over may cost, and a
// loaded project saved back loads again (the player hands the renderer exactly that saved text)
// and keeps its values.

#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/language/MessageBox.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TRecordingSink sink;
    static const TScopedMessageSink quiet(sink);
    sink.Messages.clear();
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TSlideShow show;
    try {
        show.LoadFromStream(stream, "", smxFileProject);
    } catch (const EProjectFormatError&) {
        return 0;
    } catch (const EProjectSizeError&) {
        return 0;
    }
    // A text that lacks a part keeps the defaults of a new project, which the saved text then
    // states; from there on saving and loading must not change a thing.
    TSlideShow normalised;
    normalised.LoadFromText(show.SaveToText("", smxFileProject), "", smxFileProject);
    const std::string saved = normalised.SaveToText("", smxFileProject);
    TSlideShow reloaded;
    reloaded.LoadFromText(saved, "", smxFileProject);
    RR_FUZZ_CHECK_EQUAL(reloaded.SaveToText("", smxFileProject), saved);
    return 0;
}
