#pragma once
// The files a project names, for the tools that must know them: mkshow, which packs those the
// show plays and refuses a show without them, and every tool that writes, which never writes over
// one of them.

#include <string>
#include <vector>

class TSlideShow;

struct TNamedFile {
    std::string Name; // as the loaded project holds it
    // The player or its renderer opens it from the show's archive under that name: the photos,
    // the picture backgrounds, the text textures, the transition masks, the theme frame and its
    // mask, the pictures of the photo effects and the music. The rest a project names only:
    // its overlay layers' pictures (carried, never drawn), its icon, its show-wide background
    // picture, a menu's music and the theme's frame description (read only beside the frame on
    // disk, never from a show).
    bool Played = false;
};

// Every file the project names, in the order of the project: the slides' files, slide by slide,
// then the show's. A name may come more than once; empty names are left out.
std::vector<TNamedFile> ProjectFiles(const TSlideShow& Show);

// Those of a project file as a run beside it finds them on disk: each name as it stands (relative
// to the working folder) and as the project's folder resolves it (a name from another machine,
// C:\Photos\beach.jpg, found by its file name beside the project), once each.
std::vector<std::string> ProjectFilesOnDisk(const std::vector<TNamedFile>& Files,
                                            const std::string& Project);
