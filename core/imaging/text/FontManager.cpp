/*
 * Manages the process's private TrueType fonts. ProgrammFonts installs the ".ttf" files of the
 * fonts folder, keeping each file's checked handle open in FInstalled, or removes them again;
 * either way it then rebuilds FAllFonts. The constructor installs and the destructor removes.
 * SetLanguage fills FFonts from FAllFonts or from the names of one character set.
 */
#include "core/imaging/text/FontManager.h"

#include "core/imaging/text/TrueTypeFontList.h"
#include "core/util/files/FileSystem.h"
#include "core/util/media/MediaPaths.h"
#include "core/util/text/Strings.h"
#include "platform/fonts/FontFaces.h"
#include "platform/fonts/PrivateFonts.h"

#include <fmt/format.h>

namespace {

bool IsTrueTypeFileName(const std::string& name) {
    // Uses the last dot, so "a.b.TTF" counts and a name without a dot does not.
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && LowerCase(name.substr(dot)) == ".ttf";
}

} // namespace

TFontManager::TFontManager(std::string fontsFolder)
    : FFontsFolder(IncludeTrailingSlash(std::move(fontsFolder))) {
    ProgrammFonts(true);
    SetLanguage(csCyrillic);
}

TFontManager::~TFontManager() {
    ProgrammFonts(false);
}

void TFontManager::SetLanguage(int value) {
    // FLanguage starts at 0, so the constructor's first call always fills FFonts.
    if (value == FLanguage)
        return;
    FLanguage = value;
    FFonts.clear();
    if (value == -1)
        FFonts = FAllFonts;
    else
        CollectTrueTypeNames(value, FFonts);
}

void TFontManager::ProgrammFonts(bool install) {
    std::vector<std::string> files;
    if (!install) {
        for (const TInstalledProgram& font : FInstalled)
            RemovePrivateFontFile(font.Program().Path());
        FInstalled.clear();
    } else if (ListFolder(FFontsFolder, nullptr, &files, false)) {
        for (const std::string& name : files) {
            if (!IsTrueTypeFileName(name))
                continue;
            bool missing = false;
            auto checked = TInstalledProgram::Open(FFontsFolder + name, &missing);
            // A file that fails the check is skipped; the message is printed only when the file
            // still exists.
            if (!checked) {
                // Gone since the folder was listed: nothing to tell.
                if (!missing)
                    fmt::print(stderr, "The font {} is not used: {}.\n", FFontsFolder + name,
                               checked.Error());
                continue;
            }
            // A file that is no font simply stays out.
            if (AddPrivateFontFile(checked->Program().Path()))
                FInstalled.push_back(std::move(*checked));
        }
    }
    RefreshAllFonts();
}

void TFontManager::RefreshAllFonts() {
    FAllFonts.clear();
    CollectTrueTypeNames(csDefault, FAllFonts);
}

TFontManager& FontManager() {
    // Built on first call and destroyed at normal exit, when the destructor removes the installed
    // fonts.
    static TFontManager manager(GetProgramFolder() + "Fonts/");
    return manager;
}
