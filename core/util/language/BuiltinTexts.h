#pragma once
// The program's built-in texts: one fixed table of 470 rows from which every message and fixed
// label takes its lines. The language file never changes them. Only the rows that the player and
// the renderer show are carried; every other row reads as "".

#include <string_view>

inline constexpr int kBuiltinTextCount = 470;

// Rows the programs use.
inline constexpr int kTextProductName = 0;
inline constexpr int kTextVersion = 4;
inline constexpr int kTextClose = 29;
inline constexpr int kTextSlideNumber = 36;
inline constexpr int kTextDefaultProjectName = 63;
inline constexpr int kTextCannotOpenMusic = 200;
inline constexpr int kTextRestartShow = 201;
inline constexpr int kTextFileNotFound = 208;
inline constexpr int kTextFileWriteError = 241;
inline constexpr int kTextCannotOpenPicture = 242;
inline constexpr int kTextMaybeRenamed = 244;
inline constexpr int kTextMovedOrDeleted = 245;
inline constexpr int kTextBadProjectFormat = 246;
inline constexpr int kTextCannotLoadTheme = 247;
inline constexpr int kTextProjectLoadCancelled = 248;
inline constexpr int kTextRendererError = 348; // two sentences with CR LF between them
// The eight folder value names, in the order of ShellFolders.
inline constexpr int kTextShellFolderNames = 462;

// The text of a row; "" for rows not carried and for rows outside the table.
std::string_view BuiltinText(int row);
