#include "renderer/RendererProgram.h"

#include <cstdio>
#include <sys/stat.h>

#include "core/model/FileArchive.h"
#include "core/util/PathUtils.h"
#include "core/util/Stream.h"
#include "core/util/TempManager.h"

TResult<std::string> WriteRendererProgram(const TFileArchive& Archive) {
    using TPath = TResult<std::string>;
    if (Archive.Files().size() < 2)
        return TPath::Fail("the show's archive holds no renderer program");
    TMemoryStream program;
    if (!Archive.GetFileToStream(Archive.Files()[1], program) || program.Bytes().empty())
        return TPath::Fail("the renderer program cannot be read from the show's archive");
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return TPath::Fail("there is no temporary folder");
    const std::string path = UniqueFileName(folder, "framefeeder", "");
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive);
    if (!file)
        return TPath::Fail(file.Error());
    const bool written = (*file)->WriteExact(program.Bytes().data(), program.Bytes().size());
    file->reset();
    if (!written || ::chmod(path.c_str(), 0700) != 0) {
        std::remove(path.c_str());
        return TPath::Fail("cannot write the renderer program to " + path);
    }
    return path;
}
