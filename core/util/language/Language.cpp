/*
 * Keeps the loaded language file in LangIni and reads strings from it. LoadLanguageFile opens a
 * file through OpenLangIni, which falls back to a file in the program's Lang folder. It then
 * rebuilds the auto-text captions that were read from the previous file. While LangIni is null,
 * every read returns its default.
 */
#include "core/util/language/Language.h"

#include <iterator>

#include "core/util/files/FileSystem.h"
#include "core/util/language/AutoText.h"
#include "core/util/text/Strings.h"

std::unique_ptr<TIniFile> LangIni;
std::string LangFileName;

namespace {

struct TLanguageFile {
    int Id;
    const char* FileName;
};

constexpr TLanguageFile kLanguageFiles[] = {
    {1, "French.ini"},  {2, "German.ini"},  {3, "Italian.ini"}, {4, "Polish.ini"},
    {5, "Russian.ini"}, {6, "Spanish.ini"}, {7, "Czech.ini"},   {999, "Custom.ini"},
};

std::string ProgramFolderOverride;

} // namespace

// Any id not in the table, 0 included, gives English.ini.
std::string LanguageFileName(int id) {
    for (const TLanguageFile& file : kLanguageFiles)
        if (file.Id == id)
            return file.FileName;
    return "English.ini";
}

std::string LangProgramFolder() {
    return ProgramFolderOverride.empty() ? GetProgramFolder() : ProgramFolderOverride;
}

void SetLangProgramFolder(const std::string& folder) {
    ProgramFolderOverride = IncludeTrailingSlash(folder);
}

std::unique_ptr<TIniFile> OpenLangIni(int id, std::string& path) {
    // path is both input and output: a file that doesn't exist is replaced by the id's file under
    // Lang/, and path is cleared when nothing opens.
    if (!FileExists(path))
        path = LangProgramFolder() + "Lang/" + LanguageFileName(id);
    if (FileExists(path)) {
        auto ini = TIniFile::LoadFromFile(path);
        if (ini)
            return std::make_unique<TIniFile>(std::move(ini.Value()));
    }
    path.clear();
    return nullptr;
}

std::string LangReadString(std::string_view section, std::string_view key, std::string_view def) {
    if (!LangIni)
        return std::string(def);
    // A "|" in the file stands for a line break. A value that is empty after trimming falls back
    // to the trimmed default, while with no file at all the default comes back untrimmed.
    std::string value = Trim(ReplaceAll(LangIni->ReadString(section, key, def), "|", "\r\n"));
    return value.empty() ? Trim(def) : value;
}

void LoadLanguageFile(const std::string& path) {
    LangIni.reset();
    std::string copy = path;
    // Id 0 is not in kLanguageFiles, so a path that doesn't exist falls back to Lang/English.ini;
    // a failed open leaves LangIni null.
    LangIni = OpenLangIni(0, copy);
    // The captions were read through the previous file, so they are rebuilt from the new one.
    RefreshAutoTextCaptions();
}
