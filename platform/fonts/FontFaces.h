#pragma once
// The TrueType faces this process can draw with: the installed ones and its private fonts.

#include <string>
#include <vector>

// Character set ids as the font callers name them.
enum : int {
    csAnsi = 0,
    csDefault = 1, // every character set: no filter
    csGreek = 161,
    csTurkish = 162,
    csBaltic = 186,
    csCyrillic = 204,
    csEastEurope = 238,
};

// The family names of the TrueType faces that cover the character set, each once, in no
// particular order. Family names, not full names ("Liberation Sans", not "Liberation Sans Bold"):
// texts ask for a font by its family and pick bold or italic apart, and every name listed is one
// that the font configuration resolves to that face. A face with several family names (a
// typographic and a legacy one, or names in other languages) is listed under each. A face covers a
// set when it maps every letter of that set's table (see the .cpp); csDefault takes every face; any
// id not in the table gives no face. Empty when the font configuration cannot be loaded. Any
// thread.
std::vector<std::string> TrueTypeFaceNames(int charset);
