#pragma once
// String-to-number and path helpers of the design engine, and unique file names.
//
// ExtractPathNoDrive, ExtractFileTitle, NormalizeSlashes and NormalizeDirPath work on path texts
// as the design engine stores them ("\" or "/" between parts, a drive before ":"); they never touch
// the file system. UniqueFileName works on a real folder ("/" between parts).

#include <string>
#include <string_view>

// The text as a number, with "." or "," taken as the decimal separator whatever the locale.
// Blanks around the number are allowed; a text that is not a number, or one beyond the range of
// a float, gives def.
float StrToFloatAnySep(std::string_view text, float def);

// The folder part without the drive. With a ":" in the path: the characters from the second one
// after the last ":" up to and including the last "/" or "\"; otherwise the characters before
// the last "/" or "\". Every "/" of the result becomes "\".
std::string ExtractPathNoDrive(std::string_view path);

// The file name after the last "/" or "\", without the text from its last "." on.
std::string ExtractFileTitle(std::string_view path);

// The extension of a stored name: from its last "." on, "" when a "/", "\" or ":" follows that
// dot or there is none.
std::string StoredExtension(std::string_view name);

// Every "/" replaced by "\".
std::string NormalizeSlashes(std::string_view path);

// NormalizeSlashes, then "\" appended unless the given path already ends in "\". "" stays "".
std::string NormalizeDirPath(std::string_view path);

// folder + name + ext when no entry of that name exists in the folder (a "/" is added to the
// folder when missing); otherwise the first free folder + name + "_0" + ext, "_1", "_2", ...
// Any entry counts as taken, a dangling symbolic link included. Returns "" only when every
// counter up to the largest int is taken. The name is free when checked; callers that must not
// lose a race create the file exclusively.
std::string UniqueFileName(const std::string& folder, const std::string& name,
                           const std::string& ext);
