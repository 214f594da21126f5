// The INI reader under the language file, the captions read from it and the auto-text that
// slide texts expand with them.

#include "core/util/files/IniFile.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/Language.h"
#include "fuzz/FuzzInput.h"

// Each input serves both as the language file and as the text that the auto-text expands.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    TIniFile ini = TIniFile::LoadFromBytes(bytes);
    // Each reader is probed on every section and key pair, so text values read as integers and
    // absent sections are covered.
    for (const char* section : {"Captions", "VERSION300", "Frame"})
        for (const char* key : {"CAPTION_LABEL_CAPTION1", "CAPTION_LABEL_CAPTION10", "L", "E"}) {
            (void)ini.SectionExists(section);
            (void)ini.ReadString(section, key, "default");
            (void)ini.ReadInteger(section, key, 7);
        }
    // Moved into the global that the language readers and auto-text macros use; it is reset before
    // returning, so each input starts with no language file.
    LangIni = std::make_unique<TIniFile>(std::move(ini));
    InitAutoTextMacros();
    const std::string caption = LangReadString("Captions", "CAPTION_LABEL_CAPTION1", "default");
    // Whatever the file holds, this read must not come back empty; a missing key gives the default
    // text.
    RR_FUZZ_CHECK(!caption.empty());
    TIOParamsVals params;
    params.OriginalWidth = 640;
    params.OriginalHeight = 480;
    params.HasExifData = true;
    // Capped at 19 bytes, and at the input's size so that first() stays inside the span.
    params.ExifDateTime = AsText(bytes.first(std::min<size_t>(size, 19)));
    params.ExifUserComment = "comment";
    (void)ExpandAutoText(AsText(bytes), 2, 10, &params, "/photos/a.jpg", "slide");
    (void)ExpandAutoText(AsText(bytes), 0, 1, nullptr, AsText(bytes), AsText(bytes));
    LangIni.reset();
    return 0;
}
