#pragma once
// How design objects store the names of the files they refer to (gradient files, pictures), so
// that designs move between machines: relative to the folder manager's folders, and, when a
// packed file is being written, with the file itself travelling in the pack.
//
// Storing without a pack: the name relative to the managed folders that the kind names (the base
// folder for gradients; the base, advance and temporary folders for pictures). With a pack: a
// name under the base or advance folders is stored relative to them and not packed; any other
// file travels in the pack (once) under its name relative to the temporary folders when it lies
// there, else under the CRC-32 of its folder and title (8 upper-case hexadecimal digits) with its
// extension. Reading turns a stored name back into a path through the managed folders (base and
// temporary for gradients; base, advance and temporary for pictures).

#include <string>

class TFgePacked;

enum class TFgeFileKind : uint8_t { Gradient, Picture };

std::string FgeStoreFileName(const std::string& FileName, TFgePacked* Pack, TFgeFileKind Kind);
std::string FgeRestoreFileName(const std::string& Stored, TFgeFileKind Kind);
