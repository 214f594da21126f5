#pragma once
// The fonts a show brings along. Every TrueType file of a fonts folder is installed for this
// process only while the manager lives, and the manager keeps the sorted TrueType font names then
// available: all of them, and those of one character set. GUI thread only.
//
// A show is a program of its own, often copied into a shared folder: a font file is parsed only
// when no one but the user and root can change it or its folder (the checks an installed program
// passes, InstalledProgram.h). The file is installed through the descriptor the check opened,
// which stays open while it is installed, so a name changed after the check leads nowhere.

#include <string>
#include <vector>

#include "core/util/programs/InstalledProgram.h"

class TFontManager {
  public:
    // Installs the fonts of the folder (with or without a trailing "/"; a missing folder
    // installs nothing), lists all fonts and selects Cyrillic (204) for Fonts().
    explicit TFontManager(std::string fontsFolder);
    // Removes the fonts of the folder again.
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // The character set of Fonts(), -1 for all.
    int Language() const { return FLanguage; }
    // Selects the character set of Fonts(): -1 makes it a copy of AllFonts(), any other value
    // lists the fonts of that set anew; the value it already has changes nothing.
    void SetLanguage(int value);
    // Every TrueType font name as of the last install or removal, sorted, letter case ignored.
    const std::vector<std::string>& AllFonts() const { return FAllFonts; }
    // The TrueType font names of the Language() character set, sorted likewise.
    const std::vector<std::string>& Fonts() const { return FFonts; }

    // Installs every file of the folder whose extension is ".ttf" in any letter case, or removes
    // every file it installed, then lists all fonts again. Files that are no readable font are
    // passed over; a file that someone else could change is passed over with a line on standard
    // error that says why.
    void ProgrammFonts(bool install);

  private:
    void RefreshAllFonts();

    int FLanguage = 0;
    std::vector<std::string> FAllFonts;
    std::vector<std::string> FFonts;
    std::string FFontsFolder;
    // The font files installed, held open.
    std::vector<TInstalledProgram> FInstalled;
};

// The process-wide manager for the folder "Fonts/" beside the program, created on first use; its
// fonts are removed at normal exit.
TFontManager& FontManager();
