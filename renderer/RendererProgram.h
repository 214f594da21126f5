#pragma once
// The renderer program travels inside the show's container as archive entry 1; the player
// writes it out and starts it from there.

#include <string>

#include "core/util/Result.h"

class TFileArchive;

// Writes entry 1 of the archive as a program (mode 0700) into the private temporary folder,
// under the first free name made from "framefeeder", and returns its path. Fails when the
// archive has no entry 1, the entry cannot be read or the file cannot be written; nothing is
// left behind then.
TResult<std::string> WriteRendererProgram(const TFileArchive& Archive);
