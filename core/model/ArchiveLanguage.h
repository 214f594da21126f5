#pragma once
// The language file a show carries as archive entry 3, a stored name ending in ".ini": written
// to the private temporary folder and loaded as the program's language file.

class TFileArchive;

// Writes entry 3 of Archive, when it is a language file, to a new file of the private temporary
// folder (mode 0600) and makes that the language file (LangFileName, LoadLanguageFile); a file
// an earlier call wrote there goes. Nothing changes when the archive has no such entry, there is
// no temporary folder or the entry cannot be written, and nothing of it is left then.
// GUI thread only, like the language file.
void TakeArchiveLanguageFile(const TFileArchive& Archive);
