#pragma once
// fetchslides: plays the player's part towards a renderer and saves the pictures it hands over
// for a show container. Like the player it starts its own renderer (a framefeeder beside the
// program, else the one built with it, each only from a file no one but the user and root can
// change); only when asked does it write the renderer program the container carries (code the
// show brings, run as the user) and start that. It sends the archive path, the settings, the slide
// order (the show's slides in their own order, from the first) and the project, then requests the
// pictures one slide at a time, pausing between slides as a player's pace would, so the
// renderer refills its queue in between.

#include <optional>
#include <string>
#include <vector>

#include "core/util/basics/Result.h"

extern const char* const kFetchUsage;

struct TFetchOptions {
    std::string ContainerPath;
    int Width = 0;
    bool OpenGL = false;
    bool ShowRenderer = false; // run the renderer the container carries
    std::optional<int> Count;  // none: one picture set per slide of the show
    std::string OutDir;
};

// Reads the arguments after the program name. Fails on an unknown or repeated option, a
// missing or malformed value, a width below 1 or a negative count.
TResult<TFetchOptions> ParseFetchArguments(const std::vector<std::string>& args);

// Writes DIR/0000.png, DIR/0001.png, ... into DIR afresh (see TNumberedOutput); an empty
// picture becomes a 0-byte file of its name. A container that is no regular file or that is one
// of the pictures the run would replace, and a width whose pictures the renderer cannot make and
// hand over are refused before it starts. Returns the number of pictures written, or fails with a
// message for the user at the first problem, and then leaves none of the run's pictures behind.
TResult<int> FetchSlides(const TFetchOptions& options);
