#pragma once
// The two programs a show carries state their role in their files as a fixed text, so that a
// tool packing them into a show can tell the player from the renderer, and either from any other
// file, without running them. A program's main file says RR_PROGRAM_ROLE("player") or
// RR_PROGRAM_ROLE("renderer"); ProgramRoleText gives the text that file then holds.

#include <string>

#define RR_PROGRAM_ROLE(Role)                                                                      \
    [[gnu::used]] static constexpr char KProgramRoleText[] = "reelrunner program role: " Role ";"

// Built at run time, so that a program asking for a role does not hold the text of one.
inline std::string ProgramRoleText(const std::string& Role) {
    return std::string("reelrunner program role: ") + Role + ";";
}
