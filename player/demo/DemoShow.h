#pragma once
// The demo show that scripts/play builds: generated photos of made-up places, each slide with a
// caption, some slides flat and some with pan, zoom, rotation or a photo filter, a few different
// transitions, and a short generated tune that repeats under the whole show.
//
// WriteDemoShow writes into Folder, for a show of SlideCount slides (the scenes in turn, each
// scene's photo written once): project.xml (UTF-16LE with a byte-order mark), the media
// under the names the project gives them, and mkshow.args: the --project and --add arguments for
// mkshow, one per line. The files take their places together at the end, once all are
// written: a run that fails, or that Stopped ends (it is asked before each photo and before the
// files take their places), keeps what Folder held and adds nothing to it but the folders it
// made, empty.

#include <functional>
#include <string>

#include "core/util/basics/Result.h"

TStatus WriteDemoShow(const std::string& Folder, int SlideCount = 6,
                      const std::function<bool()>& Stopped = {});
