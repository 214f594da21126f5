// Settings documents: the photo-effect string a slide carries (read into the filter chain, which
// then paints a small picture with whatever settings it holds), every typed reader on every tag,
// and the file form with its embedded records.

#include <filesystem>

#include "core/imaging/effects/EffectsManager.h"
#include "core/model/ProjectFile.h"
#include "core/util/files/TempManager.h"
#include "fuzz/FuzzInput.h"

namespace {

void ReadEveryTag(TProjectFile& file, const TElementDocXML* parent, int depth) {
    if (!parent || depth > 3)
        return;
    for (const TElementDocXML* child : parent->Elements()) {
        const std::string_view tag = child->Name();
        (void)file.ReadString(parent, tag, "");
        (void)file.ReadInteger(parent, tag, 7);
        (void)file.ReadDouble(parent, tag, 0.5);
        (void)file.ReadBoolean(parent, tag, true);
        (void)file.ReadDateTime(parent, tag, {2013, 7, 14, 0, 0, 0});
        (void)file.ReadFile(parent, tag, "default");
        ReadEveryTag(file, child, depth + 1);
    }
}

void EffectString(std::string_view text) {
    TEffectsManager effects;
    effects.LoadFromString(text);
    // The first save states every default (a stock overlay "0" becomes its file); from there on
    // saving and loading must not change a thing.
    TEffectsManager normalised;
    normalised.LoadFromString(effects.SaveToString());
    const std::string saved = normalised.SaveToString();
    TEffectsManager again;
    again.LoadFromString(saved);
    RR_FUZZ_CHECK_EQUAL(again.SaveToString(), saved);
    TBitmap32 picture;
    if (picture.SetSize(24, 16) && effects.Prepare({24, 16})) {
        picture.Clear(0xFF808080);
        (void)effects.OnPaint(picture, {}, false);
    }
}

void FileForm(std::span<const uint8_t> bytes) {
    const std::string path = GetTempFolder() + "settings.fuzz";
    if (!WriteWholeFile(path, bytes.data(), bytes.size()))
        return;
    TProjectFile file;
    file.SetFileName(path);
    if (file.OpenFile(true))
        ReadEveryTag(file, file.GetRoot(), 0);
    file.CloseFile();
    // Whatever the document said, every restored file is a numbered one of the private folder
    // and no larger than the document.
    const std::string folder = GetTempFolder();
    for (const std::string& restored : TempManager().FilesList()) {
        RR_FUZZ_CHECK(restored.starts_with(folder) &&
                      restored.find('/', folder.size()) == std::string::npos);
        std::error_code error;
        const auto written = std::filesystem::file_size(restored, error);
        RR_FUZZ_CHECK(error || written <= bytes.size());
    }
    TempManager().ClearFiles();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput input(data, size);
    const uint8_t mode = input.Take<uint8_t>();
    const std::span<const uint8_t> rest = input.Rest();
    if (mode & 1) {
        FileForm(rest);
    } else {
        EffectString(AsText(rest));
        TProjectFile file;
        if (file.VerovaXML().LoadFromString(AsText(rest)))
            ReadEveryTag(file, file.GetRoot(), 0);
    }
    return 0;
}
