#pragma once
// The user-interface language file: an INI file a show may carry, from which the auto-text
// captions come. Messages never come from it (see BuiltinTexts.h).
//
// Process-wide state, used from the GUI thread only.

#include <memory>
#include <string>
#include <string_view>

#include "core/util/files/IniFile.h"

// The loaded language file, or none. Freed when the process ends.
extern std::unique_ptr<TIniFile> LangIni;
// The language file the program wrote to its temporary folder; empty when there is none.
extern std::string LangFileName;

// The file name of a language id: 1 "French.ini", 2 "German.ini", 3 "Italian.ini",
// 4 "Polish.ini", 5 "Russian.ini", 6 "Spanish.ini", 7 "Czech.ini", 999 "Custom.ini", any other
// id "English.ini".
std::string LanguageFileName(int id);

// The folder whose "Lang/" sub-folder holds the language files: the running program's folder,
// or the folder set here (with a trailing "/"); an empty folder restores the program's.
std::string LangProgramFolder();
void SetLangProgramFolder(const std::string& folder);

// Opens the language file at path. When no file is there, path becomes the file of the language
// id in LangProgramFolder() + "Lang/". When a file is there now and can be read, it is returned;
// otherwise path becomes "" and the result is none.
std::unique_ptr<TIniFile> OpenLangIni(int id, std::string& path);

// The value from LangIni with every "|" turned into CR LF and surrounding blanks and control
// characters trimmed; the trimmed default when that leaves nothing. Without LangIni: def as given.
std::string LangReadString(std::string_view section, std::string_view key, std::string_view def);

// Replaces LangIni by the file at path, falling back to "English.ini" in the program's "Lang/"
// folder, and to none when that is missing too; then rebuilds the auto-text captions.
void LoadLanguageFile(const std::string& path);
